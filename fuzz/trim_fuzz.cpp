// The trimming routines on any text; the three that change the caller's string get a buffer of any
// capacity, with any length byte, and must stay inside it.
#include "fuzz_support.hpp"
#include "strings/shared.hpp"

using namespace mervant;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t capacity = input.byte();
  const std::uint8_t lengthByte = input.byte();
  const ShortString text = input.rest();

  using Routine = ShortString (*)(StringVar);
  const Routine inPlace[] = {&RSTRIP, &STRIP, &NOSPACE};
  for (std::size_t r = 0; r < 3; ++r) {
    fuzz::GuardedBuffer buffer(capacity);
    buffer.bytes()[0] = lengthByte;
    std::memcpy(buffer.bytes() + 1, text.chars(), text.length() < capacity ? text.length() : capacity);
    const std::string before(buffer.text());
    const ShortString result = inPlace[r](buffer.var());
    FUZZ_CHECK(buffer.bytes()[0] <= capacity);
    FUZZ_CHECK(result.view() == buffer.text());
    const std::string_view after = result.view();
    FUZZ_CHECK(after.size() <= before.size());
    if (r == 0) {  // RSTRIP: white space gone from the end only
      FUZZ_CHECK(before.substr(0, after.size()) == after);
      FUZZ_CHECK(after.empty() || !fuzz::IsWhiteSpace(after.back()));
      for (std::size_t i = after.size(); i < before.size(); ++i) FUZZ_CHECK(fuzz::IsWhiteSpace(before[i]));
    } else if (r == 1) {  // STRIP: white space gone from both ends, every blank gone
      FUZZ_CHECK(after.find(' ') == std::string_view::npos);
      FUZZ_CHECK(after.empty() || (!fuzz::IsWhiteSpace(after.front()) && !fuzz::IsWhiteSpace(after.back())));
      FUZZ_CHECK(fuzz::IsWithoutSome(after, before, fuzz::IsWhiteSpace));
    } else {  // NOSPACE: only blanks removed
      FUZZ_CHECK(fuzz::IsWithoutSome(after, before, fuzz::IsBlank));
      if (before.find_first_of("'\"") == std::string::npos) FUZZ_CHECK(after.find(' ') == std::string_view::npos);
    }
  }

  const std::string_view original = text.view();
  const ShortString spdel = SPDEL(text);
  FUZZ_CHECK(original.ends_with(spdel.view()));
  FUZZ_CHECK(spdel.empty() || spdel.at(1) != ' ');
  FUZZ_CHECK(original.substr(0, original.size() - spdel.length()).find_first_not_of(' ') == std::string_view::npos);

  ShortString trimmed = text;
  TrimTrailingBlanks(trimmed);
  FUZZ_CHECK(original.starts_with(trimmed.view()));
  FUZZ_CHECK(trimmed.empty() || trimmed.at(trimmed.length()) != ' ');

  const ShortString delspace = DELSPACE(text);
  FUZZ_CHECK(delspace.view().find('\t') == std::string_view::npos);
  FUZZ_CHECK(fuzz::IsWithoutSome(delspace.view(), original, [](unsigned char c) { return c == ' ' || c == '\t'; }));
  return 0;
}
