// Scanning, packing and mapping the characters of a text sixteen at a time with SSE2, the x86-64
// baseline. A lane test gives a byte mask (0xFF where it holds) and _mm_movemask_epi8 one bit a
// lane; the last characters of a text are read as one block too, so that only a text shorter than
// a block is ever walked one character at a time.
//
// Reads never leave the text: the characters s[0..n) and its length byte s[-1] may always be
// read, and `readable` says how far a block may reach (s[readable - 1] is the last readable byte;
// 255 for a ShortString, the length for a caller's string).
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/word_bytes.hpp"
#include "mervant/shortstring.hpp"

namespace mervant::scan {

using Block = __m128i;
inline constexpr std::size_t kBlock = 16;
inline constexpr unsigned kAllLanes = 0xFFFF;

inline Block load(const unsigned char* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(unsigned char* p, Block b) noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), b); }
inline Block splat(unsigned char c) noexcept { return _mm_set1_epi8(static_cast<char>(c)); }
// One bit a lane, set where the lane of the test is 0xFF.
inline unsigned lanes(Block test) noexcept { return static_cast<unsigned>(_mm_movemask_epi8(test)); }
inline Block equal(Block b, unsigned char c) noexcept { return _mm_cmpeq_epi8(b, splat(c)); }
// Lanes with lo <= c <= hi (unsigned): c - lo, saturated down by hi - lo, is zero.
inline Block inRange(Block b, unsigned char lo, unsigned char hi) noexcept {
  return _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(b, splat(lo)), splat(static_cast<unsigned char>(hi - lo))),
                        _mm_setzero_si128());
}
// The first `count` (0-16) bytes at p as a block, zeros in the lanes above, reading nothing
// beyond p[count - 1]; and the first `count` lanes of b stored at p, nothing beyond them. Both go
// through registers only, so that they do not wait on stores still on their way to memory.
inline Block loadFirst(const unsigned char* p, std::size_t count) noexcept {
  if (count >= kBlock) return load(p);
  const Uint128 word = LoadLowBytes(p, count);
  return _mm_set_epi64x(static_cast<long long>(word >> 64), static_cast<long long>(static_cast<std::uint64_t>(word)));
}
inline void storeFirst(unsigned char* p, Block b, std::size_t count) noexcept {
  if (count >= kBlock) {
    store(p, b);
    return;
  }
#if defined(__x86_64__)
  const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(b));
  const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(b, b)));
#else  // i386 moves no 64-bit word out of a vector register but through memory
  std::uint64_t low, high;
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&low), b);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(&high), _mm_unpackhi_epi64(b, b));
#endif
  StoreLowBytes(p, static_cast<Uint128>(high) << 64 | low, count);
}
// `yes` in the lanes of the mask, b in the others.
inline Block select(Block mask, Block yes, Block b) noexcept {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, b));
}
inline unsigned lowestLane(unsigned bits) noexcept { return static_cast<unsigned>(__builtin_ctz(bits)); }
inline unsigned highestLane(unsigned bits) noexcept { return 31u - static_cast<unsigned>(__builtin_clz(bits)); }

// n bytes from src to dst, which do not overlap, without touching a byte beyond them. Short runs
// are moved inline, sixteen bytes at a time up to 191 (measured: below that the call costs more
// than the wider moves of libc's memcpy save); from there on libc's memcpy, which moves 32 bytes
// an instruction, called with a length the compiler cannot bound, since for a length it knows to
// be below 256 it would expand the copy as `rep movsq` instead, which is several times slower.
inline constexpr std::size_t kLibcCopyFrom = 12 * kBlock;

