// The six-byte real of the interface.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>

#include "mervant/shortstring.hpp"

static_assert(LDBL_MANT_DIG == 64,
              "mervant needs long double to be the x87 80-bit extended real (64-bit significand), "
              "as GCC has it on x86-64");

namespace mervant MERVANT_VISIBLE {

// Six bytes in memory order: byte 0 the exponent biased by 129 (0: the value is zero), bytes 1-5
// a 40-bit little-endian field holding the 39 fraction bits (bits 0-38) and the sign (bit 39).
// Value: (-1)^s * (1 + f / 2^39) * 2^(e - 129). No infinities, no NaN, no denormals, no -0.
class Real48 {
 public:
  constexpr Real48() noexcept : bytes_{} {}
  constexpr explicit Real48(const std::array<std::uint8_t, 6>& bytes) noexcept : bytes_(bytes) {}

  // Exact: every six-byte real is a long double.
  long double toLongDouble() const noexcept;
  // Rounds on the first dropped bit (ties away from zero), gives zero below 2^-128 and throws
  // Overflow from 2^127 - 2^86 up (what rounds to 2^127); NaN throws Overflow too.
  static Real48 fromLongDouble(long double value);
  // Through long double: exact to double rounding at the last double bit; from double with the
  // same rounding as from long double.
  double toDouble() const noexcept { return static_cast<double>(toLongDouble()); }
  static Real48 fromDouble(double value) { return fromLongDouble(value); }

  static constexpr Real48 fromBytes(const std::uint8_t* sixBytes) noexcept {
    return Real48({sixBytes[0], sixBytes[1], sixBytes[2], sixBytes[3], sixBytes[4], sixBytes[5]});
  }
  constexpr const std::array<std::uint8_t, 6>& bytes() const noexcept { return bytes_; }
  void toBytes(std::uint8_t* sixBytes) const noexcept {
    for (int i = 0; i < 6; ++i) sixBytes[i] = bytes_[i];
  }

  constexpr bool isZero() const noexcept { return bytes_[0] == 0; }
  constexpr bool isNegative() const noexcept { return bytes_[0] != 0 && (bytes_[5] & 0x80) != 0; }

  friend constexpr bool operator==(const Real48& a, const Real48& b) noexcept { return a.bytes_ == b.bytes_; }

 private:
  std::array<std::uint8_t, 6> bytes_;
};
static_assert(sizeof(Real48) == 6);

}  // namespace mervant
