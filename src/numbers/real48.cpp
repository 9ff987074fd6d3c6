// The six-byte real and its conversions to and from the extended working format.
#include "mervant/frame.hpp"
#include "mervant/real48.hpp"
#include "numbers/extended.hpp"

namespace mervant {
namespace {

constexpr int kReal48Bias = 129;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;

}  // namespace

long double Real48::toLongDouble() const noexcept {
  if (bytes_[0] == 0) return 0.0L;
  std::uint64_t field = 0;
  for (int i = 5; i >= 1; --i) field = (field << 8) | bytes_[i];
  // The implied leading 1, the 39 fraction bits, then 24 zero bits.
  const std::uint64_t significand = (std::uint64_t{1} << 63) | ((field & kFractionMask) << 24);
  const unsigned exponent = bytes_[0] - kReal48Bias + kExtendedBias;
  const unsigned sign = (field >> 39) & 1u;
  return FromBits(significand, static_cast<std::uint16_t>((sign << 15) | exponent));
}

Real48 Real48::fromLongDouble(long double value) { return Real48FromExtended(BitsOf(value)); }

std::uint64_t Real48WordFromExtended(const ExtendedBits& bits) {
  const unsigned biasedExponent = bits.signAndExponent & 0x7FFFu;
  const bool leadingBit = (bits.significand >> 63) != 0;
  // Infinities and NaNs have the all-ones exponent; a set exponent without the leading bit is no
  // valid number either.
  if (biasedExponent == 0x7FFFu || (biasedExponent != 0 && !leadingBit)) throw Overflow();
  int exponent = static_cast<int>(biasedExponent) - kExtendedBias;
  // Zero, denormals and everything below 2^-128 give zero, without a sign.
  if (biasedExponent == 0 || exponent < -128) return 0;

  // The top 40 bits, raised by one when the first dropped bit is set.
  std::uint64_t kept = (bits.significand >> 24) + ((bits.significand >> 23) & 1u);
  if (kept >> 40) {
    kept = std::uint64_t{1} << 39;
    ++exponent;
  }
  if (exponent + kReal48Bias > 255) throw Overflow();

  const std::uint64_t field = (kept & kFractionMask) | (static_cast<std::uint64_t>(bits.signAndExponent >> 15) << 39);
  return static_cast<std::uint64_t>(exponent + kReal48Bias) | field << 8;
}

}  // namespace mervant
