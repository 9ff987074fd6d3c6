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

  // The map's constants, each in every lane of a V (a vector of unsigned char, 16 or 32 lanes).
  template <class V>
  struct Lanes {
    V first, span, by, a, o, u;
  };
  template <class V>
  static constexpr Lanes<V> kLanes = {V{} + kFirst, V{} + 25, V{} + 32, V{} + kA, V{} + kO, V{} + kU};

  // b in place, with the constants k. Forced inline: built in the caller's function, for its
  // instruction set (else 32-byte blocks would be built for the baseline, many instructions each).
  template <class V>
  [[gnu::always_inline]] static void map(V& b, const Lanes<V>& k = kLanes<V>) noexcept {
    // A lane test gives a vector of signed char, 0 or -1 (all bits set).
    V moves = __builtin_bit_cast(V, static_cast<V>(b - k.first) <= k.span);
    if constexpr (kUmlauts) moves |= __builtin_bit_cast(V, (b == k.a) | (b == k.o) | (b == k.u));
    const V by = moves & k.by;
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
