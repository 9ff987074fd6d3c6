// File names of any bytes: the file system gets valid UTF-8 that reads back as the code page 850
// characters of the name's first 79 characters up to a zero, and EXIST answers for the name as
// for that cut name.
#include "fuzz_support.hpp"
#include "platform/system/codepage.hpp"

using namespace mervant;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const ShortString name = input.rest();

  std::size_t length = 0;
  while (length < name.length() && length < 79 && name.at(length + 1) != 0) ++length;
  char oem[79];
  for (std::size_t i = 0; i < length; ++i) oem[i] = static_cast<char>(platform::AnsiToOemChar(name.at(i + 1)));
  char utf8[3 * 79 + 1];
  const std::size_t written = platform::OemToUtf8(std::string_view(oem, length), utf8);
  FUZZ_CHECK(written >= length && written <= 3 * length && utf8[written] == 0);
  const std::string_view text(utf8, written);
  std::size_t at = 0, characters = 0;
  while (at < written) {
    const auto point = platform::ReadUtf8(text, at);
    FUZZ_CHECK(point.has_value() && characters < length);
    FUZZ_CHECK(*point == platform::OemCodePoint(static_cast<unsigned char>(oem[characters])));
    ++characters;
  }
  FUZZ_CHECK(characters == length);

  FUZZ_CHECK(EXIST(name) == EXIST(ShortString::fromChars(name.chars(), length)));
  return 0;
}
