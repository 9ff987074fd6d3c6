// Scanning a text sixteen characters at a time with SSE2, the x86-64 baseline: the block
// primitives, the lane tests, and the scans for runs of blanks and white space at either end. A lane
// test gives a byte mask (0xFF where it holds) and _mm_movemask_epi8 one bit a lane; the last
// characters of a text are read as one block too, so that only a text shorter than a block is ever
// walked one character at a time.
//
// Reads never leave the text: the characters s[0..n) and its length byte s[-1] may always be
// read, and `readable` says how far a block may reach (s[readable - 1] is the last readable byte;
// 255 for a ShortString, the length for a caller's string).
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "core/word_bytes.hpp"

namespace mervant::scan {

using Block = __m128i;
inline constexpr std::size_t kBlock = 16;
inline constexpr unsigned kAllLanes = 0xFFFF;

inline Block Load(const unsigned char* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(unsigned char* p, Block b) noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), b); }
inline Block Splat(unsigned char c) noexcept { return _mm_set1_epi8(static_cast<char>(c)); }
// One bit a lane, set where the lane of the test is 0xFF.
inline unsigned Lanes(Block test) noexcept { return static_cast<unsigned>(_mm_movemask_epi8(test)); }
inline Block Equal(Block b, unsigned char c) noexcept { return _mm_cmpeq_epi8(b, Splat(c)); }
// Lanes with lo <= c <= hi (unsigned): c - lo, saturated down by hi - lo, is zero.
inline Block InRange(Block b, unsigned char lo, unsigned char hi) noexcept {
  return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(b, Splat(lo)), Splat(static_cast<unsigned char>(hi - lo))),
                        _mm_setzero_si128());
}
// The first `count` (0-16) bytes at p as a block, zeros in the lanes above, reading nothing
// beyond p[count - 1]; and the first `count` lanes of b stored at p, nothing beyond them. Both go
// through registers only, so that they do not wait on stores still on their way to memory.
inline Block LoadFirst(const unsigned char* p, std::size_t count) noexcept {
  if (count >= kBlock) return Load(p);
  const WordPair word = LoadLowBytes(p, count);
  return _mm_set_epi64x(static_cast<long long>(word.high), static_cast<long long>(word.low));
}
// The low eight lanes of b as a word (two 32-bit moves where there are no 64-bit registers).
inline std::uint64_t LowWord(Block b) noexcept {
#if defined(__x86_64__)
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(b));
#else
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(b)) |
         static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(b, 4)))) << 32;
#endif
}
inline void StoreFirst(unsigned char* p, Block b, std::size_t count) noexcept {
  if (count >= kBlock) {
    Store(p, b);
    return;
  }
  StoreLowBytes(p, {LowWord(b), LowWord(_mm_unpackhi_epi64(b, b))}, count);
}
// `yes` in the lanes of the mask, b in the others.
inline Block Select(Block mask, Block yes, Block b) noexcept {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, b));
}
inline unsigned LowestLane(unsigned bits) noexcept { return static_cast<unsigned>(__builtin_ctz(bits)); }
inline unsigned HighestLane(unsigned bits) noexcept { return 31u - static_cast<unsigned>(__builtin_clz(bits)); }

// The lane tests. `block` is exact; `quick` holds on a subset of it and costs one instruction, for
// the long runs of blanks that fixed-width fields are padded with.
struct Blanks {
  static Block block(Block b) noexcept { return Equal(b, ' '); }
  static Block quick(Block b) noexcept { return Equal(b, ' '); }
  static bool one(unsigned char c) noexcept { return c == ' '; }
};
struct WhiteSpace {  // 9-13 and 32
  static Block block(Block b) noexcept { return _mm_or_si128(Equal(b, ' '), InRange(b, 9, 13)); }
  static Block quick(Block b) noexcept { return Equal(b, ' '); }
  static bool one(unsigned char c) noexcept { return c == ' ' || static_cast<unsigned char>(c - 9) <= 4; }
};
struct Tabs {
  static Block block(Block b) noexcept { return Equal(b, '\t'); }
};

// The sixteen bytes a block of the characters from s[i] is read from: s + i itself while that
// leaves sixteen readable bytes, else the last sixteen readable ones, ending at s[readable - 1]
// (readable >= 15, so they start at the length byte at the earliest). `lane` is where s[i] is.
struct Window {
  Block b;
  unsigned lane;
};
inline Window WindowAt(const unsigned char* s, std::size_t i, std::size_t readable) noexcept {
  if (i + kBlock <= readable) return {Load(s + i), 0};
  return {Load(s + readable - kBlock), static_cast<unsigned>(i + kBlock - readable)};
}

// Whether the quick test holds on all of the 64 characters at p; the lanes of `pass` in the first
// block count as passing.
template <class Test>
inline bool QuickRun(const unsigned char* p, Block pass = _mm_setzero_si128()) noexcept {
  const Block all = _mm_and_si128(_mm_and_si128(_mm_or_si128(Test::quick(Load(p)), pass), Test::quick(Load(p + 16))),
                                  _mm_and_si128(Test::quick(Load(p + 32)), Test::quick(Load(p + 48))));
  return Lanes(all) == kAllLanes;
}

