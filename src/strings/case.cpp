// Case conversion and quote-aware conversion, sixteen characters at a time. The blocks are those
// of the text's bytes, length byte first (block j holds the characters 16j - 1 to 16j + 14), read
// where the text lies and no further than its last character: the last block, when shorter, is
// read and written lane by lane through registers. The length is set at the end. UPSTR and DOWNSTR
// also come in a form for processors with AVX2, 32 characters at a time.
#include "core/wide_forms.hpp"
#include "mervant/strings.hpp"
#include "strings/byte_scan.hpp"
#include "strings/in_place.hpp"

#include <immintrin.h>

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
template <class Step>
[[gnu::always_inline]] inline void ForEachBlock(TextView text, Step step, std::size_t from = 0) noexcept {
  const std::size_t bytes = text.length() + 1u, whole = bytes / kBlock, rest = bytes % kBlock;
  for (std::size_t j = from; j < whole; ++j) {
    if (!step(j, scan::load(text.data() + kBlock * j), kBlock)) return;
  }
  if (rest != 0) step(whole, scan::loadFirst(text.data() + kBlock * whole, rest), rest);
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

// Each block mapped on its own, into a result of the same length (taken into the routine's function).
template <class Map>
[[gnu::always_inline]] inline ShortString MapBlocks(TextView text, Map map) noexcept {
  ShortString result;
  ForEachBlock(text, [&](std::size_t j, Block b, std::size_t count) {
    scan::storeFirst(result.data() + kBlock * j, map(b), count);
    return true;
  });
  result.setLength(text.length());
  return result;
}

Block Quotes(Block b) noexcept { return _mm_or_si128(scan::equal(b, '\''), scan::equal(b, '"')); }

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
// parity of the marks before it. (Taken into each routine's function, which builds the result where
// its caller wants it.)
[[gnu::always_inline]] inline ShortString ConvertAroundQuotes(TextView text, Quoted mode) noexcept {
  ShortString result;
  bool inside = false;  // after the block before
  ForEachBlock(text, [&](std::size_t j, Block b, std::size_t count) {
    Block marks = Quotes(b);
    if (j == 0) marks = _mm_andnot_si128(kLengthByte, marks);
    const unsigned markBits = scan::lanes(marks);
    Block converted;
    if (markBits == 0) {  // the whole block on one side
      if (mode == Quoted::UpperOutside) {
        converted = inside ? b : scan::Upper<false>::block(b);
      } else {
        converted = inside ? _mm_setzero_si128() : b;
      }
    } else {
      const Block insideHere = OddMarksUpTo(marks, inside ? scan::splat(0xFF) : _mm_setzero_si128());
      // A mark is unchanged by the upper-casing, so only the zeroing needs to keep it apart.
      converted = mode == Quoted::UpperOutside ? scan::select(insideHere, b, scan::Upper<false>::block(b))
                                               : _mm_andnot_si128(_mm_andnot_si128(marks, insideHere), b);
      inside = inside != (__builtin_parity(markBits) != 0);
    }
    scan::storeFirst(result.data() + kBlock * j, converted, count);
    return true;
  });
  result.setLength(text.length());
  return result;
}

// ß becomes SS; the text is cut at 255 characters, so each ß in a full text pushes its last
// character out. A block with ß in it is doubled lane by lane, and the second copy of each
// character but ß taken out again. A block's result may be written as far as the result is
// certain to reach (Room): the rest of the text and the ß of the block follow, up to the 255th
// character; nothing is written behind the result's last character.
//
// UpperFrom writes the result at `out` from block `from` on: the blocks before it are whole, hold
// no ß, and are already in place.
[[gnu::always_inline]] inline void UpperFrom(unsigned char* out, TextView text, std::size_t from) noexcept {
  const std::size_t n = text.length();
  const Block secondCopies = _mm_set1_epi16(static_cast<short>(0xFF00));  // the odd lanes
  // Whole blocks without ß map one to one, as DOWNSTR's do; from the first ß on, the result runs
  // ahead of the text.
  const std::size_t whole = (n + 1) / kBlock;
  for (; from < whole; ++from) {
    const Block b = scan::load(text.data() + kBlock * from);
    Block sharp = scan::equal(b, kSharpS);
    if (from == 0) sharp = _mm_andnot_si128(kLengthByte, sharp);
    if (scan::lanes(sharp) != 0) break;
    scan::store(out + kBlock * from, scan::Upper<true>::block(b));
  }
  std::size_t added = 0;  // ß so far, each one character more
  const auto convert = [&](std::size_t j, Block b) __attribute__((always_inline)) {
    const std::size_t at = kBlock * j + added;  // where the block's first byte goes
    if (at >= kBytes) return false;  // full: the rest is cut
    const std::size_t rest = n + 1 - kBlock * j;  // bytes of the text from the block on
    unsigned sharpBits = scan::lanes(scan::equal(b, kSharpS));
    if (sharpBits != 0) sharpBits &= CharacterLanes(j, n);
    if (sharpBits == 0) {
      scan::put(out + at, Room(at, rest), scan::Upper<true>::block(b), kBlock);
      return true;
    }
    if (sharpBits == scan::kAllLanes) {
      const std::size_t room = Room(at, rest + kBlock);
      scan::put(out + at, room, scan::splat('S'), kBlock);
      if (room > kBlock) scan::put(out + at + kBlock, room - kBlock, scan::splat('S'), kBlock);
      added += kBlock;
      return true;
    }
    const Block sharp = scan::laneMask(sharpBits);
    const Block withS = scan::select(sharp, scan::splat('S'), scan::Upper<true>::block(b));
    const scan::Packed first = scan::removeLanes(_mm_unpacklo_epi8(withS, withS),
                                                 scan::lanes(_mm_andnot_si128(_mm_unpacklo_epi8(sharp, sharp), secondCopies)));
    const scan::Packed second = scan::removeLanes(_mm_unpackhi_epi8(withS, withS),
                                                  scan::lanes(_mm_andnot_si128(_mm_unpackhi_epi8(sharp, sharp), secondCopies)));
    const std::size_t firstCount = first.low + first.high;
    const std::size_t sharpHere = firstCount + second.low + second.high - kBlock;
    const std::size_t room = Room(at, rest + sharpHere);
    scan::put(out + at, room, first);
    if (room > firstCount) scan::put(out + at + firstCount, room - firstCount, second);
    added += sharpHere;
    return true;
  };
  // A whole block of ß becomes two blocks of S while they fit, without the general step's
  // bookkeeping: a run of ß goes at the speed of its stores.
  bool full = false;
  std::size_t j = from;
  for (; j < whole && !full; ++j) {
    const Block b = scan::load(text.data() + kBlock * j);
    const std::size_t at = kBlock * j + added;
    const unsigned sharpBits = scan::lanes(scan::equal(b, kSharpS));
    if (j != 0 && at + 2 * kBlock <= kBytes && sharpBits == scan::kAllLanes) {
      scan::store(out + at, scan::splat('S'));
      scan::store(out + at + kBlock, scan::splat('S'));
      added += kBlock;
      continue;
    }
    // The first block: the length byte and fifteen ß. With more characters behind them the result
    // reaches past the 32 bytes written here (the length byte is set at the end).
    if (j == 0 && n >= kBlock && (sharpBits | 1u) == scan::kAllLanes) {
      scan::store(out, scan::splat('S'));
      scan::store(out + kBlock, scan::splat('S'));
      added += kBlock - 1;
      continue;
    }
    full = !convert(j, b);
  }
  const std::size_t rest = (n + 1) % kBlock;
  if (!full && rest != 0) convert(whole, scan::loadFirst(text.data() + kBlock * whole, rest));
  out[0] = static_cast<unsigned char>(n + added < ShortString::kMaxLength ? n + added : ShortString::kMaxLength);
}

// The same, as a function of its own built for the x86-64 baseline, for UPSTRWide to go on with.
[[gnu::noinline]] void UpperFromApart(unsigned char* out, TextView text, std::size_t from) noexcept { UpperFrom(out, text, from); }

[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LoadWide(const unsigned char* p) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreWide(unsigned char* p, __m256i b) noexcept {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), b);
}

