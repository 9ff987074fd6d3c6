// Integer text: the decimal text of a 32-bit integer, zero-filled and right-aligned fields, and
// reading a number from a text.
#include "core/byte_copy.hpp"
#include "core/state.hpp"
#include "mervant/numbers.hpp"
#include "numbers/digits.hpp"
#include "core/integer_reading.hpp"
#include "numbers/integer_text.hpp"

namespace mervant {

ShortString INTSTR(std::int32_t value) { return ReturnedText<&in_place::INTSTR>::call(value); }

// A width above 255 fills up to 255 characters: no text can be longer, so that is as close to
// the asked width as a result gets.
ShortString FORMINTSTR(std::int32_t value, std::uint16_t width) {
  unsigned char digits[12];
  const std::size_t length = WriteInteger(value, digits);
  const std::size_t target = width > ShortString::kMaxLength ? ShortString::kMaxLength : width;
  ShortString result;
  PadLeft(result.data(), target > length ? target - length : 0, '0', digits, length);
  return result;
}

// Blanks in front up to the width, or only the last `width` characters of a longer text: what
// RIGHT makes of the padded text, since an integer text never ends with a blank.
ShortString RIGHTINTSTR(std::int32_t value, std::uint8_t width) {
  unsigned char digits[12];
  const std::size_t length = WriteInteger(value, digits);
  const std::size_t kept = length < width ? length : width;
  ShortString result;
  PadLeft(result.data(), width - kept, ' ', digits + length - kept, kept);
  return result;
}

std::int32_t STRINT(const ShortString& text) { return in_place::STRINT(text); }

}  // namespace mervant