// The inline copy, for any n; below kLibcCopyFrom it is the faster one.
[[gnu::always_inline]] inline void copyBytesInline(unsigned char* dst, const unsigned char* src, std::size_t n) noexcept {
  if (n < kBlock) {
    detail::copyTextBytes(dst, src, n);
  } else {
    for (std::size_t i = 0; i + kBlock < n; i += kBlock) store(dst + i, load(src + i));
    store(dst + n - kBlock, load(src + n - kBlock));
  }
}
[[gnu::always_inline]] inline void copyBytes(unsigned char* dst, const unsigned char* src, std::size_t n) noexcept {
  if (n < kLibcCopyFrom) {
    copyBytesInline(dst, src, n);
  } else {
    asm("" : "+r"(n));
    std::memcpy(dst, src, n);
  }
}

// The same copy in blocks that end at the end of the n bytes, for bytes that a caller has just
// copied into its buffer: a copy stores its last bytes in blocks that end where it ends, and a
// read that falls within one store takes its bytes from it at once, where one across two waits
// until both have reached memory. With kWide, 32 bytes a step while they last: in code built for
// AVX2 one instruction each way, which is how libc's memcpy stores them there; elsewhere two.
template <bool kWide = false>
[[gnu::always_inline]] inline void copyBytesFromTheEnd(unsigned char* dst, const unsigned char* src, std::size_t n) noexcept {
  if (n < kBlock) {
    detail::copyTextBytes(dst, src, n);
    return;
  }
  std::size_t i = n;
  if constexpr (kWide) {
    using Wide = unsigned char __attribute__((vector_size(2 * kBlock)));
    for (; i >= 2 * kBlock; i -= 2 * kBlock) {
      Wide w;
      std::memcpy(&w, src + i - 2 * kBlock, sizeof w);
      std::memcpy(dst + i - 2 * kBlock, &w, sizeof w);
    }
  }
  for (; i >= kBlock; i -= kBlock) store(dst + i - kBlock, load(src + i - kBlock));
  if (i != 0) store(dst, load(src));
}

// n copies of c at dst, in the same way, libc's memset from kLibcFillFrom bytes on; nothing at all
// for n == 0, which the fields often ask for.
inline constexpr std::size_t kLibcFillFrom = 4 * kBlock;

// The inline fill of fewer than kLibcFillFrom bytes, block by block (GCC would make a loop a call
// of memset).
[[gnu::always_inline]] inline void fillFewBytes(unsigned char* dst, unsigned char c, std::size_t n) noexcept {
  if (n == 0) {
    return;
  } else if (n >= kBlock) {
    store(dst, splat(c));
    if (n > 2 * kBlock) store(dst + kBlock, splat(c));
    if (n > 3 * kBlock) store(dst + 2 * kBlock, splat(c));
    store(dst + n - kBlock, splat(c));
  } else if (n >= 8) {
    const std::uint64_t word = 0x0101010101010101u * c;
    std::memcpy(dst, &word, 8);
    std::memcpy(dst + n - 8, &word, 8);
  } else if (n >= 4) {
    const std::uint32_t word = 0x01010101u * c;
    std::memcpy(dst, &word, 4);
    std::memcpy(dst + n - 4, &word, 4);
  } else {
    dst[0] = dst[n / 2] = dst[n - 1] = c;
  }
}
[[gnu::always_inline]] inline void fillBytes(unsigned char* dst, unsigned char c, std::size_t n) noexcept {
  if (n >= kLibcFillFrom) {
    asm("" : "+r"(n));
    std::memset(dst, c, n);
  } else {
    fillFewBytes(dst, c, n);
  }
}

// A field's copy of n bytes from src to copyTo and fill of m copies of c at fillAt, in places
// that do not overlap. Whichever may call libc goes last, so that the call is the caller's last
// step, a jump that needs no saved registers. (In a field of at most 255 characters only one of
// them can be that long; for a longer one the inline copy is only slower.)
[[gnu::always_inline]] inline void copyAndFill(unsigned char* copyTo, const unsigned char* src, std::size_t n,
                                               unsigned char* fillAt, unsigned char c, std::size_t m) noexcept {
  if (m < kLibcFillFrom) {
    fillFewBytes(fillAt, c, m);
    copyBytes(copyTo, src, n);
  } else {
    copyBytesInline(copyTo, src, n);
    fillBytes(fillAt, c, m);
  }
}