// scan::CaseMap with umlauts, 32 lanes at a time. Its constants are read from memory, through a
// pointer the compiler cannot see through: built for AVX2, GCC makes each constant from a general
// register instead, two or three instructions, some of them again in every step of a loop.
struct CaseMapWideConstants {
  alignas(32) unsigned char first[32], span[32], shift[32], a[32], o[32], u[32];
};
template <bool toUpper>
inline constexpr CaseMapWideConstants kCaseMapWide = [] {
  using Map = scan::CaseMap<toUpper, true>;
  CaseMapWideConstants k{};
  for (int i = 0; i < 32; ++i) {
    k.first[i] = Map::kFirst, k.span[i] = 25, k.shift[i] = 32, k.a[i] = Map::kA, k.o[i] = Map::kO, k.u[i] = Map::kU;
  }
  return k;
}();

template <bool toUpper>
struct CaseMapWide {
  __m256i first, span, shift, a, o, u;

  [[gnu::target("avx2"), gnu::always_inline]] CaseMapWide() noexcept {
    const CaseMapWideConstants* k = &kCaseMapWide<toUpper>;
    asm("" : "+r"(k));
    first = LoadWide(k->first), span = LoadWide(k->span), shift = LoadWide(k->shift);
    a = LoadWide(k->a), o = LoadWide(k->o), u = LoadWide(k->u);
  }
  [[gnu::target("avx2"), gnu::always_inline]] __m256i operator()(__m256i b) const noexcept {
    const __m256i fromFirst = _mm256_sub_epi8(b, first);
    __m256i moves = _mm256_cmpeq_epi8(_mm256_min_epu8(fromFirst, span), fromFirst);
    moves = _mm256_or_si256(moves, _mm256_or_si256(_mm256_cmpeq_epi8(b, a), _mm256_or_si256(_mm256_cmpeq_epi8(b, o), _mm256_cmpeq_epi8(b, u))));
    const __m256i by = _mm256_and_si256(moves, shift);
    return toUpper ? _mm256_sub_epi8(b, by) : _mm256_add_epi8(b, by);
  }
};

}  // namespace

