// Decimal text of reals: scaling by powers of ten, reading a decimal text into the working format,
// the fixed-point text of a working value, and the two routines built on them for the six-byte real.
#include <cmath>
#include <cstring>

#include "mervant/frame.hpp"
#include "mervant/numbers.hpp"
#include "numbers/digits.hpp"
#include "numbers/extended.hpp"
#include "numbers/integer_reading.hpp"
#include "numbers/powers_of_ten.hpp"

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

constexpr bool IsDigit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }

constexpr RealReading RejectAt(std::size_t index) noexcept {
  return {0.0L, static_cast<std::uint16_t>(index + 1)};
}

// The base-2 exponent e of a finite non-zero x: 2^e <= |x| < 2^(e+1), denormals included.
int BinaryExponent(long double x) noexcept {
  const ExtendedBits bits = BitsOf(x);
  const int biased = bits.signAndExponent & 0x7FFF;
  if (biased != 0) return biased - kExtendedBias;
  return (63 - __builtin_clzll(bits.significand)) - (kExtendedBias - 1) - 63;
}

ShortString FinishField(const unsigned char* text, std::size_t length, std::int16_t width) noexcept {
  const std::size_t field = width <= 0 ? 0 : width > 255 ? 255 : static_cast<std::size_t>(width);
  const std::size_t blanks = field > length ? field - length : 0;
  ShortString result;
  std::memset(result.chars(), ' ', blanks);
  std::memcpy(result.chars() + blanks, text, length);
  result.setLength(blanks + length);
  return result;
}

}  // namespace

long double ScaleByPowerOfTen(long double value, int n) noexcept {
  if (n == 0) return value;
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

RealReading TextToReal(const ShortString& text) {
  WorkingArithmetic arithmetic;
  const unsigned char* s = text.chars();
  const std::size_t length = text.length();
  std::size_t i = 0;
  while (i < length && s[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }

  // Every digit goes into one accumulator: exactly in 64 bits while it fits, then in the working
  // format, where each multiplication and addition rounds; both agree while the value is below 2^64.
  const std::size_t mantissaStart = i;
  std::uint64_t exact = 0;
  long double rounded = 0.0L;
  bool beyond64Bits = false;
  bool seenPoint = false;
  int decimalsRead = 0;
  for (; i < length; ++i) {
    const unsigned char c = s[i];
    if (IsDigit(c)) {
      const unsigned digit = c - '0';
      if (beyond64Bits) {
        rounded *= 10.0L;
        rounded += static_cast<long double>(digit);
      } else if (exact <= (UINT64_MAX - digit) / 10) {
        exact = exact * 10 + digit;
      } else {
        beyond64Bits = true;
        rounded = static_cast<long double>(exact) * 10.0L;
        rounded += static_cast<long double>(digit);
      }
      if (seenPoint) ++decimalsRead;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (i == mantissaStart) return RejectAt(i);

  int exponent = 0;
  if (i < length && (s[i] == 'E' || s[i] == 'e')) {
    const IntegerReading reading = ReadIntegerText(s, length, i + 1, false);
    if (reading.position != 0) return {0.0L, reading.position};
    // The exponent reading stops only at the end of the text.
    if (reading.value < -kLargestExponent || reading.value > kLargestExponent) return RejectAt(length);
    exponent = reading.value;
    i = length;
  }
  if (i < length) return RejectAt(i);

  long double value = ScaleByPowerOfTen(beyond64Bits ? rounded : static_cast<long double>(exact),
                                        exponent - decimalsRead);
  if (negative) value = -value;
  Materialize(value);
  if (arithmetic.rangeExceeded()) return RejectAt(length);
  return {value, 0};
}

// Negative decimals count as 0. Values that no six-byte real gives, infinities and NaN, are
// written "INF", "-INF" and "NAN".
ShortString RealToText(long double x, std::int16_t width, std::int16_t decimals) {
  WorkingArithmetic arithmetic;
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
    const std::uint64_t N = static_cast<std::uint64_t>(scaled);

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
      std::uint64_t rounded = N / kPowersOfTen64[dropped];
      // Half away from zero: the first dropped digit decides.
      if ((N / kPowersOfTen64[dropped - 1]) % 10 >= 5) ++rounded;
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

Real48 STRDEZ(const ShortString& text) {
  const RealReading reading = TextToReal(text);
  SetLastValError(reading.position);
  if (reading.position == 0) return Real48::fromLongDouble(reading.value);
  // The number in front of the rejected character; 0 when that shorter text is no number either.
  const RealReading front = TextToReal(SubStr(text, 1, static_cast<std::int16_t>(reading.position - 1)));
  return Real48::fromLongDouble(front.value);
}

ShortString DEZSTR(Real48 value) {
  ShortString text = RealToText(value.toLongDouble(), 0, kMaxDecimals);
  std::size_t length = text.length();
  while (length > 0 && text.at(length) == '0') --length;
  if (length > 0 && text.at(length) == '.') --length;
  text.setLength(length);
  return text;
}

}  // namespace mervant