// The lane tests. `block` is exact; `quick` holds on a subset of it and costs one instruction, for
// the long runs of blanks that fixed-width fields are padded with.
struct Blanks {
  static Block block(Block b) noexcept { return equal(b, ' '); }
  static Block quick(Block b) noexcept { return equal(b, ' '); }
  static bool one(unsigned char c) noexcept { return c == ' '; }
};
struct WhiteSpace {  // 9-13 and 32
  static Block block(Block b) noexcept { return _mm_or_si128(equal(b, ' '), inRange(b, 9, 13)); }
  static Block quick(Block b) noexcept { return equal(b, ' '); }
  static bool one(unsigned char c) noexcept { return c == ' ' || static_cast<unsigned char>(c - 9) <= 4; }
};
struct Tabs {
  static Block block(Block b) noexcept { return equal(b, '\t'); }
};

// The sixteen bytes a block of the characters from s[i] is read from: s + i itself while that
// leaves sixteen readable bytes, else the last sixteen readable ones, ending at s[readable - 1]
// (readable >= 15, so they start at the length byte at the earliest). `lane` is where s[i] is.
struct Window {
  Block b;
  unsigned lane;
};
inline Window window(const unsigned char* s, std::size_t i, std::size_t readable) noexcept {
  if (i + kBlock <= readable) return {load(s + i), 0};
  return {load(s + readable - kBlock), static_cast<unsigned>(i + kBlock - readable)};
}

// Whether the quick test holds on all of the 64 characters at p; the lanes of `pass` in the first
// block count as passing.
template <class Test>
inline bool quickRun(const unsigned char* p, Block pass = _mm_setzero_si128()) noexcept {
  const Block all = _mm_and_si128(_mm_and_si128(_mm_or_si128(Test::quick(load(p)), pass), Test::quick(load(p + 16))),
                                  _mm_and_si128(Test::quick(load(p + 32)), Test::quick(load(p + 48))));
  return lanes(all) == kAllLanes;
}

// The position of the first of s[0..n) that fails the test; n if all pass. The blocks are read
// from the length byte s[-1] on, sixteen bytes apart, as a copy of the text into the caller's
// buffer has stored them: a read that falls across two such stores waits until both have reached
// the cache, while one within a store takes its bytes straight from it. Runs that pass the quick
// test go 64 bytes at a time, the last 64 read as one group however they fall.
template <class Test>
[[gnu::always_inline]] inline std::size_t leadingRun(const unsigned char* s, std::size_t n) noexcept {
  if (n == 0 || !Test::one(s[0])) return 0;  // most texts: no run at all
  if (n + 1 < kBlock) {
    std::size_t i = 1;
    while (i < n && Test::one(s[i])) ++i;
    return i;
  }
  const unsigned char* const p = s - 1;  // p[i] is s[i - 1]; the length byte p[0] counts as passing
  const std::size_t m = n + 1;
  std::size_t i = 0;
  if (m >= 4 * kBlock && quickRun<Test>(p, _mm_cvtsi32_si128(0xFF))) {
    i = 4 * kBlock;
    while (i + 4 * kBlock <= m && quickRun<Test>(p + i)) i += 4 * kBlock;
    if (i + 4 * kBlock > m && quickRun<Test>(p + m - 4 * kBlock)) return n;
  }
  for (; i + kBlock <= m; i += kBlock) {
    const unsigned failing = ~lanes(Test::block(load(p + i))) & (i == 0 ? kAllLanes - 1 : kAllLanes);
    if (failing != 0) return i + lowestLane(failing) - 1;
  }
  if (i == m) return n;
  // The last bytes, at the top of the last sixteen (i > 0 here, since m >= 16).
  const unsigned failing = (~lanes(Test::block(load(p + m - kBlock))) & kAllLanes) >> (kBlock - (m - i));
  return failing != 0 ? i + lowestLane(failing) - 1 : n;
}