ShortString in_place::UPSTR(TextView text) noexcept {
  ShortString result;
  UpperFrom(result.data(), text, 0);
  return result;
}

// 32 bytes at a time while they hold no ß, the last 32 read and written as one block that ends at
// the text's end (the bytes it shares with the block before are raised the same again); from the
// first block with ß on, UpperFromApart goes on. A text shorter than 32 bytes, or with ß in its
// first 32, goes to UpperFromApart whole: the code for ß is slower built for AVX2 (GCC makes its
// constants with more instructions), so this form keeps the baseline's build of it.
[[gnu::target("avx2")]] void in_place::UPSTRWideInto(void* __restrict result, TextView text) noexcept {
  unsigned char* const out = static_cast<unsigned char*>(result);
  const std::size_t bytes = text.length() + 1u;
  if (bytes < 2 * kBlock) return UpperFromApart(out, text, 0);
  const __m256i sharpS = _mm256_set1_epi8(static_cast<char>(kSharpS));
  const auto sharpLanes = [&](__m256i b) __attribute__((target("avx2"), always_inline)) {
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, sharpS)));
  };
  __m256i b = LoadWide(text.data());
  if ((sharpLanes(b) & ~1u) != 0) return UpperFromApart(out, text, 0);  // the length byte aside
  const CaseMapWide<true> upper;
  StoreWide(out, upper(b));
  std::size_t i = 2 * kBlock;
