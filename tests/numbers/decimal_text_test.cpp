#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <fpu_control.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/state.hpp"
#include "mervant/mervant.hpp"
#include "numbers/real48_testing.hpp"
#include "numbers/extended.hpp"
#include "core/integer_reading.hpp"
#include "numbers/powers_of_ten.hpp"
#include "numbers/decimal_text.hpp"

namespace mervant {
namespace {

// Exponent byte 255, sign bit clear and all 39 fraction bits set: (2^40 - 1) × 2^87, just below
// 2^127.
const Real48 kLargestReal48 = FromHex("FFFFFFFFFF7F");

// ---- Exact arithmetic for the oracles, without floating point ----

// A non-negative integer as little-endian base-10^9 limbs.
struct BigDecimal {
  std::vector<std::uint32_t> limbs;

  // Zero becomes an empty limb list, which digits() writes as "0".
  static BigDecimal Of(std::uint64_t value) {
    BigDecimal n;
    while (value != 0) {
      n.limbs.push_back(static_cast<std::uint32_t>(value % 1000000000));
      value /= 1000000000;
    }
    return n;
  }
  // From decimal digits, most significant first.
  static BigDecimal FromDigits(const std::string& digits) {
    BigDecimal n;
    // Cuts groups of nine digits from the right, so only the top limb can be shorter:
    // "1234567890123" gives the limbs 567890123 and 1234. Leading zeros may leave zero limbs at
    // the top, hence the trim() afterwards.
    for (std::size_t end = digits.size(); end > 0;) {
      const std::size_t start = end >= 9 ? end - 9 : 0;
      n.limbs.push_back(static_cast<std::uint32_t>(std::stoul(digits.substr(start, end - start))));
      end = start;
    }
    n.trim();
    return n;
  }
  // Without this, digits() would begin with a zero limb, and LessDigits, which compares lengths
  // first, would give wrong answers.
  void trim() {
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      // Cannot overflow: a limb is below 10^9, and factor and carry are below 2^32, so the sum
      // stays under 2^63.
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % 1000000000);
      carry = product / 1000000000;
    }
    // The carry can be as large as the factor, which may exceed one limb, so this is a loop and
    // not a single push. The callers multiply by 2, 5 or 10, which keeps the top limb non-zero
    // without a trim().
    while (carry != 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000));
      carry /= 1000000000;
    }
  }
  void multiplyByPower(std::uint32_t base, int exponent) {
    for (; exponent > 0; --exponent) multiply(base);
  }
  std::string digits() const {
    if (limbs.empty()) return "0";
    std::string text = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
      const std::string part = std::to_string(limbs[i]);
      // Lower limbs need their leading zeros: the limbs 5 and 1 stand for 1000000005, not 15.
      text += std::string(9 - part.size(), '0') + part;
    }
    return text;
  }
};

// a - b for a >= b, on digit strings.
std::string SubtractDigits(const std::string& a, const std::string& b) {
  std::string result(a.size(), '0');
  int borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Works from the last digit to the first. d runs from -10 (0 - 1 - 9) to 9, so adding 10
    // before the remainder always gives a digit, and a negative d borrows from the next place.
    int d = (a[a.size() - 1 - i] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
    borrow = d < 0;
    result[a.size() - 1 - i] = static_cast<char>('0' + (d + 10) % 10);
  }
  // Leading zeros are removed so that the result can go to LessDigits: 100 - 1 is first "099",
  // then "99".
  const std::size_t first = result.find_first_not_of('0');
  return first == std::string::npos ? "0" : result.substr(first);
}

