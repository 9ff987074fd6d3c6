// Scanning and mapping the characters of a text sixteen at a time. The text routines spend their
// time in runs of blanks and in per-character maps; GCC's vector extensions turn these into a
// handful of SSE2 instructions per block, and a scalar loop takes the last few characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mervant::scan {

using Block = unsigned char __attribute__((vector_size(16)));
using BlockMask = signed char __attribute__((vector_size(16)));  // -1 in a lane where a test holds
inline constexpr std::size_t kBlock = 16;

inline Block load(const unsigned char* p) noexcept {
  Block b;
  std::memcpy(&b, p, kBlock);
  return b;
}
inline void store(unsigned char* p, Block b) noexcept { std::memcpy(p, &b, kBlock); }
inline constexpr Block splat(unsigned char c) noexcept { return Block{} + c; }

inline bool all(BlockMask m) noexcept {
  std::uint64_t halves[2];
  std::memcpy(halves, &m, sizeof halves);
  return (halves[0] & halves[1]) == ~std::uint64_t{0};
}
inline bool any(BlockMask m) noexcept {
  std::uint64_t halves[2];
  std::memcpy(halves, &m, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// The lane tests, each for one block and for one character, with the same meaning.
struct Blanks {
  static BlockMask block(Block b) noexcept { return reinterpret_cast<BlockMask>(b == splat(' ')); }
  static bool one(unsigned char c) noexcept { return c == ' '; }
};
struct WhiteSpace {  // 9-13 and 32
  static BlockMask block(Block b) noexcept {
    return reinterpret_cast<BlockMask>((b == splat(' ')) | ((b - splat(9)) <= splat(4)));
  }
  static bool one(unsigned char c) noexcept { return c == ' ' || static_cast<unsigned char>(c - 9) <= 4; }
};

// How many of the n characters at s, from the front, pass the test.
template <class Test>
std::size_t leadingRun(const unsigned char* s, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i + kBlock <= n && all(Test::block(load(s + i)))) i += kBlock;
  while (i < n && Test::one(s[i])) ++i;
  return i;
}

// n less the characters at the end that pass the test.
template <class Test>
std::size_t withoutTrailingRun(const unsigned char* s, std::size_t n) noexcept {
  while (n >= kBlock && all(Test::block(load(s + n - kBlock)))) n -= kBlock;
  while (n > 0 && Test::one(s[n - 1])) --n;
  return n;
}

// The position (0-based) of the first of the n characters at s that passes the test; n if none.
template <class Test>
std::size_t firstMatch(const unsigned char* s, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i + kBlock <= n && !any(Test::block(load(s + i)))) i += kBlock;
  while (i < n && !Test::one(s[i])) ++i;
  return i;
}

// out[i] = Map::one(in[i]) for the n characters; Map::block does the same for sixteen.
template <class Map>
void mapBytes(const unsigned char* in, unsigned char* out, std::size_t n) noexcept {
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) store(out + i, Map::block(load(in + i)));
  for (; i < n; ++i) out[i] = Map::one(in[i]);
}

// The lanes of b where the mask is set take `yes`, the others keep b.
inline Block select(BlockMask mask, Block yes, Block b) noexcept {
  const Block m = reinterpret_cast<Block>(mask);
  return (yes & m) | (b & ~m);
}

// The letters of one case moved by 32 to the other: a-z to A-Z (`toUpper`) or A-Z to a-z, and
// `withUmlauts` also ä ö ü to Ä Ö Ü or back. Every other code stays.
template <bool toUpper, bool withUmlauts>
struct CaseMap {
  static constexpr unsigned char kFirst = toUpper ? 'a' : 'A';
  static constexpr unsigned char kA = toUpper ? 228 : 196, kO = toUpper ? 246 : 214, kU = toUpper ? 252 : 220;

  static Block block(Block b) noexcept {
    BlockMask moves = reinterpret_cast<BlockMask>((b - splat(kFirst)) <= splat(25));
    if constexpr (withUmlauts) moves |= reinterpret_cast<BlockMask>((b == splat(kA)) | (b == splat(kO)) | (b == splat(kU)));
    const Block shift = reinterpret_cast<Block>(moves) & splat(32);
    return toUpper ? b - shift : b + shift;
  }
  static unsigned char one(unsigned char c) noexcept {
    const bool moves = static_cast<unsigned char>(c - kFirst) <= 25 || (withUmlauts && (c == kA || c == kO || c == kU));
    return moves ? static_cast<unsigned char>(toUpper ? c - 32 : c + 32) : c;
  }
};
template <bool withUmlauts>
using Upper = CaseMap<true, withUmlauts>;
template <bool withUmlauts>
using Lower = CaseMap<false, withUmlauts>;

}  // namespace mervant::scan
