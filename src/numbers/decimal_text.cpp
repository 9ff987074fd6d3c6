// Decimal text of reals: scaling by powers of ten, reading a decimal text into the working format,
// the fixed-point text of a working value, and the two routines built on them for the six-byte real.
#include <bit>
#include <cmath>
#include <cstring>

#include "core/byte_copy.hpp"
#include "core/state.hpp"
#include "core/wide_integer.hpp"
#include "mervant/numbers.hpp"
#include "numbers/digits.hpp"
#include "numbers/extended.hpp"
#include "core/integer_reading.hpp"
#include "numbers/powers_of_ten.hpp"
#include "numbers/decimal_text.hpp"

namespace mervant {

// The significand of each is the 64-bit integer nearest to the power (10^8 and 10^16 are exact).
const long double kBinaryPowersOfTen[10] = {
    0xBEBC200000000000p-37L,    // 10^8
    0x8E1BC9BF04000000p-10L,    // 10^16
    0x9DC5ADA82B70B59Ep+43L,    // 10^32
    0xC2781F49FFCFA6D5p+149L,   // 10^64
    0x93BA47C980E98CE0p+362L,   // 10^128
    0xAA7EEBFB9DF9DE8Ep+787L,   // 10^256
    0xE319A0AEA60E91C7p+1637L,  // 10^512
    0xC976758681750C17p+3338L,  // 10^1024
    0x9E8B3B5DC53D5DE5p+6740L,  // 10^2048
    0xC46052028A20979Bp+13543L, // 10^4096
};

namespace {

constexpr long double kSmallPowersOfTen[8] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L};
constexpr int kLargestExponent = 4998;  // the exponent a decimal text may carry after "E"
constexpr int kSignificantDigits = 18;
constexpr int kMaxDecimals = 18;
constexpr int kFirstExponentForm = 36;

// The base-2 exponent e of a finite non-zero x: 2^e <= |x| < 2^(e+1), denormals included.
int BinaryExponent(long double x) noexcept {
  const ExtendedBits bits = BitsOf(x);
  const int biased = bits.signAndExponent & 0x7FFF;
  if (biased != 0) return biased - kExtendedBias;
  return (63 - __builtin_clzll(bits.significand)) - (kExtendedBias - 1) - 63;
}

ShortString FinishField(const unsigned char* text, std::size_t length, std::int16_t width) noexcept {
  const std::size_t field = width <= 0 ? 0 : width > 255 ? 255 : static_cast<std::size_t>(width);
  ShortString result;
  PadLeft(result.data(), field > length ? field - length : 0, ' ', text, length);
  return result;
}

}  // namespace

long double ScaleByPowerOfTen(long double value, int n) noexcept {
  if (n == 0) return value;
  // Every product below depends on these, so none is computed before the working arithmetic is set.
  KeepOrder(value);
  KeepOrder(n);
  const long double largest = kBinaryPowersOfTen[9];
  while (n > 4096) {
    value *= largest;
    n -= 4096;
  }
  while (n < -4096) {
    value /= largest;
    n += 4096;
  }
  unsigned magnitude = static_cast<unsigned>(n < 0 ? -n : n);
  long double power = kSmallPowersOfTen[magnitude & 7];
  magnitude >>= 3;
  for (int bit = 0; magnitude != 0; ++bit, magnitude >>= 1) {
    if (magnitude & 1) power *= kBinaryPowersOfTen[bit];
  }
  return n > 0 ? value * power : value / power;
}