// Both strings must be free of leading zeros. Then the shorter number is the smaller, and at equal
// length the character order is the numeric order.
bool LessDigits(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Every value in the tests below is an integer after scaling by 10^kScale.
constexpr int kScale = 200;

// |r| × 10^kScale exactly: (2^39 + f) × 2^(e - 168) with 5^k × 10^-k in place of 2^-k.
std::string ExactScaledDigits(const Real48& r) {
  const auto& b = r.bytes();
  std::uint64_t field = 0;
  // Bytes 5 down to 1 form a 40-bit field with the sign in its top bit. The next step masks the
  // sign off and puts the implied leading one in its place. For 1.0 the first byte is 129 and the
  // field is 0: 2^39 × 2^-39. Zero has no implied one and must not be passed in.
  for (int i = 5; i >= 1; --i) field = (field << 8) | b[static_cast<std::size_t>(i)];
  BigDecimal n = BigDecimal::Of((std::uint64_t{1} << 39) | (field & ((std::uint64_t{1} << 39) - 1)));
  const int exponent = b[0] - 129 - 39;
  if (exponent >= 0) {
    n.multiplyByPower(2, exponent);
    n.multiplyByPower(10, kScale);
  } else {
    n.multiplyByPower(5, -exponent);
    n.multiplyByPower(10, kScale + exponent);
  }
  return n.digits();
}

// |value of text| × 10^kScale, for the fixed form '-123.456' and the exponent form ' 1.23E+0037'.
std::string TextScaledDigits(const std::string& text) {
  std::string body = text;
  if (!body.empty() && (body[0] == '-' || body[0] == ' ')) body.erase(0, 1);
  int exponent = 0;
  if (const auto e = body.find('E'); e != std::string::npos) {
    exponent = std::stoi(body.substr(e + 1));
    body.erase(e);
  }
  std::string digits = body;
  int decimals = 0;
  if (const auto point = body.find('.'); point != std::string::npos) {
    decimals = static_cast<int>(body.size() - point - 1);
    digits.erase(point, 1);
  }
  // Dropping the point multiplied the number by 10^decimals, so that many fewer zeros are
  // appended: "12.5" becomes 125 and 199 zeros, " 1.23E+0037" becomes 123 and 235 zeros. The count
  // must not be negative, so a text may have no digit below 10^-200.
  return BigDecimal::FromDigits(digits + std::string(static_cast<std::size_t>(kScale - decimals + exponent), '0')).digits();
}

// ---- The powers of ten ----

// The 64-bit significand nearest to 10^n (ties to even) and the exponent of its leading bit, by
// repeated exact multiplication in base 2^32.
std::pair<std::uint64_t, int> NearestSignificandOfPowerOfTen(int n) {
  std::vector<std::uint32_t> limbs{1};
  for (int i = 0; i < n; ++i) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * 10 + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  // The top limb is never zero, since only non-zero carries are appended, so __builtin_clz is
  // defined. The result is the bit length: 27 for 10^8.
  const int bits = static_cast<int>(limbs.size() * 32) - __builtin_clz(limbs.back());
  // Indices below zero read as 0, so a power shorter than 64 bits gets its significand filled with
  // zeros and has no round bit.
  auto bit = [&](int index) { return index >= 0 && ((limbs[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1u); };
  std::uint64_t significand = 0;
  for (int i = bits - 1; i >= bits - 64; --i) significand = (significand << 1) | (bit(i) ? 1u : 0u);
  const int roundBit = bits - 65;
  bool sticky = false;
  for (int i = roundBit - 1; i >= 0; --i) sticky = sticky || bit(i);
  int exponent = bits - 1;
  // The round bit alone is exactly half a unit, so it rounds up only an odd significand. Any lower
  // bit set makes it more than half and rounds up in every case.
  if (bit(roundBit) && (sticky || (significand & 1))) {
    // A significand of all ones wraps to 0 when it is incremented. The value is then the next
    // power of two, so only the leading bit is set and the exponent grows by one.
    if (++significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return {significand, exponent};
}

TEST(PowersOfTenTest, EachConstantIsTheNearestExtendedReal) {
  for (int i = 0; i < 10; ++i) {
    // The table doubles its exponent at each step: 10^8, 10^16 and so on up to 10^4096.
    const int n = 8 << i;
    const auto [significand, exponent] = NearestSignificandOfPowerOfTen(n);
    int actualExponent = 0;
    // frexp gives a fraction in [0.5, 1), so its exponent is one more than that of the leading
    // bit. Scaling the fraction by 2^64 turns the whole significand into an integer without
    // rounding.
    const long double fraction = std::frexp(kBinaryPowersOfTen[i], &actualExponent);
    EXPECT_EQ(static_cast<std::uint64_t>(std::ldexp(fraction, 64)), significand) << "10^" << n;
    EXPECT_EQ(actualExponent - 1, exponent) << "10^" << n;
  }
}

TEST(PowersOfTenTest, ExactPowersScaleExactly) {
  long double power = 1.0L;
  for (int n = 0; n <= 27; ++n) {  // 10^27 is the last power with a 64-bit significand
    EXPECT_EQ(ScaleByPowerOfTen(1.0L, n), power) << n;
    // The expected value is one division by an exact power, so it is rounded once. Multiplying by
    // an already rounded 10^-n could differ in the last bit.
    EXPECT_EQ(ScaleByPowerOfTen(3.0L, -n), 3.0L / power) << n;
    power *= 10.0L;
  }
  // Zero must stay zero even where the power itself is out of range, since zero times infinity
  // would be a NaN.
  EXPECT_EQ(ScaleByPowerOfTen(0.0L, 9000), 0.0L);
  EXPECT_EQ(ScaleByPowerOfTen(1.0L, 4096), kBinaryPowersOfTen[9]);
  EXPECT_TRUE(std::isinf(ScaleByPowerOfTen(1.0L, 5000)));
}

// ---- TextToReal and STRDEZ ----

struct StrdezCase {
  const char* text;
  Real48 value;
  std::uint16_t position;
};

void ExpectStrdez(const StrdezCase& c) {
  // 999 is no position that the texts used here can give, so a call that fails to store its
  // result, even a 0, is noticed.
  SetLastValError(999);
  // Comparing the six bytes as hexadecimal text also tells -0 from 0 and makes a failure readable.
  EXPECT_EQ(Hex(STRDEZ(ShortString(c.text))), Hex(c.value)) << "'" << c.text << "'";
  EXPECT_EQ(LastValError(), c.position) << "'" << c.text << "'";
}

Real48 Of(long double value) { return Real48::fromLongDouble(value); }

// A lone "." passes as a mantissa without digits and reads as zero. A "$" starts a hexadecimal
// exponent, so "1E$10" is 10^16.
TEST(StrdezTest, ReadsWholeDecimalTexts) {
  const StrdezCase cases[] = {
      {"0.1", FromHex("7DCDCCCCCC4C"), 0},
      {"-2.5", FromHex("8200000000A0"), 0},
      {"  -2.5E+1", Of(-25), 0},
      {"00012.500", Of(12.5L), 0},
      {"+.5", Of(0.5L), 0},
      {"-.5e1", Of(-5), 0},
      {".", Real48(), 0},
      {"5.", Of(5), 0},
      {"1E$10", Of(1e16L), 0},
      {"1e$FFFFFFFF", FromHex("7DCDCCCCCC4C"), 0},  // the exponent -1, read as a hexadecimal pattern
      {"1e-45", Real48(), 0},
      {"1e-4998", Real48(), 0},
      {"1e38", Of(1e38L), 0},
      {"170141183460391e24", kLargestReal48, 0},  // the last text below the carry into 2^127
      // Just above and just below 2^-128, the smallest magnitude.
      {"0.00000000000000000000000000000000000000293873587705572", FromHex("010000000000"), 0},
      {"0.000000000000000000000000000000000000002938735877055718", Real48(), 0},
      {"12345678901234567890123456789", Of(12345678901234567890123456789.0L), 0},
  };
  for (const auto& c : cases) ExpectStrdez(c);
}

// Spaces are skipped only in front of the number. One behind it is rejected like any other
// character, so "7 " gives 7 with position 2.
TEST(StrdezTest, GivesTheNumberInFrontOfTheRejectedCharacter) {
  const StrdezCase cases[] = {
      {"12,5", Of(12), 3},     {"1,5", Of(1), 2},       {"1.5x", Of(1.5L), 4},
      {"7 ", Of(7), 2},        {"1.5E3x", Of(1500), 6}, {"1.2.3", Of(1.2L), 4},
      {" 12.5 ", Of(12.5L), 6}, {"1e5 ", Of(100000), 4}, {"3e+2-", Of(300), 5},
  };
  for (const auto& c : cases) ExpectStrdez(c);
}

TEST(StrdezTest, GivesZeroWhenNoNumberStartsTheText) {
  const StrdezCase cases[] = {
      {"abc", Real48(), 1}, {"", Real48(), 1},    {"   ", Real48(), 4}, {"-", Real48(), 2},
      {"- 5", Real48(), 2}, {"..5", Real48(), 2}, {"E5", Real48(), 1},  {"\t1", Real48(), 1},
      // A text that ends in the exponent is rejected again when read once more.
      {"1E", Real48(), 3},  {"1Ex", Real48(), 3}, {"1E+", Real48(), 4}, {"1E$", Real48(), 4},
      {"1E 5", Real48(), 3},
      // Exponents beyond 4998, and values beyond the working format, are rejected at the end.
      {"1e5000", Real48(), 7}, {"1e-4999", Real48(), 8}, {"2e4932", Real48(), 7},
      {"-2e4932", Real48(), 8},
      {"1e3000000000", Real48(), 12},
  };
  for (const auto& c : cases) ExpectStrdez(c);
}

TEST(StrdezTest, OverflowsBeyondTheRangeOfTheSixByteReal) {
  for (const char* text : {"1e39", "-1e39", "1.8e38", "170141183460392e24", "1e4900", "12e39x"}) {
    EXPECT_THROW(STRDEZ(ShortString(text)), Overflow) << text;
  }
  // The position is stored before the value is narrowed to six bytes. The "x" is found at position
  // 6, the front "12e39" then overflows, and LastValError keeps the 6.
  SetLastValError(0);
  EXPECT_THROW(STRDEZ(ShortString("12e39x")), Overflow);
  EXPECT_EQ(LastValError(), 6);
}

// On a rejected text TextToReal gives 0, where STRDEZ gives the number in front: "1.5x" is 0 here
// and 1.5 there. The range is also wider, so 1e4932 is still accepted.
TEST(TextToRealTest, ReadsIntoTheWorkingFormat) {
  const struct {
    const char* text;
    long double value;
    std::uint16_t position;
  } cases[] = {
      {"0.1", 0.1L, 0},
      {"18446744073709551615", 18446744073709551615.0L, 0},
      {"18446744073709551616", 18446744073709551616.0L, 0},
      {"2e4932", 0, 7},
      {"1.5x", 0, 4},
  };
  for (const auto& c : cases) {
    const RealReading reading = TextToReal(ShortString(c.text));
    EXPECT_EQ(reading.value, c.value) << c.text;
    EXPECT_EQ(reading.position, c.position) << c.text;
  }
  const RealReading large = TextToReal(ShortString("-1e4932"));
  EXPECT_EQ(large.position, 0);
  // The neighbours of 1.0 in double are about 10^-16 away, so this tolerance demands exactly 1.0
  // once the ratio has been rounded to double.
  EXPECT_NEAR(static_cast<double>(large.value / -1e4932L), 1.0, 1e-18);
  // The point and 254 nines fill a ShortString to its 255 characters.
  const RealReading nines = TextToReal(ShortString("." + std::string(254, '9')));
  EXPECT_EQ(nines.position, 0);
  EXPECT_NEAR(static_cast<double>(nines.value), 1.0, 1e-18);
}

// The mantissa as the steps read: every digit through acc × 10 + digit in the working format.
long double MantissaStepByStep(const std::string& digits, int decimals) {
  long double acc = 0.0L;
  for (const char c : digits) {
    acc = acc * 10.0L;
    // Product and sum are rounded separately, in this order. For long mantissas each rounding can
    // change the last bit, and the test asks for equality.
    acc = acc + static_cast<long double>(c - '0');
  }
  return ScaleByPowerOfTen(acc, -decimals);
}

TEST(TextToRealTest, LongMantissasAgreeWithDigitByDigitAccumulation) {
  std::mt19937 random(64);
  for (int i = 0; i < 20000; ++i) {
    // 15 to 54 digits, on both sides of the 19 to 20 digits where a mantissa stops fitting in 64
    // bits. The point may fall anywhere, including before the first digit and after the last.
    const int length = 15 + static_cast<int>(random() % 40);
    std::string digits;
    for (int k = 0; k < length; ++k) digits += static_cast<char>('0' + random() % 10);
    const int decimals = static_cast<int>(random() % static_cast<unsigned>(length + 1));
    const std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals)) + "." +
                             digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    const RealReading reading = TextToReal(ShortString(text));
    ASSERT_EQ(reading.position, 0) << text;
    ASSERT_EQ(reading.value, MantissaStepByStep(digits, decimals)) << text;
  }
}

// ---- The one-pass reading against the reading as first written ----

// The reading as first written: every digit through the working arithmetic once it no longer
// fits in 64 bits, the scaling always in the working arithmetic, and STRDEZ reading a copy of
// the front of the text once more.
RealReading ReferenceTextToReal(const ShortString& text) {
  // Lives for the whole function, because rangeExceeded() is asked only after the last step of the
  // calculation.
  WorkingArithmetic arithmetic;
  const unsigned char* s = text.chars();
  const std::size_t length = text.length();
  // Turns a zero-based index into a one-based position. Passing length therefore gives the place
  // just after the text.
  auto rejectAt = [](std::size_t index) { return RealReading{0.0L, static_cast<std::uint16_t>(index + 1)}; };
  std::size_t i = 0;
  while (i < length && s[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::size_t mantissaStart = i;
  std::uint64_t exact = 0;
  long double rounded = 0.0L;
  bool beyond64Bits = false;
  bool seenPoint = false;
  int decimalsRead = 0;
  for (; i < length; ++i) {
    const unsigned char c = s[i];
    if (c >= '0' && c <= '9') {
      const unsigned digit = c - '0';
      if (beyond64Bits) {
        rounded *= 10.0L;
        rounded += static_cast<long double>(digit);
      } else if (exact <= (UINT64_MAX - digit) / 10) {
        // The bound keeps exact × 10 + digit within 64 bits. With exact = 1844674407370955161 a
        // digit 5 still fits and gives 2^64 - 1, while a digit 6 switches to the rounded path for
        // good.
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
  // Only a mantissa without any character is rejected here. A lone point has moved i, so it passes
  // with the value 0.
  if (i == mantissaStart) return rejectAt(i);
  int exponent = 0;
  if (i < length && (s[i] == 'E' || s[i] == 'e')) {
    const IntegerReading reading = ReadIntegerText(s, length, i + 1, false);
    // The exponent's own position is passed on unchanged, so "1Ex" is rejected at 3, the place of
    // the "x".
    if (reading.position != 0) return {0.0L, reading.position};
    // The exponent was well formed but is too large, so the rejection is placed after the whole
    // text: "1e5000" gives 7.
    if (reading.value < -4998 || reading.value > 4998) return rejectAt(length);
    exponent = reading.value;
    i = length;
  }
  if (i < length) return rejectAt(i);
  // Digits behind the point were collected as if they stood in front of it, and the exponent makes
  // up for it: "12.5E1" is 125 × 10^0.
  long double value = ScaleByPowerOfTen(beyond64Bits ? rounded : static_cast<long double>(exact),
                                        exponent - decimalsRead);
  if (negative) value = -value;
  Materialize(value);
  // The scaling can exceed the range even when mantissa and exponent are both acceptable: "2e4932"
  // passes every earlier check and is rejected here with position 7.
  if (arithmetic.rangeExceeded()) return rejectAt(length);
  return {value, 0};
}

// The outcome of STRDEZ as text: the six bytes and LastValError, or "overflow".
std::string StrdezOutcome(Real48 (*strdez)(const ShortString&), const ShortString& text) {
  SetLastValError(999);
  try {
    const Real48 r = strdez(text);
    return Hex(r) + "/" + std::to_string(LastValError());
  } catch (const Overflow&) {
    return "overflow/" + std::to_string(LastValError());
  }
}

Real48 ReferenceStrdez(const ShortString& text) {
  const RealReading reading = ReferenceTextToReal(text);
  SetLastValError(reading.position);
  if (reading.position == 0) return Real48::fromLongDouble(reading.value);
  // The front is the text before the rejected character. For "1.5x" it is "1.5" and reads well.
  // For "1Ex" it is "1E", which is rejected again and gives 0, as does a text that was rejected
  // only after its end.
  const RealReading front = ReferenceTextToReal(SubStr(text, 1, static_cast<std::int16_t>(reading.position - 1)));
  return Real48::fromLongDouble(front.value);
}

// The caller's control word as it is, and rounding upwards in double precision, which neither
// reading may use.
std::vector<fpu_control_t> CallerControlWords() {
  fpu_control_t original;
  _FPU_GETCW(original);
  // The original word comes first, since the tests restore it as callers[0]. In the second, the
  // two masks have both bits of their fields set, so precision and rounding are cleared completely
  // before the new settings go in.
  return {original,
          static_cast<fpu_control_t>((original & ~(_FPU_EXTENDED | _FPU_RC_ZERO)) | _FPU_DOUBLE | _FPU_RC_UP)};
}

void ExpectSameReading(const std::string& text) {
  const ShortString s(text);
  const RealReading reading = TextToReal(s);
  const RealReading reference = ReferenceTextToReal(s);
  // The bits are compared because == treats -0 and 0 as equal.
  const ExtendedBits bits = BitsOf(reading.value), expected = BitsOf(reference.value);
  ASSERT_EQ(bits.significand, expected.significand) << text;
  ASSERT_EQ(bits.signAndExponent, expected.signAndExponent) << text;
  ASSERT_EQ(reading.position, reference.position) << text;
  ASSERT_EQ(StrdezOutcome(STRDEZ, s), StrdezOutcome(ReferenceStrdez, s)) << text;
}

// Texts that exercise the exact integer scaling: products needing more than 64 bits with a
// dropped half (ties go to the even significand), quotients that round up into the next power of
// two, the limits of 64 bits and of the scales done in integers, and texts rejected on the way.
TEST(TextToRealTest, OnePassReadingMatchesTheFirstWrittenOneAtTheEdges) {
  std::vector<std::string> texts = {
      "0", "-0", "-0.000", "0e-30", "-0e40", ".", "-.", "1", "-1", "0.1", "-0.1", "0.5", "2.675",
      "18446744073709551615", "18446744073709551616", "1844674407370955161.5", "18446744073709551615e19",
      "18446744073709551615e-19", "18446744073709551615e20", "18446744073709551615e-20", "1e19", "1e-19",
      "1e20", "1e-20", "9999999999999999999e-19", "99999999999999999999e-20", "1e-1", "3e-19", "7e19",
      "0.0000000000000000001", "0.00000000000000000001", "99999999999999999999", "1" + std::string(253, '0'),
      "9" + std::string(254, '9'), "0." + std::string(252, '1') + "7", "-." + std::string(253, '9'),
      "170141183460391e24", "170141183460392e24", "1.7014118346039e38", "1e38", "1e-38", "1e39",
      "1e", "1e+", "1ex", "12,5", "1.2.3", " 12.5 ", "  -2.5E+1", "1E$10", "1e$FFFFFFFF", "2e4932",
      "1e-4940", "1e5000", "12e39x", "x", "", "   ", "-", "9852318986799469499e-21",
  };
  // Products n × 10 that lie exactly halfway between two significands, on either parity.
  for (const std::uint64_t q : {0x8000000000000001ull, 0x8000000000000002ull, 0xFFFFFFFFFFFFFFFDull,
                                0xFFFFFFFFFFFFFFFEull, 0xC000000000000007ull, 0xC000000000000008ull}) {
    // Ten consecutive candidates hold two that leave 2 when divided by 5. They lie 5 apart, so one
    // is odd and one is even, and each q tests a tie that rounds up and a tie that stays.
    for (std::uint64_t candidate = q; candidate > q - 10; --candidate) {
      // For candidate = 5a + 2, n = 2a + 1 gives 10 × n = 4 × candidate + 2: a 66-bit
      // product whose two dropped bits are exactly one half.
      if (candidate % 5 == 2) texts.push_back(std::to_string(candidate / 5 * 2 + 1) + "e1");
    }
  }
  const std::vector<fpu_control_t> callers = CallerControlWords();
  for (const fpu_control_t caller : callers) {
    _FPU_SETCW(caller);
    for (const std::string& text : texts) ExpectSameReading(text);
  }
  // The control word belongs to the thread, so without this, later tests would run in double
  // precision with upward rounding.
  _FPU_SETCW(callers[0]);
}

TEST(TextToRealTest, OnePassReadingMatchesTheFirstWrittenOneOnRandomTexts) {
  std::mt19937_64 random(1988);
  auto pick = [&](std::uint64_t n) { return random() % n; };
  const std::vector<fpu_control_t> callers = CallerControlWords();
  for (const fpu_control_t caller : callers) {
    _FPU_SETCW(caller);
    for (int round = 0; round < 200000; ++round) {
      std::string text(pick(3), ' ');
      if (pick(3) == 0) text += "+-"[pick(2)];
      // Most texts have up to 22 digits, close to the 64-bit limit. About one in eight may have up
      // to 254.
      const std::size_t digits = pick(8) == 0 ? 1 + pick(254) : 1 + pick(22);
      // The point is written only in front of an existing digit, so a value of digits or more
      // means a text without one.
      const std::size_t point = pick(3) == 0 ? digits + 1 : pick(digits + 1);
      for (std::size_t k = 0; k < digits; ++k) {
        if (k == point) text += '.';
        // The extra nines make long carries and roundings up to a new digit more frequent.
        text += static_cast<char>(pick(4) == 0 ? '9' : '0' + pick(10));
      }
      if (pick(2) == 0) {
        text += "eE"[pick(2)];
        if (pick(2) == 0) text += "+-"[pick(2)];
        text += std::to_string(pick(4) == 0 ? pick(60) : pick(25));
      }
      // A character that ends the number: next to the digits in the code table, or far from them.
      const std::string stops = "x .,$/:\xB0\xC6\xDF";
      if (pick(16) == 0) text.insert(pick(text.size() + 1), 1, stops[pick(stops.size())]);
      // A ShortString holds at most 255 characters, and digits, signs, point and exponent together
      // can exceed that.
      if (text.size() > 255) text.resize(255);
      ExpectSameReading(text);
      // A failed ASSERT inside ExpectSameReading ends only that helper, so the loop has to ask.
      // Leaving by break, not return, still reaches the line that restores the control word.
      if (HasFatalFailure()) break;
    }
  }
  _FPU_SETCW(callers[0]);
}

// ---- RealToText and DEZSTR ----

TEST(RealToTextTest, WritesFixedAndExponentForms) {
  // The table shows the rules: halves round away from zero, so 0.5 gives "1" and -0.5 gives "-1",
  // and a sign stays even when only zeros remain. Digits after the 18th significant one are
  // written as zeros. 1e35 still has the fixed form, 1e36 takes the exponent form whatever the
  // decimals. The width only pads and never cuts, and negative decimals count as 0.
  const long double infinity = std::numeric_limits<long double>::infinity();
  const struct {
    long double x;
    std::int16_t width;
    std::int16_t decimals;
    const char* text;
  } cases[] = {
      {0.0L, 0, 0, "0"},
      {0.0L, 6, 3, " 0.000"},
      {9.996L, 0, 2, "10.00"},
      {-0.001L, 0, 2, "-0.00"},
      {-0.4L, 0, 0, "-0"},
      {0.5L, 0, 0, "1"},
      {-0.5L, 0, 0, "-1"},
      {0.49L, 0, 0, "0"},
      {5e-5L, 0, 4, "0.0001"},
      {1e-5L, 0, 5, "0.00001"},
      {1e-5L, 0, 4, "0.0000"},
      {1234.56L, 10, 2, "   1234.56"},
      {1234.56L, 3, 2, "1234.56"},
      {1234.56L, -5, 2, "1234.56"},
      {1234.56L, 0, -1, "1235"},
      {1234.56L, 0, 30, "1234.560000000000000000"},
      {123456789012345678901234.0L, 0, 1, "123456789012345679000000.0"},
      {1e35L, 0, 0, "100000000000000000000000000000000000"},
      {1e36L, 0, 2, " 1.00000000000000000E+0036"},
      {-1e37L, 0, 0, "-1.00000000000000000E+0037"},
      {1e100L, 30, 0, "     1.00000000000000000E+0100"},
      {std::numeric_limits<long double>::denorm_min(), 0, 18, "0.000000000000000000"},
      {-std::numeric_limits<long double>::denorm_min(), 0, 1, "-0.0"},
      {std::numeric_limits<long double>::quiet_NaN(), 0, 2, "NAN"},
      {infinity, 5, 2, "  INF"},
      {-infinity, 0, 2, "-INF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RealToText(c.x, c.width, c.decimals).view(), c.text)
        << static_cast<double>(c.x) << " " << c.width << " " << c.decimals;
  }
  EXPECT_EQ(RealToText(1.5L, 255, 1).view(), std::string(252, ' ') + "1.5");
  // A width over 255 acts like 255, the limit of a ShortString: 252 spaces and three characters.
  EXPECT_EQ(RealToText(1.5L, 300, 1).view(), std::string(252, ' ') + "1.5");
}

// The digits belong to the stored six-byte value, not to the text it came from. 12.34 has no exact
// form in 40 bits and shows as 12.3399999999965075, while 0.75 is exact and ends without padding
// zeros.
TEST(DezstrTest, WritesAllTheDigitsOfTheValue) {
  const struct {
    Real48 value;
    const char* text;
  } cases[] = {
      {Real48(), "0"},
      {Of(1), "1"},
      {Of(0.5L), "0.5"},
      {Of(0.75L), "0.75"},
      {Of(-2.5L), "-2.5"},
      {Of(-1234.5L), "-1234.5"},
      {Of(1e10L), "10000000000"},
      {FromHex("7DCDCCCCCC4C"), "0.100000000000022737"},
      {STRDEZ("12.34"), "12.3399999999965075"},
      {STRDEZ("1e18"), "999999999999737856"},
      {STRDEZ("1e-18"), "0.000000000000000001"},
      {STRDEZ("1.5e-10"), "0.00000000015"},
      {STRDEZ("-1e-20"), "-0"},
      {STRDEZ("1e-20"), "0"},
      {FromHex("010000000000"), "0"},
      {FromHex("010000000080"), "-0"},
      {kLargestReal48, " 1.70141183460314489E+0038"},
      {FromHex("FFFFFFFFFFFF"), "-1.70141183460314489E+0038"},
  };
  for (const auto& c : cases) EXPECT_EQ(DEZSTR(c.value).view(), c.text) << Hex(c.value);
}

// Random six-byte reals of magnitude 10^-3 and more: the text reads back to the same six bytes,
// and it differs from the exact value by at most one unit of its last digit (the 18th significant
// digit, or the 18th decimal).
TEST(DezstrTest, AgreesWithTheExactValueAndReadsBack) {
  std::mt19937_64 random(1988);
  const std::string thousandth = TextScaledDigits("0.001");
  int checked = 0;
  // Counts accepted values only, so values skipped below do not reduce the 20000 checks.
  while (checked < 20000) {
    const std::uint64_t bits = random();
    std::array<std::uint8_t, 6> bytes{};
    for (int k = 0; k < 6; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(bits >> (8 * k));
    bytes[0] = static_cast<std::uint8_t>(119 + bits % 137);  // 2^-10 ... 2^126
    const Real48 r(bytes);
    const std::string exact = ExactScaledDigits(r);
    // From 10^-3 upwards, 18 decimals leave at least 16 significant digits, and 14 are enough to
    // bring back a 40-bit significand. Smaller values lose digits: 1e-20 is written as "0".
    if (LessDigits(exact, thousandth)) continue;
    ++checked;

    const ShortString text = DEZSTR(r);
    // Covers both forms, since STRDEZ skips the space that starts a positive number in exponent
    // form.
    ASSERT_EQ(Hex(STRDEZ(text)), Hex(r)) << text.str();
    ASSERT_EQ(LastValError(), 0) << text.str();
    ASSERT_EQ(text.at(1) == '-', r.isNegative()) << text.str();

    const std::string shown = TextScaledDigits(text.str());
    // SubtractDigits needs the larger number first.
    const std::string difference = LessDigits(shown, exact) ? SubtractDigits(exact, shown) : SubtractDigits(shown, exact);
    // The digit count gives the decimal exponent: 1.0 is a one and 200 zeros, 201 digits, so 0.
    // Its 18th significant digit is then 10^-17, or 10^183 after scaling. For 0.01 that digit
    // would be 10^-19, so the limit of 18 decimals applies and the unit is 10^-18.
    const int decimalExponent = static_cast<int>(exact.size()) - 1 - kScale;
    const int lastDigit = std::max(decimalExponent - 17, -18);
    const std::string unit = "1" + std::string(static_cast<std::size_t>(kScale + lastDigit), '0');
    ASSERT_FALSE(LessDigits(unit, difference)) << text.str() << " exact " << exact;
  }
}

// ---- The caller's arithmetic settings ----

// The x87 flags that extended arithmetic of the caller leaves behind.
int RaiseExtendedFlags(int flags) {
  // volatile keeps these operations at run time. Worked out during compilation, they would set no
  // flags.
  volatile long double one = 1.0L, zero = 0.0L, largest = std::numeric_limits<long double>::max();
  volatile long double result = 0;
  if (flags & FE_DIVBYZERO) result = one / zero;
  if (flags & FE_OVERFLOW) result = largest * 2.0L;
  if (flags & FE_INEXACT) result = one / 3.0L;
  (void)result;
  // Returns what is really set, not the request, because one operation can raise several flags: an
  // overflow also raises the inexact flag.
  return std::fetestexcept(FE_ALL_EXCEPT);
}

// The parameter is the set of floating-point flags the caller has already raised before the
// conversions run.
class CallerArithmeticTest : public testing::TestWithParam<int> {};

TEST_P(CallerArithmeticTest, ConversionsUseTheirOwnSettingsAndRestoreTheCallers) {
  fpu_control_t original;
  _FPU_GETCW(original);
  const fpu_control_t caller =
      static_cast<fpu_control_t>((original & ~(_FPU_EXTENDED | _FPU_RC_ZERO)) | _FPU_DOUBLE | _FPU_RC_UP);
  _FPU_SETCW(caller);
  std::feclearexcept(FE_ALL_EXCEPT);
  const int callerFlags = RaiseExtendedFlags(GetParam());

  // These calls run under the caller's double precision and upward rounding. Results are only
  // stored here and compared after the original word is back, so the checks themselves neither run
  // under these settings nor disturb the flags.
  const Real48 tenth = STRDEZ("0.1");
  const std::string tenthText = DEZSTR(tenth).str();
  const std::string maxText = DEZSTR(kLargestReal48).str();
  // Three places near the limits of the extended format: 1e4932 still fits, 9e4932 does not and is
  // rejected after its six characters, and 1e-4940 is below the normal range but accepted.
  const RealReading large = TextToReal("1e4932");
  const RealReading huge = TextToReal("9e4932");
  const RealReading tiny = TextToReal("1e-4940");
  // 2.675 × 2^38 is 735298401075.2, so the stored value is slightly below 2.675 and rounds to
  // 2.67. Upward rounding taken over from the caller could give 2.68.
  const Real48 rounded = RUNDEN(STRDEZ("2.675"), 2);

  fpu_control_t after;
  // Control word and flags must be read before the next two calls reset them.
  _FPU_GETCW(after);
  const int flags = std::fetestexcept(FE_ALL_EXCEPT);
  _FPU_SETCW(original);
  std::feclearexcept(FE_ALL_EXCEPT);

  EXPECT_EQ(after, caller);
  EXPECT_EQ(flags, callerFlags);
  EXPECT_EQ(Hex(tenth), "7DCDCCCCCC4C");
  EXPECT_EQ(tenthText, "0.100000000000022737");
  EXPECT_EQ(maxText, " 1.70141183460314489E+0038");
  EXPECT_EQ(large.position, 0);
  EXPECT_EQ(huge.position, 7);
  EXPECT_EQ(tiny.position, 0);
  EXPECT_EQ(Hex(rounded), Hex(STRDEZ("2.67")));
}

INSTANTIATE_TEST_SUITE_P(CallerFlags, CallerArithmeticTest,
                         testing::Values(0, FE_INEXACT, FE_DIVBYZERO | FE_INEXACT, FE_OVERFLOW | FE_INEXACT));

}  // namespace
}  // namespace mervant