// How many of the n characters at s, in whole groups of four blocks, are blanks: the rest of a
// run of blanks, skipped at the speed of a copy.
inline std::size_t blankRun(const unsigned char* s, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i + 4 * kBlock <= n && quickRun<Blanks>(s + i)) i += 4 * kBlock;
  return i;
}

// n less the characters at the end of s[first..n) that pass the test: the scan from the back
// stops at `first`. As leadingRun, backwards.
template <class Test>
[[gnu::always_inline]] inline std::size_t withoutTrailingRun(const unsigned char* s, std::size_t n, std::size_t first = 0) noexcept {
  if (n > first && !Test::one(s[n - 1])) return n;  // most texts: no run at all
  std::size_t end = n;
  while (end >= first + 4 * kBlock && quickRun<Test>(s + end - 4 * kBlock)) end -= 4 * kBlock;
  if (end != n && end < first + 4 * kBlock && n >= first + 4 * kBlock && quickRun<Test>(s + first)) return first;
  for (; end >= first + kBlock; end -= kBlock) {
    const unsigned failing = ~lanes(Test::block(load(s + end - kBlock))) & kAllLanes;
    if (failing != 0) return end - kBlock + highestLane(failing) + 1;
  }
  if (end == first) return end;
  if (end + 1 >= kBlock) {  // lanes below `first` are not looked at
    const unsigned failing = ~lanes(Test::block(load(s + end - kBlock))) & (kAllLanes << (first + kBlock - end)) & kAllLanes;
    return failing != 0 ? end - kBlock + highestLane(failing) + 1 : first;
  }
  while (end > first && Test::one(s[end - 1])) --end;
  return end;
}

// The position of the first c in s[from..n); n if none.
inline std::size_t find(unsigned char c, const unsigned char* s, std::size_t from, std::size_t n,
                        std::size_t readable) noexcept {
  for (std::size_t i = from; i < n; i += kBlock) {
    const Window w = window(s, i, readable);
    const unsigned hits = lanes(equal(w.b, c)) >> w.lane;
    if (hits != 0) {
      const std::size_t at = i + lowestLane(hits);
      return at < n ? at : n;
    }
  }
  return n;
}

// One byte a lane from one bit a lane: 0xFF where the bit is set, the inverse of lanes().
inline Block laneMask(unsigned bits) noexcept {
  const Block x = _mm_cvtsi32_si128(static_cast<int>(bits));
  const Block pairs = _mm_unpacklo_epi8(x, x);                                     // lo lo hi hi
  const Block spread = _mm_shuffle_epi32(_mm_unpacklo_epi16(pairs, pairs), 0x50);  // lo x8, hi x8
  const Block bit = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  return _mm_cmpeq_epi8(_mm_and_si128(spread, bit), bit);
}
// The lanes from `first` up to (not including) `end`, as bits; 0 <= first <= end <= 16.
inline unsigned laneBits(unsigned first, unsigned end) noexcept { return ((1u << end) - 1) & ~((1u << first) - 1); }

// Taking lanes out of a block and moving the others down, in order, each half of eight lanes on
// its own: a kept lane moves down by the count of removed lanes below it in its half, in steps of
// 1, 2 and 4 lanes. For each set of removed lanes of a half, a table holds which lanes take the
// lane 1, 2 or 4 above them at each step; moving lanes never overtake one another, so nothing kept
// is overwritten. A half never takes from the other, so a block is packed in three steps.
struct PackTables {
  std::uint8_t take[3][256][8];  // 0xFF: the lane takes the one `1 << step` above it
  std::uint8_t kept[256];
  std::uint8_t far[256];  // 1: some kept lane moves by four or more (most halves need two steps)
};
inline constexpr PackTables kPack = [] {
  PackTables t{};
  for (unsigned removed = 0; removed < 256; ++removed) {
    int position[8] = {}, shift[8] = {};
    bool isKept[8] = {};
    int below = 0;
    for (int lane = 0; lane < 8; ++lane) {
      isKept[lane] = (removed >> lane & 1) == 0;
      if (!isKept[lane]) ++below;
      position[lane] = lane;
      shift[lane] = below;
    }
    t.kept[removed] = static_cast<std::uint8_t>(8 - below);
    for (int step = 0; step < 3; ++step) {
      for (int lane = 0; lane < 8; ++lane) {
        if (isKept[lane] && (shift[lane] >> step & 1) != 0) {
          position[lane] -= 1 << step;
          t.take[step][removed][position[lane]] = 0xFF;
          if (step == 2) t.far[removed] = 1;
        }
      }
    }
  }
  return t;
}();

