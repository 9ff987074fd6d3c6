// Scaling an extended real by a power of ten, as both decimal text conversions do it.
#pragma once

namespace mervant {

// 10^8, 10^16, 10^32, ... 10^4096: each the extended real nearest to its power.
extern const long double kBinaryPowersOfTen[10];

// value × 10^n: 10^|n| is built from the exact 10^(|n| mod 8) and the constants for the set bits
// of |n| div 8, lowest first, each product rounded; then one multiplication or division.
// Expects the working arithmetic to be set.
long double ScaleByPowerOfTen(long double value, int n) noexcept;

}  // namespace mervant