#pragma GCC unroll 1
  for (; i + 2 * kBlock <= bytes; i += 2 * kBlock) {
    b = LoadWide(text.data() + i);
    if (sharpLanes(b) != 0) return UpperFromApart(out, text, i / kBlock);
    StoreWide(out + i, upper(b));
  }
  if (i != bytes) {
    b = LoadWide(text.data() + bytes - 2 * kBlock);
    if (sharpLanes(b) != 0) return UpperFromApart(out, text, i / kBlock);
    StoreWide(out + bytes - 2 * kBlock, upper(b));
  }
  out[0] = text.length();
}

void in_place::DOWNSTRInto(void* __restrict result, TextView text) noexcept {
  ::new (result) ShortString(MapBlocks(text, [](Block b) { return scan::Lower<true>::block(b); }));
}

// 32 bytes at a time, the last 32 read and written as one block that ends at the text's end (the
// bytes it shares with the block before are mapped the same again); a text shorter than that is
// DOWNSTR's.
[[gnu::target("avx2")]] void in_place::DOWNSTRWideInto(void* __restrict result, TextView text) noexcept {
  const std::size_t bytes = text.length() + 1u;
  if (bytes < 2 * kBlock) return DOWNSTRInto(result, text);
  unsigned char* const out = static_cast<unsigned char*>(result);
  const CaseMapWide<false> lower;
  std::size_t i = 0;
#pragma GCC unroll 1
  for (; i + 2 * kBlock <= bytes; i += 2 * kBlock) StoreWide(out + i, lower(LoadWide(text.data() + i)));
  if (i != bytes) StoreWide(out + bytes - 2 * kBlock, lower(LoadWide(text.data() + bytes - 2 * kBlock)));
  out[0] = text.length();
}

// Name form: A-Z lowered (a zero byte ends the text), then a-z raised at the start and after every
// blank or hyphen. Lowering never makes or unmakes a blank or a hyphen, so whether a character
// starts a word can be read from the text as it came in.
ShortString in_place::LOWSERCASE(TextView text) noexcept {
  std::size_t n = text.length();
  ShortString result;
  ForEachBlock(text, [&](std::size_t j, Block b, std::size_t count) {
    // The character before each lane's; the first character starts a word anyway.
    const Block before = j == 0 ? _mm_slli_si128(b, 1) : scan::loadFirst(text.data() + kBlock * j - 1, count + 1);
    Block wordStart = _mm_or_si128(scan::equal(before, ' '), scan::equal(before, '-'));
    if (j == 0) wordStart = _mm_or_si128(wordStart, _mm_slli_si128(kLengthByte, 1));
    const Block lowered = scan::Lower<false>::block(b);
    const Block raised = _mm_and_si128(_mm_and_si128(wordStart, scan::inRange(lowered, 'a', 'z')), scan::splat(32));
    scan::storeFirst(result.data() + kBlock * j, _mm_sub_epi8(lowered, raised), count);
    const unsigned zeros = scan::lanes(scan::equal(b, 0)) & CharacterLanes(j, n);
    if (zeros == 0) return true;
    n = kBlock * j + scan::lowestLane(zeros) - 1;  // the text ends before it
    return false;
  });
  result.setLength(n);
  return result;
}

void in_place::UPGANSInto(void* __restrict result, TextView text) noexcept {
  ::new (result) ShortString(ConvertAroundQuotes(text, Quoted::UpperOutside));
}

void in_place::EXGANSInto(void* __restrict result, TextView text) noexcept {
  ::new (result) ShortString(ConvertAroundQuotes(text, Quoted::ZeroInside));
}

ShortString UPSTR(const ShortString& text) { return ByProcessor<&in_place::UPSTR, &in_place::UPSTRWide>(TextView(text)); }
ShortString DOWNSTR(const ShortString& text) { return ByProcessor<&in_place::DOWNSTR, &in_place::DOWNSTRWide>(TextView(text)); }
ShortString LOWSERCASE(const ShortString& text) { return in_place::LOWSERCASE(text); }
ShortString UPGANS(const ShortString& text) { return in_place::UPGANS(text); }
ShortString EXGANS(const ShortString& text) { return in_place::EXGANS(text); }

}  // namespace mervant
