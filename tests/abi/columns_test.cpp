// The column conversions of six-byte reals: values read at a stride, the bytes that are no real,
// and the way back with the library's rounding and its range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "mervant/mervant.h"

namespace {

// Builds six-byte reals from literal bytes and checks both column conversions against them. The
// first byte is the exponent, biased by 129, and zero there stands for the value zero; the other
// five hold a 39-bit fraction, lowest byte first, with the sign in the top bit of the last. The
// way to doubles returns the count of elements that are no real and goes on past them; the way
// back returns how many were converted before it stopped.
MvReal48 Bytes(std::initializer_list<unsigned char> six) {
  MvReal48 real{};
  std::memcpy(real.bytes, six.begin(), 6);
  return real;
}

TEST(Columns, RealsAtAStrideBecomeTheirExactDoubles) {
  // Records of 8 bytes: a real, then two bytes that are not read.
  const MvReal48 reals[] = {Bytes({0x81, 0, 0, 0, 0, 0}), Bytes({0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}),
                            Bytes({0x82, 0, 0, 0, 0, 0xA0}), Bytes({0, 0, 0, 0, 0, 0}),
                            Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), Bytes({0x01, 0, 0, 0, 0, 0})};
  // The filler is not zero, so a wrong stride shows up in the values.
  std::vector<unsigned char> records(8 * 6, 0xEE);
  for (int i = 0; i < 6; ++i) std::memcpy(&records[8 * i], reals[i].bytes, 6);
  double values[6];
  EXPECT_EQ(mv_reals_to_doubles(records.data(), 8, 6, values), 0u);
  EXPECT_EQ(values[0], 1.0);
  EXPECT_EQ(values[1], 0x1.999999999ap-4) << "the real nearest 0.1, not the double nearest it";
  EXPECT_EQ(values[2], -2.5);
  EXPECT_EQ(values[3], 0.0);
  // Exponent byte 0xFF gives 2^(255 - 129) = 2^126, and a full fraction gives 2 - 2^-39.
  EXPECT_EQ(values[4], std::ldexp(2.0 - std::ldexp(1.0, -39), 126));
  EXPECT_EQ(values[5], std::ldexp(1.0, -128));
}

TEST(Columns, AZeroExponentWithOtherBitsIsNoReal) {
  const MvReal48 reals[] = {Bytes({0, 0, 0, 0, 0, 0x80}), Bytes({0, 0, 0, 0, 0, 0}),
                            Bytes({0, 1, 0, 0, 0, 0}), Bytes({0x81, 0, 0, 0, 0, 0})};
  double values[4];
  EXPECT_EQ(mv_reals_to_doubles(reals[0].bytes, 6, 4, values), 2u);
  EXPECT_TRUE(std::isnan(values[0])) << "a negative zero";
  EXPECT_EQ(values[1], 0.0);
  EXPECT_TRUE(std::isnan(values[2]));
  EXPECT_EQ(values[3], 1.0);
}

TEST(Columns, DoublesBecomeTheRealsTheLibraryRoundsTo) {
  // 1e-45 lies below the smallest real, 2^-128, and becomes zero. At 1.0 the last fraction bit is
  // worth 2^-39, so 2^-40 is exactly half of it.
  const double values[] = {0.1, -2.5, 1e-45, 1.0 + std::ldexp(1.0, -40), 1.0 + std::ldexp(1.0, -40) - std::ldexp(1.0, -52)};
  MvReal48 reals[5];
  ASSERT_EQ(mv_doubles_to_reals(values, 5, reals), 5u);
  const MvReal48 expected[] = {Bytes({0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}), Bytes({0x82, 0, 0, 0, 0, 0xA0}),
                               Bytes({0, 0, 0, 0, 0, 0}),
                               Bytes({0x81, 1, 0, 0, 0, 0}) /* the first dropped bit set: raised */,
                               Bytes({0x81, 0, 0, 0, 0, 0}) /* below it: kept */};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::memcmp(reals[i].bytes, expected[i].bytes, 6), 0) << i;
}

TEST(Columns, TheWayBackStopsAtTheFirstValueWithoutAReal) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 2^127 would need the exponent byte 127 + 129 = 256, one more than a byte holds.
  for (const double bad : {std::ldexp(1.0, 127), -std::ldexp(1.0, 127), inf, -inf, nan}) {
    const double values[] = {1.0, bad, 2.0};
    MvReal48 reals[3] = {};
    EXPECT_EQ(mv_doubles_to_reals(values, 3, reals), 1u) << bad;
    EXPECT_EQ(reals[0].bytes[0], 0x81);
    EXPECT_EQ(reals[2].bytes[0], 0) << "nothing written past the stop";
  }
}

}  // namespace
