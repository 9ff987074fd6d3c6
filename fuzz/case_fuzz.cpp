// The case routines on any text.
#include "fuzz_support.hpp"

using namespace mervant;

namespace {
bool IsQuote(unsigned char c) { return c == '\'' || c == '"'; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const ShortString text = input.rest();
  const std::string_view original = text.view();

  const ShortString upper = UPSTR(text);
  // The upper-case text may grow but never shrink, while DOWNSTR below must keep the length
  // exactly.
  FUZZ_CHECK(upper.length() >= text.length());
  for (const unsigned char c : upper.view()) {
    // Besides a to z, only ä, ö, ü and ß of the Windows character set are ruled out; other
    // accented letters are not checked.
    FUZZ_CHECK(!(c >= 'a' && c <= 'z') && c != 0xE4 && c != 0xF6 && c != 0xFC && c != 0xDF);
  }

  const ShortString lower = DOWNSTR(text);
  FUZZ_CHECK(lower.length() == text.length());
  for (const unsigned char c : lower.view()) FUZZ_CHECK(!(c >= 'A' && c <= 'Z') && c != 0xC4 && c != 0xD6 && c != 0xDC);

  const ShortString name = LOWSERCASE(text);
  const std::size_t zero = original.find('\0');
  // The result ends at the first zero byte: "AB\0C" has length 4 but must give 2.
  FUZZ_CHECK(name.length() == (zero == std::string_view::npos ? original.size() : zero));

  const ShortString upgans = UPGANS(text);
  const ShortString exgans = EXGANS(text);
  FUZZ_CHECK(upgans.length() == text.length() && exgans.length() == text.length());
  bool inside = false;
  for (std::size_t i = 1; i <= text.length(); ++i) {
    const unsigned char c = text.at(i);
    // Either quote character flips the state, so a ' can be closed by a ": in a'b"c only b is
    // inside, giving A'b"C from UPGANS.
    if (IsQuote(c)) {
      inside = !inside;
      FUZZ_CHECK(upgans.at(i) == c && exgans.at(i) == c);
    } else if (inside) {
      // EXGANS blanks quoted characters to zero bytes instead of removing them, which keeps
      // positions aligned with the input.
      FUZZ_CHECK(upgans.at(i) == c && exgans.at(i) == 0);
    } else {
      FUZZ_CHECK(upgans.at(i) == UpCaseChar(c) && exgans.at(i) == c);
    }
  }
  return 0;
}
