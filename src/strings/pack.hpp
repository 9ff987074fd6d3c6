// Taking characters out of a text sixteen at a time: the packing of a block without some of its
// lanes, and the walk that hands a sink the blocks of a text with the lanes to take out marked.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "strings/scan.hpp"

namespace mervant::scan {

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
inline Block TakeMask(int step, unsigned removedBits) noexcept {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.take[step][removedBits & 0xFF])),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.take[step][removedBits >> 8 & 0xFF])));
}
inline Packed RemoveLanes(Block b, unsigned removedBits) noexcept {
  const unsigned low = removedBits & 0xFF, high = removedBits >> 8 & 0xFF;
  b = Select(TakeMask(0, removedBits), _mm_srli_si128(b, 1), b);
  b = Select(TakeMask(1, removedBits), _mm_srli_si128(b, 2), b);
  if ((kPack.far[low] | kPack.far[high]) != 0) b = Select(TakeMask(2, removedBits), _mm_srli_si128(b, 4), b);
  return {b, kPack.kept[low], kPack.kept[high]};
}

// The same packing as one byte shuffle, for processors that have one (SSSE3): the kept lanes of
// each half as lane numbers, from a table. It is not part of the x86-64 baseline, so only code
// built for it may run this (in a function marked target("ssse3"), where GCC makes the shuffle one
// pshufb): the SSSE3 variants of STRIP and NOSPACE.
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
// Forced inline: built in its SSSE3 caller, where the shuffle is one instruction.
[[gnu::always_inline]] inline Packed RemoveLanesByShuffle(Block b, unsigned removedBits) noexcept {
#if defined(__clang__)
  // Clang has no byte shuffle by lane numbers known only at run time but the target's own, which
  // baseline code may not name; built with it (the fuzz targets), this packs in steps.
  return RemoveLanes(b, removedBits);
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

// removeLanes or removeLanesByShuffle.
template <bool byShuffle>
inline Packed Pack(Block b, unsigned removedBits) noexcept {
  return byShuffle ? RemoveLanesByShuffle(b, removedBits) : RemoveLanes(b, removedBits);
}

// Writes the first `count` lanes of b at dst, where `room` bytes may be written: one store of
// sixteen when there is room for it (the lanes behind `count` are written over later), else as
// many of the `count` as there is room for.
inline void Put(unsigned char* dst, std::size_t room, Block b, std::size_t count) noexcept {
  StoreFirst(dst, b, room >= kBlock ? kBlock : count < room ? count : room);
}

// Writes a packed block in the same way: its halves as two stores of eight.
inline void Put(unsigned char* dst, std::size_t room, const Packed& p) noexcept {
  if (room >= kBlock) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), p.b);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + p.low), _mm_unpackhi_epi64(p.b, p.b));
    return;
  }
  StoreFirst(dst, p.b, p.low < room ? p.low : room);
  if (room > p.low) StoreFirst(dst + p.low, _mm_unpackhi_epi64(p.b, p.b), p.high < room - p.low ? p.high : room - p.low);
}

// A text read in blocks: whole blocks from chars, the last one as scan::WindowAt reads it.
struct Source {
  const unsigned char* chars;
  std::size_t readable;
  Window last(std::size_t i) const noexcept { return WindowAt(chars, i, readable); }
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
[[gnu::always_inline]] inline Sink KeepWithout(const Text& source, std::size_t first, std::size_t end, Sink sink) noexcept {
  const unsigned char* const chars = source.chars;
  std::size_t i = first;
  for (; i + kBlock <= end; i += kBlock) {
    const Block b = Load(chars + i);
    sink.keep(b, Lanes(Removed::block(b)));
  }
  if (i < end) {
    const Window w = source.last(i);
    const unsigned inRange = LaneBits(w.lane, w.lane + static_cast<unsigned>(end - i));
    sink.keepLast(w.b, Lanes(Removed::block(w.b)) | (~inRange & kAllLanes), inRange);
  }
  return sink;
}

// A sink that appends what is kept to a text of at most 255 characters.
struct Appender {
  unsigned char* out;  // the first character
  std::size_t kept = 0;

  void keep(Block b, unsigned removedBits) noexcept {
    if (removedBits == 0) {
      Store(out + kept, b);
      kept += kBlock;
    } else if (removedBits != kAllLanes) {
      const Packed p = RemoveLanes(b, removedBits);
      Put(out + kept, kBlock, p);
      kept += p.low + p.high;
    }
  }
  void keepLast(Block b, unsigned removedBits, unsigned) noexcept {
    const Packed p = RemoveLanes(b, removedBits);
    Put(out + kept, 255 - kept, p);
    kept += p.low + p.high;
  }
};

}  // namespace mervant::scan