// A packed block: the kept lanes of the lower half from lane 0, those of the upper half from lane 8.
struct Packed {
  Block b;
  unsigned low, high;  // how many of each
};
inline Block takeMask(int step, unsigned removedBits) noexcept {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.take[step][removedBits & 0xFF])),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.take[step][removedBits >> 8 & 0xFF])));
}
inline Packed removeLanes(Block b, unsigned removedBits) noexcept {
  const unsigned low = removedBits & 0xFF, high = removedBits >> 8 & 0xFF;
  b = select(takeMask(0, removedBits), _mm_srli_si128(b, 1), b);
  b = select(takeMask(1, removedBits), _mm_srli_si128(b, 2), b);
  if ((kPack.far[low] | kPack.far[high]) != 0) b = select(takeMask(2, removedBits), _mm_srli_si128(b, 4), b);
  return {b, kPack.kept[low], kPack.kept[high]};
}

// The same packing as one byte shuffle, for processors that have one (SSSE3): the kept lanes of
// each half as lane numbers, from a table. It is not part of the x86-64 baseline, so only code
// built for it may run this (in a function marked target("ssse3"), where GCC makes the shuffle one
// pshufb), and only where HasByteShuffle() says so.
struct ShuffleTables {
  std::uint8_t from[256][8];  // for each set of removed lanes of a half, where its kept lanes come from
};
inline constexpr ShuffleTables kShuffle = [] {
  ShuffleTables t{};
  for (unsigned removed = 0; removed < 256; ++removed) {
    int to = 0;
    for (int lane = 0; lane < 8; ++lane) {
      if ((removed >> lane & 1) == 0) t.from[removed][to++] = static_cast<std::uint8_t>(lane);
    }
  }
  return t;
}();
inline Packed removeLanesByShuffle(Block b, unsigned removedBits) noexcept {
#if defined(__clang__)
  // Clang has no byte shuffle by lane numbers known only at run time but the target's own, which
  // baseline code may not name; built with it (the fuzz targets), this packs in steps.
  return removeLanes(b, removedBits);
#else
  using Bytes = unsigned char __attribute__((vector_size(16)));
  const unsigned low = removedBits & 0xFF, high = removedBits >> 8 & 0xFF;
  const Block from = _mm_add_epi8(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kShuffle.from[low])),
                                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kShuffle.from[high]))),
                                  _mm_set_epi64x(0x0808080808080808, 0));  // the upper half's lanes are 8-15
  const Bytes packed = __builtin_shuffle(std::bit_cast<Bytes>(b), std::bit_cast<Bytes>(from));
  return {std::bit_cast<Block>(packed), kPack.kept[low], kPack.kept[high]};
#endif
}
inline bool HasByteShuffle() noexcept { return __builtin_cpu_supports("ssse3"); }

// removeLanes or removeLanesByShuffle.
template <bool byShuffle>
inline Packed pack(Block b, unsigned removedBits) noexcept {
  return byShuffle ? removeLanesByShuffle(b, removedBits) : removeLanes(b, removedBits);
}

// Writes the first `count` lanes of b at dst, where `room` bytes may be written: one store of
// sixteen when there is room for it (the lanes behind `count` are written over later), else as
// many of the `count` as there is room for.
inline void put(unsigned char* dst, std::size_t room, Block b, std::size_t count) noexcept {
  storeFirst(dst, b, room >= kBlock ? kBlock : count < room ? count : room);
}

