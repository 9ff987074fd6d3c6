// The reader of integer texts: STRINT, the exponent of decimal texts, the numbers of a date and
// the command line all read their integers with it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mervant {

struct IntegerReading {
  // The value of the text; when rejected, the value of the text in front of the rejected
  // character, as a reading of that shorter text gives it (0 when it is no number either).
  std::int32_t value;
  std::uint16_t position;  // 0 when read to the end, else the 1-based index of the rejected character
};

// 0-15 for a hexadecimal digit (either case), -1 for any other character.
constexpr int HexDigitValue(unsigned char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr IntegerReading RejectIntegerAt(std::size_t index, std::int32_t valueInFront = 0) noexcept {
  return {valueInFront, static_cast<std::uint16_t>(index + 1)};
}

namespace detail {
// The decimal digits of text[i, length) after the sign (i < length). A digit is taken only while
// the value read so far is below 2^28, so the value never wraps.
inline IntegerReading ReadDecimalDigits(const unsigned char* text, std::size_t length, std::size_t i,
                                        bool negative) noexcept {
  const std::size_t digitsStart = i;
  const std::uint32_t largest = negative ? 2147483648u : 2147483647u;
  std::uint32_t magnitude = 0;
  // Two digits at a time while both are taken for sure (the value below 2^28 / 10): the pair's
  // bytes less "00" are both 0-9 exactly when neither they nor they plus 0x76 have a top bit set,
  // and (low + 256 * high) * 2561 holds 10 * low + high in its second byte.
  const std::size_t pairsEnd = i + ((length - i) & ~std::size_t{1});
  while (i != pairsEnd && magnitude < (1u << 28) / 10) {
    std::uint16_t pair;
    __builtin_memcpy(&pair, text + i, 2);
    const std::uint32_t values = static_cast<std::uint32_t>(pair) - 0x3030u;
    if (((values | (values + 0x7676u)) & 0x8080u) != 0) break;
    magnitude = magnitude * 100 + ((values * 2561u >> 8) & 0xFFu);
    i += 2;
  }
  for (; i < length; ++i) {
    const unsigned digit = static_cast<unsigned>(text[i]) - '0';
    if (digit > 9 || magnitude >= (1u << 28)) {
      if (i == digitsStart || magnitude > largest) return RejectIntegerAt(i);
      return RejectIntegerAt(i, static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude));
    }
    magnitude = magnitude * 10 + digit;
  }
  if (magnitude > largest) return RejectIntegerAt(length);
  return {static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude), 0};
}

// The hexadecimal digits of text[i, length) after "$" (i < length).
inline IntegerReading ReadHexDigits(const unsigned char* text, std::size_t length, std::size_t i, bool negative) noexcept {
  const std::size_t digitsStart = i;
  std::uint32_t pattern = 0;
  for (; i < length; ++i) {
    const int digit = HexDigitValue(text[i]);
    // A digit whose shift would push a set bit out of the 32 bits is rejected.
    if (digit < 0 || (pattern >> 28) != 0) {
      // Any 32-bit pattern is a value; "-" negates it in two's complement.
      return RejectIntegerAt(i, i == digitsStart ? 0 : static_cast<std::int32_t>(negative ? 0u - pattern : pattern));
    }
    pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
  }
  return {static_cast<std::int32_t>(negative ? 0u - pattern : pattern), 0};
}
}  // namespace detail

// Reads text[from, length) as an integer text: leading blanks when skipLeadingBlanks, an optional
// sign, then decimal digits or "$" and hexadecimal digits, and nothing after them. Positions count
// from the start of `text`, so a caller reading the tail of a longer text gets positions within it;
// a text that ends too early is rejected at length + 1.
// One pass gives both readings: the text up to a rejected character reads as the whole text does
// until it ends there, where it ends as a number only when a digit came after the sign or "$".
// Inline, so that the callers get the reading in registers.
inline IntegerReading ReadIntegerText(const unsigned char* text, std::size_t length, std::size_t from,
                                      bool skipLeadingBlanks) noexcept {
  // Most texts start with a digit: they go straight to the digits.
  if (from < length && static_cast<unsigned>(text[from]) - '0' <= 9) return detail::ReadDecimalDigits(text, length, from, false);
  std::size_t i = from;
  if (skipLeadingBlanks) {
    while (i < length && text[i] == ' ') ++i;
  }
  if (i == length) return RejectIntegerAt(length);
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    if (++i == length) return RejectIntegerAt(length);
  }
  if (text[i] == '$') {
    if (++i == length) return RejectIntegerAt(length);
    return detail::ReadHexDigits(text, length, i, negative);
  }
  return detail::ReadDecimalDigits(text, length, i, negative);
}

}  // namespace mervant
