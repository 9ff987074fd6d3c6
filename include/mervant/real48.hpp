// The six-byte real of the interface.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

  // Copied as a whole at run time: GCC puts a value built byte by byte together again from single
  // byte stores, and the reads of the whole then wait for them.
  static constexpr Real48 fromBytes(const std::uint8_t* sixBytes) noexcept {
    if (std::is_constant_evaluated()) {
      return Real48({sixBytes[0], sixBytes[1], sixBytes[2], sixBytes[3], sixBytes[4], sixBytes[5]});
    }
    Real48 real;
    std::memcpy(real.bytes_.data(), sixBytes, 6);
    return real;
  }
  constexpr const std::array<std::uint8_t, 6>& bytes() const noexcept { return bytes_; }
  void toBytes(std::uint8_t* sixBytes) const noexcept { std::memcpy(sixBytes, bytes_.data(), 6); }

  constexpr bool isZero() const noexcept { return bytes_[0] == 0; }
  constexpr bool isNegative() const noexcept { return bytes_[0] != 0 && (bytes_[5] & 0x80) != 0; }

  friend constexpr bool operator==(const Real48& a, const Real48& b) noexcept { return a.bytes_ == b.bytes_; }

 private:
  std::array<std::uint8_t, 6> bytes_;
};
static_assert(sizeof(Real48) == 6);

}  // namespace mervant
