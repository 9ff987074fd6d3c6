/*
 * Checks decimal rounding of six-byte reals and the two routines that write them as fixed-point
 * text. Inputs start as decimal text and pass through R or come from raw bytes; rounding results
 * are mostly compared as hexadecimal bytes, so one differing bit shows. Tables pin the rules case
 * by case, while ReferenceRunden and FormdezstrStepByStep reach the same answers by a plainer
 * route and run against the tested routines over many inputs. FormdezstrStepByStep itself rounds
 * with RUNDEN, so it checks the layout and not the rounding.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>
#include <string>

#include "numbers/separators.hpp"
#include "mervant/mervant.hpp"
#include "numbers/extended.hpp"
#include "numbers/real48_testing.hpp"
#include "numbers/decimal_text.hpp"
#include "strings/shared.hpp"

namespace mervant {
namespace {

// The six-byte real nearest to a decimal text.
Real48 R(const char* text) { return STRDEZ(ShortString(text)); }

// The exponent byte comes first; the top bit of the last byte is the sign, so 7F there is positive
// and FF negative.
const Real48 kLargestReal48({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});

TEST(PowersOfTenTableTest, HoldsTheExactPowers) {
  long double power = 1.0L;
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(PowersOfTen[i].toLongDouble(), power) << i;
    power *= 10.0L;
  }
  // The exponent byte is 81 for 2^0, and the fraction's top seven bits sit in the last byte: 1000
  // is 1.953125 * 2^9, giving 81 + 9 = 8A and 0.953125 * 128 = 122 = 7A.
  EXPECT_EQ(Hex(PowersOfTen[0]), "810000000000");
  EXPECT_EQ(Hex(PowersOfTen[1]), "840000000020");
  EXPECT_EQ(Hex(PowersOfTen[3]), "8A000000007A");
}

TEST(RundenTest, RoundsHalvesAwayFromZeroOnTheExactValue) {
  const struct {
    const char* value;
    std::uint8_t decimals;
    const char* expected;
  } cases[] = {
      {"2.5", 0, "3"},          {"-2.5", 0, "-3"},         {"0.5", 0, "1"},
      {"-0.5", 0, "-1"},        {"1.5", 0, "2"},           {"0.125", 2, "0.13"},
      {"-0.125", 2, "-0.13"},   {"123456.789", 0, "123457"}, {"123.456", 1, "123.5"},
      {"0.4999", 0, "0"},       {"1234.5678", 3, "1234.568"}, {"99.999", 2, "100"},
      // The nearest six-byte reals lie below these halves.
      {"2.675", 2, "2.67"},     {"1.005", 2, "1"},         {"99.995", 2, "99.99"},
      {"0.1", 10, "0.1"},       {"12345678.9", 10, "12345678.9"},
      // More than 10 decimals round at the asked place, up to 18.
      {"0.123456789012", 11, "0.12345678901"},
      {"0.0000000000016", 12, "0.000000000002"},
      {"0.0000000000016", 200, "0.0000000000016"},
  };
  for (const auto& c : cases) {
    // The expected side is also the nearest six-byte real, since a result such as 0.13 has no
    // exact binary form.
    EXPECT_EQ(Hex(RUNDEN(R(c.value), c.decimals)), Hex(R(c.expected))) << c.value << " " << +c.decimals;
  }
}

TEST(RundenTest, ZeroResultsArePositiveZero) {
  for (const char* value : {"-0.001", "-0.004", "0.004", "-0.0000000000001", "0"}) {
    EXPECT_EQ(Hex(RUNDEN(R(value), 2)), "000000000000") << value;
  }
}

TEST(RundenTest, StaysInRangeForTheLargestValues) {
  const Real48 negative({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int decimals = 0; decimals <= 255; ++decimals) {
    EXPECT_EQ(RUNDEN(kLargestReal48, static_cast<std::uint8_t>(decimals)), kLargestReal48) << decimals;
    EXPECT_EQ(RUNDEN(negative, static_cast<std::uint8_t>(decimals)), negative) << decimals;
  }
}

// RUNDEN as first written, truncating with the library function, which switches the rounding mode.
Real48 ReferenceRunden(Real48 value, std::uint8_t decimals) {
  WorkingArithmetic arithmetic;
  long double scale = 1.0L;  // exact up to 10^18
  for (int k = 0; k < (decimals > 18 ? 18 : decimals); ++k) scale *= 10.0L;
  long double magnitude = value.toLongDouble();
  const bool negative = magnitude < 0;
  // Rounding the magnitude sends halves away from zero for both signs: -2.5 becomes 2.5, then 3.0
  // with the half added, and leaves as -3. The six-byte 2.675 scales to just under 267.5, so the
  // sum stays below 268 and truncates to 267, giving 2.67.
  if (negative) magnitude = -magnitude;
  long double units = magnitude * scale;
  units += 0.5L;
  units = std::trunc(units);
  long double rounded = units / scale;
  if (negative) rounded = -rounded;
  return Real48::fromLongDouble(rounded);
}

// Six-byte reals of every magnitude that rounding can meet, with halves and values whose scaled
// units lie around 2^63, where the integer part stops needing any work.
TEST(RundenTest, MatchesTruncatingWithTheLibraryFunction) {
  std::vector<Real48> values;
  for (const char* text : {"0", "0.5", "-0.5", "2.5", "1.5", "0.125", "2.675", "99.995", "4611686018427387904",
                           "9223372036854775807", "9223372036854775808", "9223372036854775809.5",
                           "18446744073709551616", "0.0000000000016", "1.7e38"}) {
    values.push_back(R(text));
  }
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(52);
  for (int i = 0; i < 200000; ++i) {
    std::array<std::uint8_t, 6> bytes;
    const std::uint64_t bits = random();
    for (std::size_t k = 0; k < 6; ++k) bytes[k] = static_cast<std::uint8_t>(bits >> (8 * k));
    // Mostly exponents from 2^-70 to 2^70, where the decimals matter.
    if (i % 4 != 0) bytes[0] = static_cast<std::uint8_t>(129 - 70 + static_cast<int>((bits >> 48) % 141));
    values.push_back(Real48(bytes));
  }
  for (const Real48& value : values) {
    for (int decimals : {0, 1, 2, 3, 5, 8, 10, 12, 15, 18, 19}) {
      // An ASSERT stops at the first mismatch; over two million comparisons could otherwise flood
      // the output.
      ASSERT_EQ(Hex(RUNDEN(value, static_cast<std::uint8_t>(decimals))),
                Hex(ReferenceRunden(value, static_cast<std::uint8_t>(decimals))))
          << Hex(value) << " " << decimals;
    }
  }
}

// Here the width is only a minimum: 1234.56 in a width of 4 comes out whole. Digits are those of
// the stored real, hence the uneven tail of 1e20, and 40 decimals are written as 18.
TEST(SimpleFormdezstrTest, WritesPlainFixedPointText) {
  const struct {
    const char* value;
    std::uint8_t width;
    std::uint8_t decimals;
    const char* text;
  } cases[] = {
      {"1234.56", 10, 2, "   1234.56"},
      {"1234.56", 4, 2, "1234.56"},
      {"-0.004", 6, 2, "  0.00"},
      {"999.5", 5, 0, " 1000"},
      {"-1234.5", 0, 0, "-1235"},
      {"2.675", 0, 2, "2.67"},
      {"1e20", 0, 1, "99999999999948619800.0"},
      {"1e38", 0, 2, " 9.99999999999918186E+0037"},
      {"0.1", 0, 12, "0.100000000000"},
      {"0.1", 0, 40, "0.100000000000022737"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SIMPLEFORMDEZSTR(R(c.value), c.width, c.decimals).view(), c.text)
        << c.value << " " << +c.width << " " << +c.decimals;
  }
}

struct FormdezCase {
  const char* value;
  std::uint8_t width;
  std::uint8_t decimals;
  const char* text;
};

// Each expected text is exactly width characters long, so a narrow field silently loses leading
// digits or the minus sign. At most three thousands separators are set, which leaves 1234 together
// in the 13-digit case.
TEST(FormdezstrTest, WritesGermanAmountsCutOnTheLeft) {
  const FormdezCase cases[] = {
      {"1234567.891", 15, 2, "   1.234.567,89"},
      {"1234.56", 10, 2, "  1.234,56"},
      {"1234.56", 8, 2, "1.234,56"},
      {"1234.56", 7, 2, ".234,56"},
      {"1234.56", 2, 2, "56"},
      {"1234.56", 0, 2, ""},
      {"12.5", 6, 1, "  12,5"},
      {"0.5", 5, 0, "    1"},
      {"999.4", 5, 0, "  999"},
      {"999.5", 5, 0, "1.000"},
      {"1000", 5, 0, "1.000"},
      {"-1234", 6, 0, "-1.234"},
      {"-1234", 5, 0, "1.234"},
      {"-999999.999", 14, 2, " -1.000.000,00"},
      {"-1234567890.5", 16, 1, "-1.234.567.890,5"},
      {"12345678.9", 20, 3, "      12.345.678,900"},
      {"1234567890124", 16, 0, "1234.567.890.124"},
      {"-0.004", 6, 2, "  0,00"},
      {"999999", 7, 0, "999.999"},
      {"100", 3, 0, "100"},
      {"-5", 4, 3, ",000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FORMDEZSTR(R(c.value), c.width, c.decimals).view(), c.text)
        << c.value << " " << +c.width << " " << +c.decimals;
  }
}

TEST(FormdezstrTest, WideFieldsKeepTheirLastDigits) {
  // The 8 characters of the amount and 247 blanks fill all 255 places. Padding to 255 first and
  // inserting the separator afterwards would need a 256th.
  EXPECT_EQ(FORMDEZSTR(R("1234.5"), 255, 2).view(), std::string(247, ' ') + "1.234,50");
  EXPECT_EQ(FORMDEZSTR(R("-1234567890.5"), 254, 1).view(), std::string(238, ' ') + "-1.234.567.890,5");
}

TEST(FormdezstrTest, ExponentFormGetsTheDecimalCommaOnly) {
  EXPECT_EQ(FORMDEZSTR(kLargestReal48, 30, 2).view(), "     1,70141183460314489E+0038");
  EXPECT_EQ(FORMDEZSTR(R("-1e37"), 26, 0).view(), "-9,99999999999724758E+0036");
  EXPECT_EQ(FORMDEZSTR(R("-1e37"), 8, 0).view(), "58E+0036");
}

// The field as the steps read: the padded text, the comma, the separators inserted one by one,
// trailing blanks trimmed, then RIGHT.
ShortString FormdezstrStepByStep(Real48 value, std::uint8_t width, std::uint8_t decimals) {
  // Rounding comes first so that the thresholds below see the final value: 999.5 without decimals
  // is 1000 and gets its separator.
  const Real48 v = RUNDEN(value, decimals);
  ShortString t = RealToText(v.toLongDouble(), width, decimals);
  // Without decimals there is no point to find, so counting starts one past the last digit.
  std::size_t separator = t.length() + 1;
  if (decimals > 0) {
    separator = FindStr(ShortString("."), t);
    t.at(separator) = DecimalSep;
  }
  const long double magnitude = v.toLongDouble() < 0 ? -v.toLongDouble() : v.toLongDouble();
  const long double thresholds[3] = {1e3L, 1e6L, 1e9L};
  for (int k = 0; k < 3 && magnitude >= thresholds[k]; ++k) {
    // In front of the third, sixth and ninth digit to the left of the separator, counted in the
    // digits only.
    const std::int16_t index = static_cast<std::int16_t>(separator - 3 * (k + 1) - k);
    // For 1234567 without decimals separator starts at 8: the first index is 8 - 3 = 5, giving
    // 1234.567, and the second is 9 - 6 - 1 = 2, giving 1.234.567. The increment below and the - k
    // cancel out, because earlier insertions lie to the right.
    InsertStr(CharStr(ThousandsSep), t, index);
    ++separator;
  }
  TrimTrailingBlanks(t);
  return RIGHT(t, width);
}

TEST(FormdezstrTest, AgreesWithTheStepsForEveryFieldThatFits) {
  // All values are small enough for plain notation; in exponent form the steps would put
  // separators by magnitude into the wrong digits.
  const char* values[] = {"0",         "0.5",        "-0.004",     "7",           "-12.345",
                          "999.5",     "1000",       "-1234",      "123456.789",  "-999999.999",
                          "1000000",   "12345678.9", "-123456789", "1234567890.5", "-98765432109.87",
                          "1234567890124"};
  for (const char* value : values) {
    for (int decimals = 0; decimals <= 10; ++decimals) {
      // Stopping at 240 leaves room for the three separators the steps may insert into the padded
      // text.
      for (int width = 0; width <= 240; ++width) {
        const Real48 r = R(value);
        ASSERT_EQ(FORMDEZSTR(r, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(decimals)),
                  FormdezstrStepByStep(r, static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(decimals)))
            << value << " " << width << " " << decimals;
      }
    }
  }
}

}  // namespace
}  // namespace mervant