// Writes a packed block in the same way: its halves as two stores of eight.
inline void put(unsigned char* dst, std::size_t room, const Packed& p) noexcept {
  if (room >= kBlock) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), p.b);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + p.low), _mm_unpackhi_epi64(p.b, p.b));
    return;
  }
  storeFirst(dst, p.b, p.low < room ? p.low : room);
  if (room > p.low) storeFirst(dst + p.low, _mm_unpackhi_epi64(p.b, p.b), p.high < room - p.low ? p.high : room - p.low);
}

// A text read in blocks: whole blocks from chars, the last one as scan::window reads it.
struct Source {
  const unsigned char* chars;
  std::size_t readable;
  Window last(std::size_t i) const noexcept { return window(chars, i, readable); }
};

// Hands a sink the blocks of the characters [first, end) of a source, with the lanes that fail
// the test `Removed` marked removed: sink.keep(block, removed lanes) for the whole blocks, then
// sink.keepLast(block, removed lanes, lanes in range) for the last, partial one (lanes outside
// [first, end) marked removed too); returns the sink. Whatever is kept from a whole block lands no
// further on than the block was read, so a sink may store all sixteen lanes of it unchecked. The
// sink travels by value and the function is inlined, so that what it counts stays in a register:
// stores of characters may alias anything in memory, and would make the compiler read it again
// after each of them.
template <class Removed, class Text, class Sink>
[[gnu::always_inline]] inline Sink keepWithout(const Text& source, std::size_t first, std::size_t end, Sink sink) noexcept {
  const unsigned char* const chars = source.chars;
  std::size_t i = first;
  for (; i + kBlock <= end; i += kBlock) {
    const Block b = load(chars + i);
    sink.keep(b, lanes(Removed::block(b)));
  }
  if (i < end) {
    const Window w = source.last(i);
    const unsigned inRange = laneBits(w.lane, w.lane + static_cast<unsigned>(end - i));
    sink.keepLast(w.b, lanes(Removed::block(w.b)) | (~inRange & kAllLanes), inRange);
  }
  return sink;
}

// A sink that appends what is kept to a text of at most 255 characters.
struct Appender {
  unsigned char* out;  // the first character
  std::size_t kept = 0;

  void keep(Block b, unsigned removedBits) noexcept {
    if (removedBits == 0) {
      store(out + kept, b);
      kept += kBlock;
    } else if (removedBits != kAllLanes) {
      const Packed p = removeLanes(b, removedBits);
      put(out + kept, kBlock, p);
      kept += p.low + p.high;
    }
  }
  void keepLast(Block b, unsigned removedBits, unsigned) noexcept {
    const Packed p = removeLanes(b, removedBits);
    put(out + kept, 255 - kept, p);
    kept += p.low + p.high;
  }
};

// The letters of one case moved by 32 to the other: a-z to A-Z (`toUpper`) or A-Z to a-z, and
// `withUmlauts` also ä ö ü to Ä Ö Ü or back. Every other code stays.
template <bool toUpper, bool withUmlauts>
struct CaseMap {
  static constexpr unsigned char kFirst = toUpper ? 'a' : 'A';
  static constexpr unsigned char kA = toUpper ? 228 : 196, kO = toUpper ? 246 : 214, kU = toUpper ? 252 : 220;

  static Block block(Block b) noexcept {
    Block moves = inRange(b, kFirst, kFirst + 25);
    if constexpr (withUmlauts) moves = _mm_or_si128(moves, _mm_or_si128(equal(b, kA), _mm_or_si128(equal(b, kO), equal(b, kU))));
    const Block shift = _mm_and_si128(moves, splat(32));
    return toUpper ? _mm_sub_epi8(b, shift) : _mm_add_epi8(b, shift);
  }
};
template <bool withUmlauts>
using Upper = CaseMap<true, withUmlauts>;
template <bool withUmlauts>
using Lower = CaseMap<false, withUmlauts>;

}  // namespace mervant::scan
