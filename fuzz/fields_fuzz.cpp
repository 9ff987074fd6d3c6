// The padding and field routines with any text and any width.
#include "fuzz_support.hpp"

using namespace mervant;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  // One word supplies each width: 0x0105 gives width 5 and signedWidth 261, for which SPACE must
  // return 261 % 256 = 5 blanks.
  const std::uint16_t wide = input.word();
  const std::uint8_t width = static_cast<std::uint8_t>(wide);
  const std::int16_t signedWidth = static_cast<std::int16_t>(wide);
  const ShortString text = input.rest();
  const std::size_t length = text.length();

  FUZZ_CHECK(F(text, width).length() == width);
  FUZZ_CHECK(LEFT(text, width).length() == width);
  FUZZ_CHECK(STROF(static_cast<char>(wide >> 8), width).length() == width);
  FUZZ_CHECK(SPACE(signedWidth).length() == (signedWidth <= 0 ? 0 : signedWidth % 256));

  const ShortString right = RIGHT(text, signedWidth);
  // A signedWidth above 255 still runs RIGHT, but its length is not checked.
  if (signedWidth < 1) {
    FUZZ_CHECK(right.empty());
  } else if (signedWidth <= 255) {
    FUZZ_CHECK(right.length() == signedWidth);
  }

  const ShortString zeros = RIGHTNULL(text, width);
  // A text longer than the width must come back uncut.
  FUZZ_CHECK(zeros.length() == (length > width ? length : width));
  FUZZ_CHECK(zeros.view().ends_with(text.view()));

  const ShortString centred = CENTBLEN(text, width);
  // Only half the gap is added, rounded down: length 4 in width 9 gives 4 + 5 / 2 = 6.
  FUZZ_CHECK(centred.length() == (length < width ? length + (width - length) / 2 : width));
  return 0;
}
