#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "core/wide_integer.hpp"

namespace mervant {
namespace {

// Values that meet the carries and the corrections: all ones, single bits, the halves' borders.
std::uint64_t Draw(std::mt19937_64& random) {
  switch (random() % 4) {
    case 0: return random();
    case 1: return std::uint64_t{1} << (random() % 64);
    case 2: return ~std::uint64_t{0} - random() % 3;
    default: return (random() & 0xFFFFFFFF00000000u) | (random() % 2 ? 0xFFFFFFFFu : 0);
  }
}

// The portable division on every path: the quotient and remainder rebuild the dividend, the
// remainder is below the divisor, and where the native type exists both agree with it.
TEST(WideInteger, PortableDivisionRebuildsTheDividend) {
  std::mt19937_64 random(25);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t divisor = Draw(random) | 1;
    const std::uint64_t high = Draw(random) % divisor;
    const std::uint64_t low = Draw(random);
    std::uint64_t remainder = 0;
    const std::uint64_t quotient = DivideWidePortable(high, low, divisor, remainder);
    ASSERT_LT(remainder, divisor);
    const Uint128Halves rebuilt = Uint128Halves::MultiplyFull(quotient, divisor);
    const std::uint64_t rebuiltLow = rebuilt.low() + remainder;
    ASSERT_EQ(rebuiltLow, low) << high << ':' << low << " / " << divisor;
    ASSERT_EQ(rebuilt.high() + (rebuiltLow < remainder ? 1 : 0), high) << high << ':' << low << " / " << divisor;
    std::uint64_t nativeRemainder = 0;
    ASSERT_EQ(DivideWide(high, low, divisor, nativeRemainder), quotient);
    ASSERT_EQ(nativeRemainder, remainder);
  }
}

#if defined(__SIZEOF_INT128__)
// The halves give what the compiler's 128-bit integer gives, for each operation the library uses.
TEST(WideInteger, HalvesMatchTheNativeType) {
  __extension__ using Native = unsigned __int128;
  const auto same = [](Uint128Halves h, Native n) {
    return h.high() == static_cast<std::uint64_t>(n >> 64) && h.low() == static_cast<std::uint64_t>(n);
  };
  std::mt19937_64 random(48);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t a1 = Draw(random), a0 = Draw(random), b1 = Draw(random), b0 = Draw(random);
    const Uint128Halves a(a1, a0), b(b1, b0);
    const Native na = static_cast<Native>(a1) << 64 | a0, nb = static_cast<Native>(b1) << 64 | b0;
    const unsigned shift = static_cast<unsigned>(random() % 128);
    ASSERT_TRUE(same(a << shift, na << shift)) << shift;
    ASSERT_TRUE(same(a >> shift, na >> shift)) << shift;
    ASSERT_TRUE(same(a - b, na - nb));
    ASSERT_TRUE(same(a * b, na * nb));
    ASSERT_TRUE(same(a & b, na & nb));
    ASSERT_TRUE(same(a | b, na | nb));
    ASSERT_TRUE(same(Uint128Halves::MultiplyFull(a0, b0), static_cast<Native>(a0) * b0));
    ASSERT_EQ(a > b, na > nb);
    ASSERT_EQ(a == b, na == nb);
  }
}
#endif

}  // namespace
}  // namespace mervant
