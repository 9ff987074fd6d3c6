// Case conversion and quote-aware conversion, sixteen characters at a time. The blocks are those
// of the text's bytes, length byte first (block j holds the characters 16j - 1 to 16j + 14), read
// where the text lies and no further than its last character: the last block, when shorter, is
// read and written lane by lane through registers. The length is set at the end. UPSTR and DOWNSTR
// also come in a variant for processors with AVX2, 32 characters at a time.
#include <immintrin.h>

#include <bit>
#include <new>

#include "mervant/strings.hpp"
#include "strings/case.hpp"
#include "strings/case_map.hpp"
#include "strings/pack.hpp"
#include "strings/scan.hpp"
#include "strings/variants.hpp"

namespace mervant {
namespace {

using scan::Block;
using scan::kBlock;

constexpr unsigned char kSharpS = 223;
constexpr std::size_t kBytes = ShortString::kMaxLength + 1;
const Block kLengthByte = _mm_setr_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

// Hands step(j, block j, its bytes) the blocks of a text, the whole ones read as they are (their
// byte count a constant there, so that a store of them is one instruction), the last, shorter one
// lane by lane with zeros behind it. A step that returns false ends the walk.
// Forced inline: its step then works with its caller's constants (the quotation scan's mode).
template <class Step>
[[gnu::always_inline]] inline void ForEachBlock(TextView text, Step step, std::size_t from = 0) noexcept {
  const std::size_t bytes = text.length() + 1u, whole = bytes / kBlock, rest = bytes % kBlock;
  for (std::size_t j = from; j < whole; ++j) {
    if (!step(j, scan::Load(text.data() + kBlock * j), kBlock)) return;
  }
  if (rest != 0) step(whole, scan::LoadFirst(text.data() + kBlock * whole, rest), rest);
}

// The lanes of block j that hold characters of a text of n characters (not the length byte).
unsigned CharacterLanes(std::size_t j, std::size_t n) noexcept {
  unsigned lanes = j == 0 ? scan::kAllLanes - 1 : scan::kAllLanes;
  const std::size_t end = n + 1 - kBlock * j;  // bytes of the text from the block's start on
  if (end < kBlock) lanes &= (1u << end) - 1;
  return lanes;
}

// The bytes of UPSTR's result from `at` on that are certain to be part of it: at least `following`
// more follow, and none beyond the 255th character.
std::size_t Room(std::size_t at, std::size_t following) noexcept {
  return following < kBytes - at ? following : kBytes - at;
}

// Each block mapped on its own, into a result of the same length.
template <class Map>
inline ShortString MapBlocks(TextView text, Map map) noexcept {
  ShortString result;
  ForEachBlock(text, [&](std::size_t j, Block b, std::size_t count) {
    scan::StoreFirst(result.data() + kBlock * j, map(b), count);
    return true;
  });
  result.setLength(text.length());
  return result;
}

Block Quotes(Block b) noexcept { return _mm_or_si128(scan::Equal(b, '\''), scan::Equal(b, '"')); }

// For each lane, whether an odd number of the marks up to it, and `before` ahead of the block, were
// set: prefix sums of the mark bits, modulo 2.
Block OddMarksUpTo(Block marks, Block before) noexcept {
  marks = _mm_xor_si128(marks, _mm_slli_si128(marks, 1));
  marks = _mm_xor_si128(marks, _mm_slli_si128(marks, 2));
  marks = _mm_xor_si128(marks, _mm_slli_si128(marks, 4));
  marks = _mm_xor_si128(marks, _mm_slli_si128(marks, 8));
  return _mm_xor_si128(marks, before);
}

enum class Quoted { UpperOutside, ZeroInside };

// The scan UPGANS and EXGANS share: every quotation mark switches between outside and inside,
// whichever mark opened the quotation; the marks themselves stay. Whether a lane is inside is the
// parity of the marks before it. Forced inline: taken into UPGANS and EXGANS with its mode a
// constant, the scan was 3 to 6 ns faster on 255 characters.
[[gnu::always_inline]] inline ShortString ConvertAroundQuotes(TextView text, Quoted mode) noexcept {
  const std::uint8_t n = text.length();  // read once: the stores into the result may alias the text
  ShortString result;
  bool inside = false;  // after the block before
  ForEachBlock(text, [&](std::size_t j, Block b, std::size_t count) {
    Block marks = Quotes(b);
    if (j == 0) marks = _mm_andnot_si128(kLengthByte, marks);
    const unsigned markBits = scan::Lanes(marks);
    Block converted;
    if (markBits == 0) {  // the whole block on one side
      if (mode == Quoted::UpperOutside) {
        converted = inside ? b : Upper<false>::block(b);
      } else {
        converted = inside ? _mm_setzero_si128() : b;
      }
    } else {
      const Block insideHere = OddMarksUpTo(marks, inside ? scan::Splat(0xFF) : _mm_setzero_si128());
      // A mark is unchanged by the upper-casing, so only the zeroing needs to keep it apart.
      converted = mode == Quoted::UpperOutside ? scan::Select(insideHere, b, Upper<false>::block(b))
                                               : _mm_andnot_si128(_mm_andnot_si128(marks, insideHere), b);
      inside = inside != (__builtin_parity(markBits) != 0);
    }
    scan::StoreFirst(result.data() + kBlock * j, converted, count);
    return true;
  });
  result.setLength(n);
  return result;
}

// ß becomes SS; the text is cut at 255 characters, so each ß in a full text pushes its last
// character out. A block with ß in it is doubled lane by lane, and the second copy of each
// character but ß taken out again. A block's result may be written as far as the result is
// certain to reach (Room): the rest of the text and the ß of the block follow, up to the 255th
// character; nothing is written behind the result's last character.
//
// UpperFrom writes the result at `out` from block `from` on: the blocks before it are whole, hold
// no ß, and are already in place. Forced inline: the baseline's variant and UpperFromApart are
// each this function alone.
[[gnu::always_inline]] inline void UpperFrom(unsigned char* out, TextView text, std::size_t from) noexcept {
  const std::size_t n = text.length();
  const Block secondCopies = _mm_set1_epi16(static_cast<short>(0xFF00));  // the odd lanes
  // Whole blocks without ß map one to one, as DOWNSTR's do; from the first ß on, the result runs
  // ahead of the text.
  const std::size_t whole = (n + 1) / kBlock;
  for (; from < whole; ++from) {
    const Block b = scan::Load(text.data() + kBlock * from);
    Block sharp = scan::Equal(b, kSharpS);
    if (from == 0) sharp = _mm_andnot_si128(kLengthByte, sharp);
    if (scan::Lanes(sharp) != 0) break;
    scan::Store(out + kBlock * from, Upper<true>::block(b));
  }
  std::size_t added = 0;  // ß so far, each one character more
  // Forced inline: called in the loop and for the last block, its bookkeeping stays in registers.
  const auto convert = [&](std::size_t j, Block b) __attribute__((always_inline)) {
    const std::size_t at = kBlock * j + added;  // where the block's first byte goes
    if (at >= kBytes) return false;  // full: the rest is cut
    const std::size_t rest = n + 1 - kBlock * j;  // bytes of the text from the block on
    unsigned sharpBits = scan::Lanes(scan::Equal(b, kSharpS));
    if (sharpBits != 0) sharpBits &= CharacterLanes(j, n);
    if (sharpBits == 0) {
      scan::Put(out + at, Room(at, rest), Upper<true>::block(b), kBlock);
      return true;
    }
    if (sharpBits == scan::kAllLanes) {
      const std::size_t room = Room(at, rest + kBlock);
      scan::Put(out + at, room, scan::Splat('S'), kBlock);
      if (room > kBlock) scan::Put(out + at + kBlock, room - kBlock, scan::Splat('S'), kBlock);
      added += kBlock;
      return true;
    }
    const Block sharp = scan::LaneMask(sharpBits);
    const Block withS = scan::Select(sharp, scan::Splat('S'), Upper<true>::block(b));
    const scan::Packed first = scan::RemoveLanes(_mm_unpacklo_epi8(withS, withS),
                                                 scan::Lanes(_mm_andnot_si128(_mm_unpacklo_epi8(sharp, sharp), secondCopies)));
    const scan::Packed second = scan::RemoveLanes(_mm_unpackhi_epi8(withS, withS),
                                                  scan::Lanes(_mm_andnot_si128(_mm_unpackhi_epi8(sharp, sharp), secondCopies)));
    const std::size_t firstCount = first.low + first.high;
    const std::size_t sharpHere = firstCount + second.low + second.high - kBlock;
    const std::size_t room = Room(at, rest + sharpHere);
    scan::Put(out + at, room, first);
    if (room > firstCount) scan::Put(out + at + firstCount, room - firstCount, second);
    added += sharpHere;
    return true;
  };
  // A whole block of ß becomes two blocks of S while they fit, without the general step's
  // bookkeeping: a run of ß goes at the speed of its stores.
  bool full = false;
  std::size_t j = from;
  for (; j < whole && !full; ++j) {
    const Block b = scan::Load(text.data() + kBlock * j);
    const std::size_t at = kBlock * j + added;
    const unsigned sharpBits = scan::Lanes(scan::Equal(b, kSharpS));
    if (j != 0 && at + 2 * kBlock <= kBytes && sharpBits == scan::kAllLanes) {
      scan::Store(out + at, scan::Splat('S'));
      scan::Store(out + at + kBlock, scan::Splat('S'));
      added += kBlock;
      continue;
    }
    // The first block: the length byte and fifteen ß. With more characters behind them the result
    // reaches past the 32 bytes written here (the length byte is set at the end).
    if (j == 0 && n >= kBlock && (sharpBits | 1u) == scan::kAllLanes) {
      scan::Store(out, scan::Splat('S'));
      scan::Store(out + kBlock, scan::Splat('S'));
      added += kBlock - 1;
      continue;
    }
    full = !convert(j, b);
  }
  const std::size_t rest = (n + 1) % kBlock;
  if (!full && rest != 0) convert(whole, scan::LoadFirst(text.data() + kBlock * whole, rest));
  out[0] = static_cast<unsigned char>(n + added < ShortString::kMaxLength ? n + added : ShortString::kMaxLength);
}

// The same as a function of its own, built for the baseline: the AVX2 variant goes on in it from
// its first block with ß, since that code is slower built for AVX2.
[[gnu::noinline]] void UpperFromApart(unsigned char* out, TextView text, std::size_t from) noexcept { UpperFrom(out, text, from); }

// 32 bytes, as GCC's vector type: one instruction each way in code built for AVX2.
using Wide = unsigned char __attribute__((vector_size(2 * kBlock)));
[[gnu::target("avx2")]] inline Wide LoadWide(const unsigned char* p) noexcept {
  Wide w;
  __builtin_memcpy(&w, p, sizeof w);
  return w;
}
[[gnu::target("avx2")]] inline void StoreWide(unsigned char* p, Wide w) noexcept { __builtin_memcpy(p, &w, sizeof w); }
// The 32-byte case map, its constants read from memory once, before the loop, through a pointer
// the compiler cannot see through: otherwise GCC makes each from a general register, some again
// in every step (measured: UPSTR on 255 characters 8.1 ns against 6.3).
template <bool kToUpper>
struct MapWide {
  using Map = CaseMap<kToUpper, true>;
  typename Map::template Lanes<Wide> lanes;
  [[gnu::target("avx2")]] MapWide() noexcept {
    const auto* constants = &Map::template kLanes<Wide>;
    asm("" : "+r"(constants));
    lanes = {constants->first, constants->span, constants->by, constants->a, constants->o, constants->u};
  }
  [[gnu::target("avx2")]] Wide operator()(Wide w) const noexcept {
    Map::map(w, lanes);
    return w;
  }
};

}  // namespace

[[gnu::aligned(64)]] void variant::UpstrBaseline(unsigned char* result, TextView text) noexcept { UpperFrom(result, text, 0); }

// 32 bytes at a time while they hold no ß, the last 32 read and written as one block that ends at
// the text's end (the bytes it shares with the block before are raised the same again); from the
// first block with ß on, UpperFromApart goes on. A text shorter than 32 bytes, or with ß in its
// first 32, goes to UpperFromApart whole.
[[gnu::target("avx2"), gnu::aligned(64)]] void variant::UpstrAvx2(unsigned char* result, TextView text) noexcept {
  unsigned char* const out = result;
  const std::size_t bytes = text.length() + 1u;
  if (bytes < 2 * kBlock) return UpperFromApart(out, text, 0);
  const auto sharpLanes = [](Wide w) __attribute__((target("avx2"))) {
    return static_cast<unsigned>(_mm256_movemask_epi8(__builtin_bit_cast(__m256i, w == kSharpS)));
  };
  Wide w = LoadWide(text.data());
  if ((sharpLanes(w) & ~1u) != 0) return UpperFromApart(out, text, 0);  // the length byte aside
  const MapWide<true> upper;
  StoreWide(out, upper(w));
  std::size_t i = 2 * kBlock;
  for (; i + 2 * kBlock <= bytes; i += 2 * kBlock) {
    w = LoadWide(text.data() + i);
    if (sharpLanes(w) != 0) return UpperFromApart(out, text, i / kBlock);
    StoreWide(out + i, upper(w));
  }
  if (i != bytes) {
    w = LoadWide(text.data() + bytes - 2 * kBlock);
    if (sharpLanes(w) != 0) return UpperFromApart(out, text, i / kBlock);
    StoreWide(out + bytes - 2 * kBlock, upper(w));
  }
  out[0] = text.length();
}

[[gnu::aligned(64)]] void variant::DownstrBaseline(unsigned char* result, TextView text) noexcept {
  ::new (result) ShortString(MapBlocks(text, [](Block b) { return Lower<true>::block(b); }));
}

// 32 bytes at a time, the last 32 read and written as one block that ends at the text's end (the
// bytes it shares with the block before are mapped the same again); a text shorter than that is
// the baseline's.
[[gnu::target("avx2"), gnu::aligned(64)]] void variant::DownstrAvx2(unsigned char* result, TextView text) noexcept {
  const std::size_t bytes = text.length() + 1u;
  if (bytes < 2 * kBlock) return DownstrBaseline(result, text);
  unsigned char* const out = result;
  const MapWide<false> lower;
  std::size_t i = 0;
  for (; i + 4 * kBlock <= bytes; i += 4 * kBlock) {  // two blocks a step: fewer branches than blocks
    StoreWide(out + i, lower(LoadWide(text.data() + i)));
    StoreWide(out + i + 2 * kBlock, lower(LoadWide(text.data() + i + 2 * kBlock)));
  }
  if (i + 2 * kBlock <= bytes) {
    StoreWide(out + i, lower(LoadWide(text.data() + i)));
    i += 2 * kBlock;
  }
  if (i != bytes) StoreWide(out + bytes - 2 * kBlock, lower(LoadWide(text.data() + bytes - 2 * kBlock)));
  out[0] = text.length();
}

// Name form: A-Z lowered (a zero byte ends the text), then a-z raised at the start and after every
// blank or hyphen. Lowering never makes or unmakes a blank or a hyphen, so whether a character
// starts a word can be read from the text as it came in.
[[gnu::aligned(64)]] void in_place::LOWSERCASE(unsigned char* out, TextView text) noexcept {
  std::size_t n = text.length();
  ShortString& result = *::new (out) ShortString;
  ForEachBlock(text, [&](std::size_t j, Block b, std::size_t count) {
    // The character before each lane's; the first character starts a word anyway.
    const Block before = j == 0 ? _mm_slli_si128(b, 1) : scan::LoadFirst(text.data() + kBlock * j - 1, count + 1);
    Block wordStart = _mm_or_si128(scan::Equal(before, ' '), scan::Equal(before, '-'));
    if (j == 0) wordStart = _mm_or_si128(wordStart, _mm_slli_si128(kLengthByte, 1));
    const Block lowered = Lower<false>::block(b);
    const Block raised = _mm_and_si128(_mm_and_si128(wordStart, scan::InRange(lowered, 'a', 'z')), scan::Splat(32));
    scan::StoreFirst(result.data() + kBlock * j, _mm_sub_epi8(lowered, raised), count);
    const unsigned zeros = scan::Lanes(scan::Equal(b, 0)) & CharacterLanes(j, n);
    if (zeros == 0) return true;
    n = kBlock * j + scan::LowestLane(zeros) - 1;  // the text ends before it
    return false;
  });
  result.setLength(n);
}

[[gnu::aligned(64)]] void in_place::UPGANS(unsigned char* result, TextView text) noexcept {
  ::new (result) ShortString(ConvertAroundQuotes(text, Quoted::UpperOutside));
}

[[gnu::aligned(64)]] void in_place::EXGANS(unsigned char* result, TextView text) noexcept {
  ::new (result) ShortString(ConvertAroundQuotes(text, Quoted::ZeroInside));
}

[[gnu::aligned(64)]] ShortString UPSTR(const ShortString& text) { return ReturnedText<&in_place::UPSTR>::call(text); }
[[gnu::aligned(64)]] ShortString DOWNSTR(const ShortString& text) { return ReturnedText<&in_place::DOWNSTR>::call(text); }
[[gnu::aligned(64)]] ShortString LOWSERCASE(const ShortString& text) { return ReturnedText<&in_place::LOWSERCASE>::call(text); }
[[gnu::aligned(64)]] ShortString UPGANS(const ShortString& text) { return ReturnedText<&in_place::UPGANS>::call(text); }
[[gnu::aligned(64)]] ShortString EXGANS(const ShortString& text) { return ReturnedText<&in_place::EXGANS>::call(text); }

}  // namespace mervant
