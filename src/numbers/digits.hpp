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

// The eight decimal digits of v < 10^8 as byte values 0-9, the first in the lowest byte: v is split
// into halves of four digits, the halves into pairs and the pairs into digits, each split done in
// all lanes of a 64-bit word at once by multiplying with a reciprocal (x * 10486 >> 20 is x / 100
// for x < 10^4, x * 103 >> 10 is x / 10 for x < 100), with no carry from one lane into the next.
inline std::uint64_t EightDigitValues(std::uint32_t v) noexcept {
  std::uint64_t x = (v / 10000) | (static_cast<std::uint64_t>(v % 10000) << 32);
  const std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007F0000007Full;
  x = hundreds | ((x - hundreds * 100) << 16);
  const std::uint64_t tens = ((x * 103) >> 10) & 0x000F000F000F000Full;
  return tens | ((x - tens * 10) << 8);
}

// The same digits as characters.
inline std::uint64_t EightDigits(std::uint32_t v) noexcept { return EightDigitValues(v) | 0x3030303030303030ull; }

// The decimal text of value at out ("-" and the digits of its magnitude); returns its length
// (1-11). Nothing behind the text is written: "-" goes first, where a first digit overwrites it
// when the value is not negative, then the digits straight to their place in one or two
// overlapping stores, so that no word of the whole text has to be put together first.
[[gnu::always_inline]] inline std::size_t WriteInteger(std::int32_t value, unsigned char* out) noexcept {
  using detail::StoreWord;
  const bool negative = value < 0;
  const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  out[0] = '-';
  unsigned char* const digits = out + negative;
  if (magnitude < 100) {  // the many small numbers: one or two characters, no splitting
    if (magnitude < 10) {
      digits[0] = static_cast<unsigned char>('0' + magnitude);
      return 1 + negative;
    }
    __builtin_memcpy(digits, kDigitPairs + 2 * magnitude, 2);
    return 2 + negative;
  }
  if (magnitude < 10000) {  // three or four digits: two pairs from the table
    const std::uint32_t high = magnitude / 100;
    const std::uint32_t low = magnitude % 100;
    if (high < 10) {
      digits[0] = static_cast<unsigned char>('0' + high);
      __builtin_memcpy(digits + 1, kDigitPairs + 2 * low, 2);
      return 3 + negative;
    }
    __builtin_memcpy(digits, kDigitPairs + 2 * high, 2);
    __builtin_memcpy(digits + 2, kDigitPairs + 2 * low, 2);
    return 4 + negative;
  }
  if (magnitude < 100000000) {
    // Five to eight digits: the eight with their leading zeros, which are the lowest zero bytes
    // of the digit values, shifted out.
    const std::uint64_t values = EightDigitValues(magnitude);
    const int zeroBits = std::countr_zero(values) & ~7;
    const int count = 8 - zeroBits / 8;
    const std::uint64_t text = (values | 0x3030303030303030ull) >> zeroBits;
    if (count >= 4) {
      StoreWord(digits, static_cast<std::uint32_t>(text));
      StoreWord(digits + count - 4, static_cast<std::uint32_t>(text >> (8 * (count - 4))));
    } else {
      StoreWord(digits, static_cast<std::uint16_t>(text));
      digits[2] = static_cast<unsigned char>(text >> 16);
    }
    return static_cast<std::size_t>(count) + negative;
  }
  // Nine or ten digits: one or two in front of the last eight, a pair from the table, its first
  // character skipped for nine digits, and the eight stored over the pair's second character then.
  const int count = magnitude < 1000000000 ? 9 : 10;
  const std::uint32_t top = magnitude / 100000000;
  __builtin_memcpy(digits, kDigitPairs + 2 * top + (count == 9 ? 1 : 0), 2);
  StoreWord(digits + count - 8, EightDigits(magnitude % 100000000));
  return static_cast<std::size_t>(count) + negative;
}

// The decimal text of value as a length-prefixed text at out: exactly its length byte and
// characters (2-12 bytes), so that it can be built straight in a caller's buffer.
[[gnu::always_inline]] inline void StoreIntegerText(std::int32_t value, unsigned char* out) noexcept {
  out[0] = static_cast<unsigned char>(WriteInteger(value, out + 1));
}

}  // namespace mervant
