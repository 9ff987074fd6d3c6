// A 128-bit unsigned integer and the 128-by-64-bit division that the exactly rounded decimal
// conversions need. Where the compiler has a 128-bit integer (x86-64) that is the type and the
// division is one instruction; on i386 both are built from 64-bit halves. The portable forms are
// compiled everywhere, so that their tests can compare them with the native ones.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

namespace mervant {

// The operations the library uses on 128-bit words, on two 64-bit halves.
class Uint128Halves {
 public:
  constexpr Uint128Halves() noexcept = default;
  constexpr Uint128Halves(std::uint64_t low) noexcept : low_(low) {}  // NOLINT: as the native type converts
  constexpr Uint128Halves(std::uint64_t high, std::uint64_t low) noexcept : high_(high), low_(low) {}

  // The low bits, as a cast of the native type gives them.
  template <std::integral Integer>
  constexpr explicit operator Integer() const noexcept {
    return static_cast<Integer>(low_);
  }
  constexpr std::uint64_t high() const noexcept { return high_; }
  constexpr std::uint64_t low() const noexcept { return low_; }

  // Shifts by 0-127 bits, as the native type's are defined.
  friend constexpr Uint128Halves operator<<(Uint128Halves a, unsigned n) noexcept {
    if (n == 0) return a;
    if (n >= 64) return {a.low_ << (n - 64), 0};
    return {a.high_ << n | a.low_ >> (64 - n), a.low_ << n};
  }
  friend constexpr Uint128Halves operator>>(Uint128Halves a, unsigned n) noexcept {
    if (n == 0) return a;
    if (n >= 64) return {0, a.high_ >> (n - 64)};
    return {a.high_ >> n, a.low_ >> n | a.high_ << (64 - n)};
  }
  friend constexpr Uint128Halves operator|(Uint128Halves a, Uint128Halves b) noexcept {
    return {a.high_ | b.high_, a.low_ | b.low_};
  }
  friend constexpr Uint128Halves operator&(Uint128Halves a, Uint128Halves b) noexcept {
    return {a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr Uint128Halves operator-(Uint128Halves a, Uint128Halves b) noexcept {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_};
  }
  // The low 128 bits of the product.
  friend constexpr Uint128Halves operator*(Uint128Halves a, Uint128Halves b) noexcept {
    const Uint128Halves low = MultiplyFull(a.low_, b.low_);
    return {low.high_ + a.high_ * b.low_ + a.low_ * b.high_, low.low_};
  }
  friend constexpr bool operator==(Uint128Halves a, Uint128Halves b) noexcept = default;
  friend constexpr bool operator<(Uint128Halves a, Uint128Halves b) noexcept {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }
  friend constexpr bool operator>(Uint128Halves a, Uint128Halves b) noexcept { return b < a; }

  // a × b, all 128 bits, from four products of 32-bit halves.
  static constexpr Uint128Halves MultiplyFull(std::uint64_t a, std::uint64_t b) noexcept {
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t middle = aHigh * bLow + (lowLow >> 32);  // cannot carry out
    const std::uint64_t middle2 = aLow * bHigh + (middle & 0xFFFFFFFFu);
    return {aHigh * bHigh + (middle >> 32) + (middle2 >> 32), middle2 << 32 | (lowLow & 0xFFFFFFFFu)};
  }

 private:
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 Uint128;  // GCC's and Clang's 128-bit integer
#else
using Uint128 = Uint128Halves;
#endif

// (high:low) / divisor for high < divisor (so the quotient fits in 64 bits), with the remainder:
// the long division of two 32-bit digits on a normalised divisor (Knuth's algorithm D, in the
// form of Hacker's Delight's divlu), each digit estimated from the divisor's leading 32 bits and
// corrected at most twice.
constexpr std::uint64_t DivideWidePortable(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                           std::uint64_t& remainder) noexcept {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int s = std::countl_zero(divisor);
  divisor <<= s;
  const std::uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & 0xFFFFFFFFu;
  const std::uint64_t top = s == 0 ? high : (high << s | low >> (64 - s));
  const std::uint64_t shiftedLow = low << s;
  const std::uint64_t digits[2] = {shiftedLow >> 32, shiftedLow & 0xFFFFFFFFu};
  std::uint64_t partial = top;
  std::uint64_t quotient = 0;
  for (const std::uint64_t digit : digits) {
    std::uint64_t q = partial / divisorHigh;
    std::uint64_t rest = partial - q * divisorHigh;
    while (q >= kBase || q * divisorLow > (rest << 32 | digit)) {
      --q;
      rest += divisorHigh;
      if (rest >= kBase) break;
    }
    partial = (partial << 32 | digit) - q * divisor;
    quotient = quotient << 32 | q;
  }
  remainder = partial >> s;
  return quotient;
}

inline std::uint64_t DivideWide(std::uint64_t high, std::uint64_t low, std::uint64_t divisor,
                                std::uint64_t& remainder) noexcept {
#if defined(__x86_64__)
  std::uint64_t quotient;
  __asm__("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
  return quotient;
#else
  return DivideWidePortable(high, low, divisor, remainder);
#endif
}

}  // namespace mervant