// The position of the first of s[0..n) that fails the test; n if all pass. The blocks are read
// from the length byte s[-1] on, sixteen bytes apart, as a copy of the text into the caller's
// buffer has stored them: a read that falls across two such stores waits until both have reached
// the cache, while one within a store takes its bytes straight from it. Runs that pass the quick
// test go 64 bytes at a time, the last 64 read as one group however they fall. Forced inline (and
// withoutTrailingRun too): the fields' and SPDEL's entry points take their scan into themselves.
template <class Test>
[[gnu::always_inline]] inline std::size_t LeadingRun(const unsigned char* s, std::size_t n) noexcept {
  if (n == 0 || !Test::one(s[0])) return 0;  // most texts: no run at all
  if (n + 1 < kBlock) {
    std::size_t i = 1;
    while (i < n && Test::one(s[i])) ++i;
    return i;
  }
  const unsigned char* const p = s - 1;  // p[i] is s[i - 1]; the length byte p[0] counts as passing
  const std::size_t m = n + 1;
  std::size_t i = 0;
  if (m >= 4 * kBlock && QuickRun<Test>(p, _mm_cvtsi32_si128(0xFF))) {
    i = 4 * kBlock;
    while (i + 4 * kBlock <= m && QuickRun<Test>(p + i)) i += 4 * kBlock;
    if (i + 4 * kBlock > m && QuickRun<Test>(p + m - 4 * kBlock)) return n;
  }
  for (; i + kBlock <= m; i += kBlock) {
    const unsigned failing = ~Lanes(Test::block(Load(p + i))) & (i == 0 ? kAllLanes - 1 : kAllLanes);
    if (failing != 0) return i + LowestLane(failing) - 1;
  }
  if (i == m) return n;
  // The last bytes, at the top of the last sixteen (i > 0 here, since m >= 16).
  const unsigned failing = (~Lanes(Test::block(Load(p + m - kBlock))) & kAllLanes) >> (kBlock - (m - i));
  return failing != 0 ? i + LowestLane(failing) - 1 : n;
}

// How many of the n characters at s, in whole groups of four blocks, are blanks: the rest of a
// run of blanks, skipped at the speed of a copy.
inline std::size_t BlankRun(const unsigned char* s, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i + 4 * kBlock <= n && QuickRun<Blanks>(s + i)) i += 4 * kBlock;
  return i;
}

// n less the characters at the end of s[first..n) that pass the test: the scan from the back
// stops at `first`. As leadingRun, backwards.
template <class Test>
[[gnu::always_inline]] inline std::size_t WithoutTrailingRun(const unsigned char* s, std::size_t n, std::size_t first = 0) noexcept {
  if (n > first && !Test::one(s[n - 1])) return n;  // most texts: no run at all
  std::size_t end = n;
  while (end >= first + 4 * kBlock && QuickRun<Test>(s + end - 4 * kBlock)) end -= 4 * kBlock;
  if (end != n && end < first + 4 * kBlock && n >= first + 4 * kBlock && QuickRun<Test>(s + first)) return first;
  for (; end >= first + kBlock; end -= kBlock) {
    const unsigned failing = ~Lanes(Test::block(Load(s + end - kBlock))) & kAllLanes;
    if (failing != 0) return end - kBlock + HighestLane(failing) + 1;
  }
  if (end == first) return end;
  if (end + 1 >= kBlock) {  // lanes below `first` are not looked at
    const unsigned failing = ~Lanes(Test::block(Load(s + end - kBlock))) & (kAllLanes << (first + kBlock - end)) & kAllLanes;
    return failing != 0 ? end - kBlock + HighestLane(failing) + 1 : first;
  }
  while (end > first && Test::one(s[end - 1])) --end;
  return end;
}

// The position of the first c in s[from..n); n if none.
inline std::size_t FindByte(unsigned char c, const unsigned char* s, std::size_t from, std::size_t n,
                        std::size_t readable) noexcept {
  for (std::size_t i = from; i < n; i += kBlock) {
    const Window w = WindowAt(s, i, readable);
    const unsigned hits = Lanes(Equal(w.b, c)) >> w.lane;
    if (hits != 0) {
      const std::size_t at = i + LowestLane(hits);
      return at < n ? at : n;
    }
  }
  return n;
}

// One byte a lane from one bit a lane: 0xFF where the bit is set, the inverse of Lanes().
inline Block LaneMask(unsigned bits) noexcept {
  const Block x = _mm_cvtsi32_si128(static_cast<int>(bits));
  const Block pairs = _mm_unpacklo_epi8(x, x);                                     // lo lo hi hi
  const Block spread = _mm_shuffle_epi32(_mm_unpacklo_epi16(pairs, pairs), 0x50);  // lo x8, hi x8
  const Block bit = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  return _mm_cmpeq_epi8(_mm_and_si128(spread, bit), bit);
}
// The lanes from `first` up to (not including) `end`, as bits; 0 <= first <= end <= 16.
inline unsigned LaneBits(unsigned first, unsigned end) noexcept { return ((1u << end) - 1) & ~((1u << first) - 1); }

}  // namespace mervant::scan