namespace {

// A reading with the bits of its value: +0 when rejected.
struct DecimalReading {
  ExtendedBits bits;
  std::uint16_t position;
};

constexpr DecimalReading RejectReadingAt(std::size_t index) noexcept {
  return {{0, 0}, static_cast<std::uint16_t>(index + 1)};
}

constexpr int kLargestExactScale = 19;  // 10^19 is the largest power of ten below 2^64

// The extended real nearest to (-1)^negative × n × 10^scale for |scale| <= 19, ties to even:
// the one value that the working arithmetic gives, since n and 10^|scale| are both exact there
// and a single multiplication or division rounds once. Integer arithmetic touches neither the
// caller's control word nor the status flags.
ExtendedBits ExactlyRounded(std::uint64_t n, int scale, bool negative) noexcept {
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (n == 0) return {0, sign};
  std::uint64_t significand;
  int exponent;  // of the leading bit
  if (scale >= 0) {
    const Uint128 product = static_cast<Uint128>(n) * kPowersOfTen64[scale];
    const auto high = static_cast<std::uint64_t>(product >> 64);
    if (high == 0) {
      const int zeros = __builtin_clzll(n * kPowersOfTen64[scale]);
      return {static_cast<std::uint64_t>(product) << zeros,
              static_cast<std::uint16_t>(sign | (kExtendedBias + 63 - zeros))};
    }
    const int shift = 64 - __builtin_clzll(high);  // bits below the 64 kept, 1-64
    significand = static_cast<std::uint64_t>(product >> shift);
    exponent = 63 + shift;
    const Uint128 dropped = product & ((static_cast<Uint128>(1) << shift) - 1);
    const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
    if (dropped > half || (dropped == half && (significand & 1) != 0)) ++significand;
  } else {
    // n × 2^s / 10^-scale with s chosen so that the quotient has 62 to 64 bits, which keeps the
    // high half of the dividend below the divisor.
    const std::uint64_t divisor = kPowersOfTen64[-scale];
    const int s = 63 - std::bit_width(n) + std::bit_width(divisor);
    const Uint128 dividend = static_cast<Uint128>(n) << s;
    std::uint64_t remainder;
    std::uint64_t quotient =
        DivideWide(static_cast<std::uint64_t>(dividend >> 64), static_cast<std::uint64_t>(dividend), divisor, remainder);
    exponent = 63 - s;
    if ((quotient >> 63) == 0) {  // one more bit of the quotient, from the remainder
      const bool bit = remainder >= divisor - remainder;
      quotient = quotient * 2 + (bit ? 1 : 0);
      remainder = bit ? remainder - (divisor - remainder) : remainder * 2;
      --exponent;
    }
    significand = quotient;
    const std::uint64_t rest = divisor - remainder;  // remainder > rest: above the half
    if (remainder > rest || (remainder == rest && (significand & 1) != 0)) ++significand;
  }
  if (significand == 0) {  // rounded up to the next power of two
    significand = std::uint64_t{1} << 63;
    ++exponent;
  }
  return {significand, static_cast<std::uint16_t>(sign | (kExtendedBias + exponent))};
}

// The mantissa from the digit at `from` on, where it no longer fits in 64 bits, scaled in the
// working arithmetic: every further digit goes in as value × 10 + digit, each step rounded. Once
// the value reaches 2^68 its units in the last place are 32 or more, so a digit (at most 9) no
// longer changes the rounded sum and only the multiplications by ten remain.
DecimalReading ScaleLongMantissa(const unsigned char* s, std::size_t from, std::size_t end, std::uint64_t exact,
                                 int scale, bool negative, std::size_t length) {
  WorkingArithmetic arithmetic;
  long double value = ExactExtended(exact);
  KeepOrder(value);
  std::size_t i = from;
  for (; i < end && value < 0x1p68L; ++i) {
    if (s[i] == '.') continue;
    value *= 10.0L;
    value += static_cast<long double>(s[i] - '0');
  }
  std::size_t multiplications = end - i;
  if (std::memchr(s + i, '.', end - i) != nullptr) --multiplications;
  for (; multiplications != 0; --multiplications) value *= 10.0L;
  value = ScaleByPowerOfTen(value, scale);
  if (negative) value = -value;
  Materialize(value);
  if (arithmetic.rangeExceeded()) return RejectReadingAt(length);
  return {BitsOf(value), 0};
}

DecimalReading ScaleInWorkingArithmetic(std::uint64_t exact, int scale, bool negative, std::size_t length) {
  WorkingArithmetic arithmetic;
  long double value = ScaleByPowerOfTen(ExactExtended(exact), scale);
  if (negative) value = -value;
  Materialize(value);
  if (arithmetic.rangeExceeded()) return RejectReadingAt(length);
  return {BitsOf(value), 0};
}

constexpr bool AllDigits(std::uint64_t eightChars) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  // A byte below '0' borrows into its top bit; one above '9' carries into it when 0x46 is added.
  return (((eightChars - kOnes * '0') | (eightChars + kOnes * (0x80 - '9' - 1))) & (kOnes * 0x80)) == 0;
}

