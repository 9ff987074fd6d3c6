// Integer text: the decimal text of a 32-bit integer, zero-filled and right-aligned fields, and
// reading a number from a text.
#include <cstring>

#include "mervant/frame.hpp"
#include "mervant/numbers.hpp"
#include "numbers/digits.hpp"
#include "numbers/integer_reading.hpp"

namespace mervant {
namespace {

// 0-15 for a hexadecimal digit (either case), -1 for any other character.
constexpr int HexDigitValue(unsigned char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr IntegerReading RejectAt(std::size_t index) noexcept {
  return {0, static_cast<std::uint16_t>(index + 1)};
}

}  // namespace

IntegerReading ReadIntegerText(const unsigned char* text, std::size_t length, std::size_t from,
                               bool skipLeadingBlanks) noexcept {
  std::size_t i = from;
  if (skipLeadingBlanks) {
    while (i < length && text[i] == ' ') ++i;
  }
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i < length && text[i] == '$') {
    ++i;
    if (i == length) return RejectAt(length);
    std::uint32_t pattern = 0;
    for (; i < length; ++i) {
      const int digit = HexDigitValue(text[i]);
      // A digit whose shift would push a set bit out of the 32 bits is rejected.
      if (digit < 0 || (pattern >> 28) != 0) return RejectAt(i);
      pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    // Any 32-bit pattern is a value; "-" negates it in two's complement.
    if (negative) pattern = 0u - pattern;
    return {static_cast<std::int32_t>(pattern), 0};
  }
  if (i == length) return RejectAt(length);
  std::uint32_t magnitude = 0;
  for (; i < length; ++i) {
    const unsigned digit = static_cast<unsigned>(text[i]) - '0';
    // A digit is taken only while the value read so far is below 2^28, so this never wraps.
    if (digit > 9 || magnitude >= (1u << 28)) return RejectAt(i);
    magnitude = magnitude * 10 + digit;
  }
  if (magnitude > (negative ? 2147483648u : 2147483647u)) return RejectAt(length);
  return {static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude), 0};
}

ShortString INTSTR(std::int32_t value) {
  ShortString result;
  result.setLength(WriteInteger(value, result.chars()));
  return result;
}

// A width above 255 fills up to 255 characters: no text can be longer, so that is as close to
// the asked width as a result gets.
ShortString FORMINTSTR(std::int32_t value, std::uint16_t width) {
  unsigned char digits[12];
  const std::size_t length = WriteInteger(value, digits);
  const std::size_t target = width > ShortString::kMaxLength ? ShortString::kMaxLength : width;
  const std::size_t zeros = target > length ? target - length : 0;
  ShortString result;
  std::memset(result.chars(), '0', zeros);
  std::memcpy(result.chars() + zeros, digits, length);
  result.setLength(zeros + length);
  return result;
}

// Blanks in front up to the width, or only the last `width` characters of a longer text: what
// RIGHT makes of the padded text, since an integer text never ends with a blank.
ShortString RIGHTINTSTR(std::int32_t value, std::uint8_t width) {
  unsigned char digits[12];
  const std::size_t length = WriteInteger(value, digits);
  ShortString result;
  if (width >= length) {
    const std::size_t blanks = width - length;
    std::memset(result.chars(), ' ', blanks);
    std::memcpy(result.chars() + blanks, digits, length);
  } else {
    std::memcpy(result.chars(), digits + (length - width), width);
  }
  result.setLength(width);
  return result;
}

std::int32_t STRINT(const ShortString& text) {
  const IntegerReading reading = ReadIntegerText(text.chars(), text.length(), 0, true);
  SetLastValError(reading.position);
  if (reading.position == 0) return reading.value;
  // The number in front of the rejected character; 0 when that shorter text is no number either.
  const IntegerReading front = ReadIntegerText(text.chars(), reading.position - 1u, 0, true);
  return front.position == 0 ? front.value : 0;
}

}  // namespace mervant
