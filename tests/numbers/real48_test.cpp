/*
 * Checks how six-byte reals are converted to and from long double and double. The byte layout is
 * pinned by known patterns and by decoding the fields independently with exact integer scaling.
 * Further tests cover the rounding from 64 to 40 significant bits, the values that become zero and
 * those that raise Overflow. The double conversions are then held against the long double ones.
 * Extended builds inputs bit by bit, so it relies on a long double with a 64-bit significand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "mervant/mervant.hpp"
#include "numbers/real48_testing.hpp"

namespace mervant {
namespace {

// (-1)^s (1 + f / 2^39) 2^(e - 129), computed by scaling an integer: every step is exact.
long double ValueOfFields(const Real48& r) {
  const auto& b = r.bytes();
  // Exponent byte 0 means zero whatever the other bytes hold, so it is settled before the leading
  // one is added.
  if (b[0] == 0) return 0.0L;
  std::uint64_t field = 0;
  // Byte 5 is the most significant, so the loop runs down from it; afterwards bit 39 holds the
  // sign and the bits below it the fraction.
  for (int i = 5; i >= 1; --i) field = (field << 8) | b[static_cast<std::size_t>(i)];
  // The stored form leaves out the leading one. It is put in at bit 39, where the sign stood,
  // after the mask has removed the sign.
  const std::uint64_t significand = (std::uint64_t{1} << 39) | (field & ((std::uint64_t{1} << 39) - 1));
  const long double magnitude = std::ldexp(static_cast<long double>(significand), b[0] - 129 - 39);
  return (field >> 39) ? -magnitude : magnitude;
}

// The extended real with the given 64-bit significand (leading bit set) and exponent of that bit.
long double Extended(std::uint64_t significand, int exponent) {
  // The top bit of the significand already weighs 2^63, so 63 is taken off for it to end up
  // weighing 2^exponent.
  return std::ldexp(static_cast<long double>(significand), exponent - 63);
}

// As an example, 10 is 1.25 * 2^3: the exponent byte is 129 + 3 = 0x84, and the fraction 0.25 sets
// bit 5 of the last byte, 0x20. Each pattern is checked in both directions.
TEST(Real48Test, KnownBytePatterns) {
  const struct {
    const char* hex;
    long double value;
  } cases[] = {
      {"810000000000", 1.0L},    {"810000000080", -1.0L},  {"800000000000", 0.5L},
      {"840000000020", 10.0L},   {"8A000000007A", 1000.0L}, {"820000000020", 2.5L},
      {"820000000080", -2.0L},   {"010000000000", std::ldexp(1.0L, -128)},
      {"FFFFFFFFFF7F", std::ldexp(static_cast<long double>((std::uint64_t{1} << 40) - 1), 126 - 39)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromHex(c.hex).toLongDouble(), c.value) << c.hex;
    EXPECT_EQ(Hex(Real48::fromLongDouble(c.value)), c.hex) << c.hex;
  }
}

TEST(Real48Test, ExponentZeroIsZeroWhateverTheOtherBytes) {
  for (const char* hex : {"000000000000", "00FFFFFFFFFF", "000000000080"}) {
    const long double value = FromHex(hex).toLongDouble();
    EXPECT_EQ(value, 0.0L) << hex;
    EXPECT_FALSE(std::signbit(value)) << hex;
    EXPECT_TRUE(FromHex(hex).isZero());
    EXPECT_FALSE(FromHex(hex).isNegative());
  }
}

TEST(Real48Test, ToLongDoubleIsExactAndRoundTrips) {
  std::mt19937_64 random(48);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t bits = random();
    std::array<std::uint8_t, 6> bytes{};
    for (int k = 0; k < 6; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(bits >> (8 * k));
    // Patterns with exponent byte 0 are all read as plain zero and would not return the same
    // bytes, so they are kept out of the round trip.
    if (bytes[0] == 0) bytes[0] = 1;
    const Real48 r(bytes);
    ASSERT_EQ(r.toLongDouble(), ValueOfFields(r)) << Hex(r);
    ASSERT_EQ(Real48::fromLongDouble(r.toLongDouble()), r) << Hex(r);
    // The 40 significant bits fit the 53 of a double, so this conversion must be exact as well.
    ASSERT_EQ(r.toDouble(), static_cast<double>(ValueOfFields(r))) << Hex(r);
    ASSERT_EQ(Real48::fromDouble(r.toDouble()), r) << Hex(r);
  }
}

TEST(Real48Test, FromLongDoubleRoundsOnTheFirstDroppedBit) {
  const std::uint64_t one = std::uint64_t{1} << 63;
  // Of the 64 bits the upper 40 are kept and 24 dropped. Bit 23 is the first dropped one and alone
  // decides the rounding.
  const std::uint64_t bit23 = std::uint64_t{1} << 23;
  const std::uint64_t belowBit23 = bit23 - 1;
  const struct {
    long double value;
    const char* hex;
  } cases[] = {
      {Extended(one | belowBit23, 0), "810000000000"},           // bits below the first dropped one are ignored
      {Extended(one | bit23, 0), "810100000000"},                // a tie goes away from zero
      {-Extended(one | bit23, 0), "810100000080"},
      {Extended(one | bit23 | belowBit23, 0), "810100000000"},
      {Extended(~std::uint64_t{0} << 23, 0), "820000000000"},      // carry out of the 40 bits
      {-Extended(~std::uint64_t{0} << 23, 5), "870000000080"},
      {Extended(~std::uint64_t{0} << 24 | belowBit23, 0), "81FFFFFFFF7F"},
      {0.1L, "7DCDCCCCCC4C"},
      {-0.0L, "000000000000"},
      {std::ldexp(1.0L, -128), "010000000000"},
      {std::nextafter(std::ldexp(1.0L, -128), 0.0L), "000000000000"},  // below 2^-128 before rounding
      {-std::ldexp(1.0L, -129), "000000000000"},
      {std::numeric_limits<long double>::denorm_min(), "000000000000"},
      {std::numeric_limits<long double>::min(), "000000000000"},
      {Extended(~std::uint64_t{0} << 24 | belowBit23, 126), "FFFFFFFFFF7F"},
  };
  // In the carry cases 41 leading ones round up to 2^40, so the fraction becomes 0 and the
  // exponent byte grows by one, from 81 to 82. Values below 2^-128 become zero before rounding
  // could lift them to the smallest real.
  for (const auto& c : cases) EXPECT_EQ(Hex(Real48::fromLongDouble(c.value)), c.hex) << static_cast<double>(c.value);
}

// The largest exponent byte, 255, stands for 2^126, so magnitudes must stay below 2^127 after
// rounding. Infinities and NaN raise the same Overflow.
TEST(Real48Test, FromLongDoubleOverflowsAt2To127) {
  const long double cases[] = {
      std::ldexp(1.0L, 127),
      -std::ldexp(1.0L, 127),
      Extended(~std::uint64_t{0} << 23, 126),  // rounds up to 2^127
      std::ldexp(1.0L, 1000),
      std::numeric_limits<long double>::max(),
      std::numeric_limits<long double>::infinity(),
      -std::numeric_limits<long double>::infinity(),
      std::numeric_limits<long double>::quiet_NaN(),
  };
  for (const long double value : cases) {
    try {
      Real48::fromLongDouble(value);
      ADD_FAILURE() << static_cast<double>(value);
    } catch (const Overflow& failure) {
      EXPECT_STREQ(failure.className(), "EOverflow");
      // The literal is split because a hexadecimal escape takes in all hexadecimal digits that
      // follow, and "be" would be read as part of it.
      EXPECT_STREQ(failure.what(), "\xC3\x9C" "berlauf bei Gleitkomma-Operation");
    }
  }
  EXPECT_THROW(Real48::fromDouble(1e39), Overflow);
  EXPECT_THROW(Real48::fromDouble(std::nan("")), Overflow);
}

TEST(Real48Test, FromDoubleRoundsAsFromLongDouble) {
  std::mt19937_64 random(53);
  // The 53 random bits exceed the 40 kept, so nearly all values need rounding. Exponents below
  // -128 bring in results that become zero, while the upper end stays clear of overflow.
  for (int i = 0; i < 100000; ++i) {
    // Doubles of magnitude 2^-140 to 2^126, any sign and significand.
    const double value = std::ldexp(1.0 + static_cast<double>(random() >> 11) / 9007199254740992.0,
                                    static_cast<int>(random() % 266) - 140) * ((random() & 1) ? -1 : 1);
    ASSERT_EQ(Real48::fromDouble(value), Real48::fromLongDouble(value)) << value;
  }
  EXPECT_EQ(Hex(Real48::fromDouble(0.1)), "7DCDCCCCCC4C");
  EXPECT_EQ(Hex(Real48::fromDouble(-1234.5)), "8B000000509A");
}

TEST(Real48Test, BytesInMemoryOrder) {
  const std::uint8_t bytes[6] = {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C};
  const Real48 r = Real48::fromBytes(bytes);
  EXPECT_EQ(Hex(r), "7DCDCCCCCC4C");
  std::uint8_t back[6] = {};
  r.toBytes(back);
  EXPECT_EQ(std::memcmp(back, bytes, 6), 0);
  EXPECT_TRUE(FromHex("810000000080").isNegative());
  EXPECT_FALSE(FromHex("810000000000").isNegative());
}

}  // namespace
}  // namespace mervant