// Reads the digits of s from i on into exact while the number fits in 64 bits (once one does not,
// beyond64BitsFrom keeps its index, never 0 since nineteen digits come before it), then passes over
// the remaining digits; returns the index of the first character that is no digit.
std::size_t ReadDigits(const unsigned char* s, std::size_t i, std::size_t length, std::uint64_t& exact,
                       std::size_t& beyond64BitsFrom) noexcept {
  constexpr std::uint64_t kLastToTakeAnyDigit = UINT64_MAX / 10;  // ...161 takes the digits 0 to 5
  if (beyond64BitsFrom == 0) {
    for (; i < length; ++i) {
      const unsigned digit = s[i] - static_cast<unsigned>('0');
      if (digit > 9) return i;
      if (exact >= kLastToTakeAnyDigit && (exact > kLastToTakeAnyDigit || digit > UINT64_MAX % 10)) {
        beyond64BitsFrom = i;
        break;
      }
      exact = exact * 10 + digit;
    }
  }
  for (std::uint64_t eight; i + 8 <= length; i += 8) {
    std::memcpy(&eight, s + i, 8);
    if (!AllDigits(eight)) break;
  }
  while (i < length && s[i] - static_cast<unsigned>('0') <= 9) ++i;
  return i;
}

// Reads s[0, length) as a decimal text. The digits are read exactly in 64 bits while they fit;
// the rest of a longer mantissa is left to the working arithmetic.
DecimalReading ReadDecimalText(const unsigned char* s, std::size_t length) {
  std::size_t i = 0;
  while (i < length && s[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }

  const std::size_t mantissaStart = i;
  std::uint64_t exact = 0;
  std::size_t beyond64BitsFrom = 0;  // the first digit that did not fit; 0 while all fit
  i = ReadDigits(s, i, length, exact, beyond64BitsFrom);
  int decimalsRead = 0;
  if (i < length && s[i] == '.') {
    const std::size_t fractionStart = ++i;
    i = ReadDigits(s, i, length, exact, beyond64BitsFrom);
    decimalsRead = static_cast<int>(i - fractionStart);
  }
  if (i == mantissaStart) return RejectReadingAt(i);
  const std::size_t mantissaEnd = i;

  int exponent = 0;
  if (i < length && (s[i] == 'E' || s[i] == 'e')) {
    const IntegerReading reading = ReadIntegerText(s, length, i + 1, false);
    if (reading.position != 0) return {{0, 0}, reading.position};
    // The exponent reading stops only at the end of the text.
    if (reading.value < -kLargestExponent || reading.value > kLargestExponent) return RejectReadingAt(length);
    exponent = reading.value;
    i = length;
  }
  if (i < length) return RejectReadingAt(i);

  const int scale = exponent - decimalsRead;
  if (beyond64BitsFrom != 0) {
    return ScaleLongMantissa(s, beyond64BitsFrom, mantissaEnd, exact, scale, negative, length);
  }
  if (scale >= -kLargestExactScale && scale <= kLargestExactScale) return {ExactlyRounded(exact, scale, negative), 0};
  return ScaleInWorkingArithmetic(exact, scale, negative, length);
}

}  // namespace

RealReading TextToReal(const ShortString& text) {
  const DecimalReading reading = ReadDecimalText(text.chars(), text.length());
  return {FromBits(reading.bits.significand, reading.bits.signAndExponent), reading.position};
}

