// Decimal digits written two at a time, for the integer and the decimal texts.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/word_bytes.hpp"

namespace mervant {

// "00" "01" ... "99".
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline constexpr std::uint64_t kPowersOfTen64[20] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull};

// Number of decimal digits of value (1 for 0): 1233 / 4096 is just above log10(2), so the bit
// length gives the count or one less.
constexpr int CountDigits(std::uint64_t value) noexcept {
  const int estimate = (std::bit_width(value | 1) * 1233) >> 12;
  return estimate + ((value | 1) >= kPowersOfTen64[estimate] ? 1 : 0);
}

// Writes exactly `count` digits of value (leading zeros included) to out[0, count). A 32-bit
// value keeps to 32-bit arithmetic, which is faster.
template <typename Unsigned>
inline void WriteDigits(Unsigned value, unsigned char* out, int count) noexcept {
  while (count >= 2) {
    const unsigned pair = static_cast<unsigned>(value % 100) * 2;
    value /= 100;
    count -= 2;
    out[count] = static_cast<unsigned char>(kDigitPairs[pair]);
    out[count + 1] = static_cast<unsigned char>(kDigitPairs[pair + 1]);
  }
  if (count == 1) out[0] = static_cast<unsigned char>('0' + value % 10);
}

// The eight decimal digits of v < 10^8 as characters, the first in the lowest byte: v is split
// into halves of four digits, the halves into pairs and the pairs into digits, each split done in
// all lanes of a 64-bit word at once by multiplying with a reciprocal (x * 10486 >> 20 is x / 100
// for x < 10^4, x * 103 >> 10 is x / 10 for x < 100), with no carry from one lane into the next.
inline std::uint64_t EightDigits(std::uint32_t v) noexcept {
  std::uint64_t x = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Full;
  x = hundreds | ((x - hundreds * 100) << 16);
  const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Full;
  x = tens | ((x - tens * 10) << 8);
  return x | 0x3030303030303030ull;
}

// The decimal text of a 32-bit integer ("-" and the digits of its magnitude, 1-11 characters) as
// the bytes of a 128-bit word, the first character in the lowest byte.
struct IntegerTextWord {
  Uint128 bytes;
  std::size_t length;
};

inline IntegerTextWord IntegerText(std::int32_t value) noexcept {
  const bool negative = value < 0;
  const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  int count;
  Uint128 digits;
  if (magnitude < 100) {  // the many small numbers: one or two characters, no splitting
    count = magnitude < 10 ? 1 : 2;
    digits = magnitude < 10 ? '0' + magnitude
                            : static_cast<std::uint32_t>(kDigitPairs[2 * magnitude]) |
                                  static_cast<std::uint32_t>(kDigitPairs[2 * magnitude + 1]) << 8;
  } else if ((count = CountDigits(magnitude)) <= 8) {
    // The eight digits with their leading zeros shifted out.
    digits = EightDigits(magnitude) >> (8 * (8 - count));
  } else {
    const std::uint32_t top = magnitude / 100000000;  // one or two digits
    const std::uint32_t topText = count == 9 ? '0' + top : static_cast<std::uint32_t>(kDigitPairs[2 * top]) |
                                                              static_cast<std::uint32_t>(kDigitPairs[2 * top + 1]) << 8;
    digits = topText | static_cast<Uint128>(EightDigits(magnitude % 100000000)) << (8 * (count - 8));
  }
  if (!negative) return {digits, static_cast<std::size_t>(count)};
  return {digits << 8 | '-', static_cast<std::size_t>(count) + 1};
}

// The decimal text of value at out; returns its length (1-11). Nothing behind the text is written.
inline std::size_t WriteInteger(std::int32_t value, unsigned char* out) noexcept {
  const IntegerTextWord text = IntegerText(value);
  StoreLowBytes(out, text.bytes, text.length);
  return text.length;
}

// The decimal text of value as a length-prefixed text at out: exactly its length byte and
// characters (2-12 bytes), so that it can be built straight in a caller's buffer.
inline void StoreIntegerText(std::int32_t value, unsigned char* out) noexcept {
  const IntegerTextWord text = IntegerText(value);
  StoreLowBytes(out, text.bytes << 8 | text.length, text.length + 1);
}

}  // namespace mervant
