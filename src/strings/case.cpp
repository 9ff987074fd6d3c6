// Case conversion and quote-aware conversion, sixteen characters at a time. A ShortString may be
// read and written in blocks up to its last byte, so the blocks here are those of the whole
// 256-byte string, length byte first (block j holds the characters 16j - 1 to 16j + 14): every
// text is covered without a block reaching outside, and the length is set at the end.
#include "mervant/strings.hpp"
#include "strings/byte_scan.hpp"

namespace mervant {
namespace {

using scan::Block;
using scan::kBlock;

constexpr unsigned char kSharpS = 223;
constexpr std::size_t kBytes = ShortString::kMaxLength + 1;
const Block kLengthByte = _mm_setr_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

// The blocks of a ShortString of n characters.
std::size_t BlocksOf(std::size_t n) noexcept { return n / kBlock + 1; }

// The lanes of block j that hold characters of a text of n characters (not the length byte).
unsigned CharacterLanes(std::size_t j, std::size_t n) noexcept {
  unsigned lanes = j == 0 ? scan::kAllLanes - 1 : scan::kAllLanes;
  const std::size_t end = n + 1 - kBlock * j;  // bytes of the text from the block's start on
  if (end < kBlock) lanes &= (1u << end) - 1;
  return lanes;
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
// parity of the marks before it.
ShortString ConvertAroundQuotes(const ShortString& text, Quoted mode) noexcept {
  const std::size_t n = text.length();
  const std::size_t blocks = BlocksOf(n);
  ShortString result;
  bool inside = false;  // after the block before
  for (std::size_t j = 0; j < blocks; ++j) {
    const Block b = scan::load(text.data() + kBlock * j);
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
    scan::store(result.data() + kBlock * j, converted);
  }
  result.setLength(n);
  return result;
}

}  // namespace

// ß becomes SS; the text is cut at 255 characters, so each ß in a full text pushes its last
// character out. A block with ß in it is doubled lane by lane, and the second copy of each
// character but ß taken out again.
ShortString UPSTR(const ShortString& text) {
  const std::size_t n = text.length();
  const std::size_t blocks = BlocksOf(n);
  ShortString result;
  unsigned char* out = result.data();
  const Block secondCopies = _mm_set1_epi16(static_cast<short>(0xFF00));  // the odd lanes
  std::size_t added = 0;  // ß so far, each one character more
  for (std::size_t j = 0; j < blocks; ++j) {
    const std::size_t at = kBlock * j + added;  // where the block's first byte goes
    if (at >= kBytes) break;  // full: the rest is cut
    const Block b = scan::load(text.data() + kBlock * j);
    unsigned sharpBits = scan::lanes(scan::equal(b, kSharpS));
    if (sharpBits != 0) sharpBits &= CharacterLanes(j, n);
    if (sharpBits == 0) {
      scan::put(out + at, kBytes - at, scan::Upper<true>::block(b), kBlock);
      continue;
    }
    if (sharpBits == scan::kAllLanes) {
      scan::put(out + at, kBytes - at, scan::splat('S'), kBlock);
      if (at + kBlock < kBytes) scan::put(out + at + kBlock, kBytes - at - kBlock, scan::splat('S'), kBlock);
      added += kBlock;
      continue;
    }
    const Block sharp = scan::laneMask(sharpBits);
    const Block withS = scan::select(sharp, scan::splat('S'), scan::Upper<true>::block(b));
    const scan::Packed first = scan::removeLanes(_mm_unpacklo_epi8(withS, withS),
                                                 scan::lanes(_mm_andnot_si128(_mm_unpacklo_epi8(sharp, sharp), secondCopies)));
    const scan::Packed second = scan::removeLanes(_mm_unpackhi_epi8(withS, withS),
                                                  scan::lanes(_mm_andnot_si128(_mm_unpackhi_epi8(sharp, sharp), secondCopies)));
    const std::size_t firstCount = first.low + first.high;
    scan::put(out + at, kBytes - at, first);
    if (at + firstCount < kBytes) scan::put(out + at + firstCount, kBytes - at - firstCount, second);
    added += firstCount + second.low + second.high - kBlock;
  }
  result.setLength(n + added < ShortString::kMaxLength ? n + added : ShortString::kMaxLength);
  return result;
}

ShortString DOWNSTR(const ShortString& text) {
  ShortString result;
  const std::size_t blocks = BlocksOf(text.length());
  for (std::size_t j = 0; j < blocks; ++j) {
    scan::store(result.data() + kBlock * j, scan::Lower<true>::block(scan::load(text.data() + kBlock * j)));
  }
  result.setLength(text.length());
  return result;
}

// Name form: A-Z lowered (a zero byte ends the text), then a-z raised at the start and after every
// blank or hyphen. Lowering never makes or unmakes a blank or a hyphen, so whether a character
// starts a word can be read from the text as it came in.
ShortString LOWSERCASE(const ShortString& text) {
  std::size_t n = text.length();
  ShortString result;
  for (std::size_t j = 0; j < BlocksOf(n); ++j) {
    const Block b = scan::load(text.data() + kBlock * j);
    // The character before each lane's; the first character starts a word anyway.
    const Block before = j == 0 ? _mm_slli_si128(b, 1) : scan::load(text.data() + kBlock * j - 1);
    Block wordStart = _mm_or_si128(scan::equal(before, ' '), scan::equal(before, '-'));
    if (j == 0) wordStart = _mm_or_si128(wordStart, _mm_slli_si128(kLengthByte, 1));
    const Block lowered = scan::Lower<false>::block(b);
    const Block raised = _mm_and_si128(_mm_and_si128(wordStart, scan::inRange(lowered, 'a', 'z')), scan::splat(32));
    scan::store(result.data() + kBlock * j, _mm_sub_epi8(lowered, raised));
    const unsigned zeros = scan::lanes(scan::equal(b, 0)) & CharacterLanes(j, n);
    if (zeros != 0) n = kBlock * j + scan::lowestLane(zeros) - 1;  // the text ends before it
  }
  result.setLength(n);
  return result;
}

ShortString UPGANS(const ShortString& text) { return ConvertAroundQuotes(text, Quoted::UpperOutside); }

ShortString EXGANS(const ShortString& text) { return ConvertAroundQuotes(text, Quoted::ZeroInside); }

}  // namespace mervant