// Negative decimals count as 0. Values that no six-byte real gives, infinities and NaN, are
// written "INF", "-INF" and "NAN".
ShortString RealToText(long double x, std::int16_t width, std::int16_t decimals) {
  WorkingArithmetic arithmetic;
  KeepOrder(x);  // the arithmetic below runs under the working settings, not before them
  const int d = decimals < 0 ? 0 : decimals > kMaxDecimals ? kMaxDecimals : decimals;
  unsigned char text[96];
  std::size_t length = 0;

  if (std::isnan(x)) {
    std::memcpy(text, "NAN", 3);
    return FinishField(text, 3, width);
  }
  const bool negative = x < 0;
  if (std::isinf(x)) {
    std::memcpy(text, "-INF", 4);
    return negative ? FinishField(text, 4, width) : FinishField(text + 1, 3, width);
  }

  // The rounded magnitude as the decimal integer `digits` in units of 10^-d.
  unsigned char digits[64];
  int digitCount = 0;
  if (x != 0) {
    const long double magnitude = negative ? -x : x;
    // 19728 / 65536 lies just below log10(2), so E is within one of the decimal exponent.
    int E = (BinaryExponent(magnitude) * 19728) >> 16;
    long double scaled = std::rint(ScaleByPowerOfTen(magnitude, kSignificantDigits - 1 - E));
    if (scaled >= 1e18L) {
      scaled = std::rint(scaled / 10.0L);
      ++E;
    }
    // N holds 18 digits (a leading zero when the estimate was one too high); x = N × 10^(E - 17).
    const auto N = static_cast<std::uint64_t>(WholeToInteger(scaled));

    if (E >= kFirstExponentForm) {
      unsigned char all[kSignificantDigits];
      WriteDigits(N, all, kSignificantDigits);
      text[length++] = negative ? '-' : ' ';
      text[length++] = all[0];
      text[length++] = '.';
      std::memcpy(text + length, all + 1, kSignificantDigits - 1);
      length += kSignificantDigits - 1;
      text[length++] = 'E';
      text[length++] = '+';
      WriteDigits(static_cast<std::uint64_t>(E), text + length, 4);
      length += 4;
      return FinishField(text, length, width);
    }

    // Of the 18 digits, the first `kept` carry weights of 10^-d or more.
    const int kept = E + d + 1;
    if (kept >= kSignificantDigits) {
      digitCount = CountDigits(N);
      WriteDigits(N, digits, digitCount);
      std::memset(digits + digitCount, '0', static_cast<std::size_t>(kept - kSignificantDigits));
      digitCount += kept - kSignificantDigits;
    } else if (kept >= 0) {
      const int dropped = kSignificantDigits - kept;
      // Half away from zero: the first dropped digit decides.
      const std::uint64_t withFirstDropped = N / kPowersOfTen64[dropped - 1];
      std::uint64_t rounded = withFirstDropped / 10;
      if (withFirstDropped % 10 >= 5) ++rounded;
      if (rounded != 0) {
        digitCount = CountDigits(rounded);
        WriteDigits(rounded, digits, digitCount);
      }
    }
  }

  // Also a negative x whose digits all rounded away keeps its sign: '-0.00'.
  if (negative) text[length++] = '-';
  if (digitCount > d) {
    const std::size_t integerDigits = static_cast<std::size_t>(digitCount - d);
    std::memcpy(text + length, digits, integerDigits);
    length += integerDigits;
  } else {
    text[length++] = '0';
  }
  if (d > 0) {
    text[length++] = '.';
    const int shown = digitCount < d ? digitCount : d;
    std::memset(text + length, '0', static_cast<std::size_t>(d - shown));
    length += static_cast<std::size_t>(d - shown);
    std::memcpy(text + length, digits + (digitCount - shown), static_cast<std::size_t>(shown));
    length += static_cast<std::size_t>(shown);
  }
  return FinishField(text, length, width);
}

std::uint64_t StrdezWord(TextView text) {
  const DecimalReading reading = ReadDecimalText(text.chars(), text.length());
  SetLastValError(reading.position);
  if (reading.position == 0) return Real48WordFromExtended(reading.bits);
  // The number in front of the rejected character; 0 when that shorter text is no number either.
  return Real48WordFromExtended(ReadDecimalText(text.chars(), reading.position - 1u).bits);
}

Real48 STRDEZ(const ShortString& text) { return in_place::STRDEZ(text); }

ShortString DEZSTR(Real48 value) {
  ShortString text = RealToText(value.toLongDouble(), 0, kMaxDecimals);
  std::size_t length = text.length();
  while (length > 0 && text.at(length) == '0') --length;
  if (length > 0 && text.at(length) == '.') --length;
  text.setLength(length);
  return text;
}

}  // namespace mervant
