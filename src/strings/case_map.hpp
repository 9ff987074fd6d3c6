// The letters of one case moved by 32 to the other, a block of any width at a time: a-z to A-Z
// (kToUpper) or A-Z to a-z, and with kUmlauts also ä ö ü to Ä Ö Ü or back. Every other code
// stays. Written once on GCC's vector types, so that the same map serves the 16-byte blocks of the
// baseline and the 32-byte blocks of the AVX2 variants.
#pragma once

#include <emmintrin.h>

#include <bit>

namespace mervant {

template <bool kToUpper, bool kUmlauts>
struct CaseMap {
  static constexpr unsigned char kFirst = kToUpper ? 'a' : 'A';
  static constexpr unsigned char kA = kToUpper ? 228 : 196, kO = kToUpper ? 246 : 214, kU = kToUpper ? 252 : 220;

  // b in place; V is a vector of unsigned char (16 or 32 lanes).
  template <class V>
  static void map(V& b) noexcept {
    // A lane test gives a vector of signed char, 0 or -1 (all bits set).
    V moves = __builtin_bit_cast(V, static_cast<V>(b - kFirst) <= 25);
    if constexpr (kUmlauts) moves |= __builtin_bit_cast(V, (b == kA) | (b == kO) | (b == kU));
    const V by = moves & 32;
    b = kToUpper ? b - by : b + by;
  }
  // On the SSE2 blocks of the scans.
  static __m128i block(__m128i b) noexcept {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    Bytes bytes = std::bit_cast<Bytes>(b);
    map(bytes);
    return std::bit_cast<__m128i>(bytes);
  }
};
template <bool kUmlauts>
using Upper = CaseMap<true, kUmlauts>;
template <bool kUmlauts>
using Lower = CaseMap<false, kUmlauts>;

}  // namespace mervant
