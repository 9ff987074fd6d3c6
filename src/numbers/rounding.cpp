// Rounding a six-byte real to decimals, and the two fixed-point fields built on it: the German
// amount with "," and "." separators, and the plain text with ".".
#include <cmath>
#include <cstring>

#include "numbers/separators.hpp"
#include "mervant/numbers.hpp"
#include "mervant/strings.hpp"
#include "numbers/extended.hpp"
#include "numbers/decimal_text.hpp"

namespace mervant {
namespace {

// The six-byte real of a positive integer below 2^40, exactly.
constexpr Real48 ExactInteger(std::uint64_t value) {
  const int top = 63 - __builtin_clzll(value);
  const std::uint64_t significand = top >= 39 ? value >> (top - 39) : value << (39 - top);
  const std::uint64_t fraction = significand & ((std::uint64_t{1} << 39) - 1);
  return Real48({static_cast<std::uint8_t>(top + 129), static_cast<std::uint8_t>(fraction),
                 static_cast<std::uint8_t>(fraction >> 8), static_cast<std::uint8_t>(fraction >> 16),
                 static_cast<std::uint8_t>(fraction >> 24), static_cast<std::uint8_t>(fraction >> 32)});
}

// 10^0 ... 10^18, all exact in the working format.
constexpr long double kRoundingScales[19] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                             1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                             1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
constexpr int kMaxDecimals = 18;

// The integer part of x >= 0 in the working arithmetic. Below 2^63, adding and taking away 2^63
// rounds x to a whole number, one too high when it rounded up; from 2^63 on every value is whole.
// This keeps the rounding mode as it is, where truncating would switch it twice.
long double IntegerPart(long double x) noexcept {
  constexpr long double kTwoTo63 = 0x1p63L;
  if (!(x < kTwoTo63)) return x;
  long double whole = x + kTwoTo63;
  whole -= kTwoTo63;
  if (whole > x) whole -= 1.0L;
  return whole;
}

}  // namespace

const Real48 PowersOfTen[11] = {
    ExactInteger(1),          ExactInteger(10),          ExactInteger(100),       ExactInteger(1000),
    ExactInteger(10000),      ExactInteger(100000),      ExactInteger(1000000),   ExactInteger(10000000),
    ExactInteger(100000000),  ExactInteger(1000000000),  ExactInteger(10000000000)};

// Decimals 0-10 scale by the exact powers of ten, as PowersOfTen holds them. Above 10 the rounding
// goes on in the same way with the exact 10^decimals up to 18, the most decimals a text shows;
// more than 18 act as 18. So a field asked for 12 decimals shows the value rounded at the
// twelfth, not digits cut to zero at the tenth.
Real48 RUNDEN(Real48 value, std::uint8_t decimals) {
  WorkingArithmetic arithmetic;
  const long double scale = kRoundingScales[decimals > kMaxDecimals ? kMaxDecimals : decimals];
  long double magnitude = value.toLongDouble();
  KeepOrder(magnitude);  // the arithmetic below runs under the working settings, not before them
  const bool negative = magnitude < 0;
  if (negative) magnitude = -magnitude;
  long double units = magnitude * scale;
  units += 0.5L;
  units = IntegerPart(units);
  long double rounded = units / scale;
  if (negative) rounded = -rounded;
  // A result of zero is +0: the conversion drops the sign of -0.
  return Real48::fromLongDouble(rounded);
}

ShortString SIMPLEFORMDEZSTR(Real48 value, std::uint8_t width, std::uint8_t decimals) {
  return RealToText(RUNDEN(value, decimals).toLongDouble(), width, decimals);
}

// Builds the separated text without padding and lets RIGHT pad or cut it on the left, which is
// what cutting the blank-padded field amounts to. Unlike inserting the separators into the padded
// text, this keeps the last digits of a field of 253-255 characters, which the 255-character limit
// would otherwise push out. A value of 10^36 or more comes in exponent form: it gets the decimal
// comma and no group separators, since groups have no place in it.
ShortString FORMDEZSTR(Real48 value, std::uint8_t width, std::uint8_t decimals) {
  const Real48 rounded = RUNDEN(value, decimals);
  const ShortString plain = RealToText(rounded.toLongDouble(), 0, decimals);
  const unsigned char* p = plain.chars();
  const std::size_t length = plain.length();

  unsigned char text[96];  // a plain text has at most 56 characters, and gets at most 3 separators
  std::size_t out = 0;
  if (std::memchr(p, 'E', length) != nullptr) {
    for (std::size_t i = 0; i < length; ++i) text[out++] = p[i] == '.' ? DecimalSep : p[i];
  } else {
    std::size_t i = 0;
    if (p[0] == '-') text[out++] = p[i++];
    std::size_t integerEnd = i;
    while (integerEnd < length && p[integerEnd] != '.') ++integerEnd;
    const long double magnitude = std::fabs(rounded.toLongDouble());
    const std::size_t separators = magnitude >= 1e9L ? 3 : magnitude >= 1e6L ? 2 : magnitude >= 1e3L ? 1 : 0;
    for (; i < integerEnd; ++i) {
      text[out++] = p[i];
      // Digits still to come in the integer part; a separator goes in front of the third, sixth
      // and ninth from the right.
      const std::size_t remaining = integerEnd - i - 1;
      if (remaining != 0 && remaining % 3 == 0 && remaining / 3 <= separators) text[out++] = ThousandsSep;
    }
    if (i < length) {
      text[out++] = DecimalSep;
      for (++i; i < length; ++i) text[out++] = p[i];
    }
  }
  return RIGHT(ShortString::fromChars(text, out), width);
}

}  // namespace mervant
