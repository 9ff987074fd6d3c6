// Trimming and blank removal. Each routine removes its own set of characters from its own places,
// in one pass over the text: the ends are found sixteen characters at a time, and what stays is
// packed together block by block.
#include <new>

#include "core/byte_copy.hpp"
#include "mervant/strings.hpp"
#include "strings/pack.hpp"
#include "strings/scan.hpp"
#include "strings/trim.hpp"
#include "strings/variants.hpp"

namespace mervant {
namespace {

using scan::Blanks;
using scan::Block;
using scan::kBlock;
using scan::WhiteSpace;

// A ShortString may be read in blocks up to its last byte.
constexpr std::size_t kShortStringReadable = ShortString::kMaxLength;

// A caller's string that STRIP and NOSPACE rewrite in place. It is read where it is, as the
// writes stay behind the block read next, and its last block is read before anything is written;
// a text shorter than a block is read from a copy.
struct CallersText {
  unsigned char* bytes;  // the caller's, length byte first
  const unsigned char* chars;
  std::size_t length;
  std::size_t readable;
  Block lastBlock;
  alignas(16) unsigned char copy[ShortString::kMaxLength + 1];  // once taken

  explicit CallersText(StringVar s) noexcept : bytes(s.bytes), chars(s.bytes + 1), length(s.length()), readable(length) {
    if (length + 1 < kBlock) {
      CopyBytes(copy, bytes, length + 1);
      chars = copy + 1;
      readable = kShortStringReadable;
    }
    lastBlock = scan::Load(chars + readable - kBlock);
  }
  bool copied() const noexcept { return chars != bytes + 1; }
  // As a scan::Source.
  scan::Window last(std::size_t i) const noexcept {
    if (i + kBlock <= readable) return {scan::Load(chars + i), 0};
    return {lastBlock, static_cast<unsigned>(i + kBlock - readable)};
  }
};

// The sink of STRIP and NOSPACE. What is kept goes into the caller's string, sixteen bytes at a
// time; the lanes past what is kept are written over by the next block. While nothing has been
// taken out the caller's string already holds what is kept and is left alone. Before the first
// write into it, the caller's text is copied, and at the end the bytes that the last blocks wrote
// behind the new text are set back from the copy. The result is then the caller's new text.
template <bool byShuffle>
struct Rewrite {
  unsigned char* caller;  // the first character
  unsigned char* copy;    // of the caller's string, length byte first
  std::size_t length;     // of the caller's text
  std::size_t read;       // characters handed over so far
  bool copied;
  std::size_t kept = 0;

  Rewrite(CallersText& text, std::size_t first) noexcept
      : caller(text.bytes + 1), copy(text.copy), length(text.length), read(first), copied(text.copied()) {}

  void keep(Block b, unsigned removedBits) noexcept {
    if (removedBits == 0) {
      if (kept != read) {
        copyCaller();
        scan::Store(caller + kept, b);
      }
      kept += kBlock;
      read += kBlock;
      return;
    }
    read += kBlock;
    if (removedBits == scan::kAllLanes) return;
    copyCaller();
    const scan::Packed p = scan::Pack<byShuffle>(b, removedBits);
    scan::Put(caller + kept, kBlock, p);
    kept += p.low + p.high;
  }
  void skip(std::size_t removed) noexcept { read += removed; }
  // The last block; the lanes `textBits` hold characters.
  void keepLast(Block b, unsigned removedBits, unsigned textBits) noexcept {
    const bool inPlace = kept == read && (removedBits & textBits) == 0;
    const scan::Packed p = scan::Pack<byShuffle>(b, removedBits);
    if (!inPlace && p.low + p.high != 0) {
      copyCaller();
      scan::Put(caller + kept, length - kept, p);
    }
    kept += p.low + p.high;
  }
  // The length, the caller's bytes that the last blocks wrote behind the new text (at most a block
  // of them, never past the old text) as they were, and the result: the caller's new text.
  ShortString finish() const noexcept {
    caller[-1] = static_cast<unsigned char>(kept);
    if (copied) {
      const std::size_t behind = length - kept < kBlock ? length - kept : kBlock;
      CopyBytes(caller + kept, copy + 1 + kept, behind);
    }
    ShortString result;
    CopyBytes(result.data(), caller - 1, kept + 1);
    return result;
  }

 private:
  void copyCaller() noexcept {
    if (copied) return;
    CopyBytes(copy, caller - 1, length + 1);
    copied = true;
  }
};

}  // namespace

void TrimTrailingBlanks(ShortString& s) { s.setLength(scan::WithoutTrailingRun<Blanks>(s.chars(), s.length())); }

// The ends are trimmed before the tabs go, so a blank between a tab and an end survives.
// The tabs are taken out of blocks read where the text lies; a text shorter than a block, of
// which no block can be read there, from a copy.
[[gnu::aligned(64)]] void in_place::DELSPACE(unsigned char* result, TextView s) noexcept {
  const std::size_t n = s.length();
  const std::size_t front = scan::LeadingRun<Blanks>(s.chars(), n);
  const std::size_t end = scan::WithoutTrailingRun<Blanks>(s.chars(), n, front);
  ShortString copy;
  scan::Source source{s.chars(), n};
  if (n + 1 < kBlock) {
    copy = ShortString::fromBytes(s.data());
    source = {copy.chars(), kShortStringReadable};
  }
  result[0] = static_cast<unsigned char>(scan::KeepWithout<scan::Tabs>(source, front, end, scan::Appender{result + 1}).kept);
}

namespace {

// Trimming only shortens the text, so the caller's characters are already in place: only its
// length byte changes. The result's characters are copied in blocks from the text's end.
template <bool kWide>
inline void RightStripped(unsigned char* result, StringVar s) noexcept {
  const std::size_t kept = scan::WithoutTrailingRun<WhiteSpace>(s.chars(), s.length());
  s.bytes[0] = static_cast<unsigned char>(kept);
  result[0] = static_cast<unsigned char>(kept);
  CopyBytesFromTheEnd<kWide>(result + 1, s.chars(), kept);
}

}  // namespace

[[gnu::aligned(64)]] void variant::RstripBaseline(unsigned char* result, StringVar s) noexcept { RightStripped<false>(result, s); }
[[gnu::target("avx2"), gnu::aligned(64)]] void variant::RstripAvx2(unsigned char* result, StringVar s) noexcept { RightStripped<true>(result, s); }



[[gnu::aligned(64)]] ShortString RSTRIP(StringVar s) { return ReturnedText<&in_place::RSTRIP>::call(s); }
[[gnu::aligned(64)]] ShortString SPDEL(const ShortString& s) { return ReturnedText<&in_place::SPDEL>::call(s); }
[[gnu::aligned(64)]] ShortString DELSPACE(const ShortString& s) { return ReturnedText<&in_place::DELSPACE>::call(s); }

namespace {

// The rewrite of STRIP and NOSPACE, packed in steps or by a byte shuffle.

// White space at both ends goes, then every blank; other white space inside stays. The scan from
// the front never looks at the last character, and the scan from the back stops where it ended.
// Forced inline (and NoSpace too): built inside the SSSE3 variant's function, or the byte shuffle
// is built for the baseline, as many instructions.
template <bool byShuffle>
[[gnu::always_inline]] inline ShortString StripFrom(StringVar s, std::size_t front) noexcept {
  CallersText text(s);
  const std::size_t end = scan::WithoutTrailingRun<WhiteSpace>(text.chars, text.length, front);
  return scan::KeepWithout<Blanks>(text, front, end, Rewrite<byShuffle>(text, front)).finish();
}

// Removes every blank outside quotations. An apostrophe is closed only by an apostrophe and a
// double quotation mark only by a double quotation mark; an unclosed one keeps the rest whole.
// Each block marks the lanes inside quotations, marks included, and loses the other blanks.
template <bool byShuffle>
[[gnu::always_inline]] inline ShortString NoSpace(StringVar s) noexcept {
  CallersText text(s);
  const std::size_t n = text.length;
  Rewrite<byShuffle> out(text, 0);
  unsigned char open = 0;  // the mark of a quotation still open at the end of the block before
  // The lanes to take out of a block whose lanes `inText` hold characters, from lane `from` on.
  auto blanksOutside = [&open](Block b, unsigned inText, unsigned from) noexcept {
    const unsigned blanks = scan::Lanes(Blanks::block(b));
    const Block apostropheLanes = scan::Equal(b, '\'');
    const Block markLanes = _mm_or_si128(apostropheLanes, scan::Equal(b, '"'));
    if ((scan::Lanes(markLanes) & inText) == 0 && open == 0) return blanks | (~inText & scan::kAllLanes);
    const unsigned apostrophes = scan::Lanes(apostropheLanes) & inText;
    const unsigned doubleMarks = scan::Lanes(markLanes) & inText & ~apostrophes;
    // With marks of one kind only that matter here, each of them switches in or out of the
    // quotation: a lane is inside when an odd number of them lie before it.
    const unsigned char kind = open != 0 ? open : doubleMarks == 0 ? '\'' : '"';
    const unsigned own = kind == '\'' ? apostrophes : doubleMarks, other = kind == '\'' ? doubleMarks : apostrophes;
    if (other == 0 || (own == 0 && open != 0)) {
      unsigned upTo = own;  // odd marks up to each lane
      upTo ^= upTo << 1;
      upTo ^= upTo << 2;
      upTo ^= upTo << 4;
      upTo ^= upTo << 8;
      const unsigned wasOpen = open != 0 ? scan::kAllLanes : 0;
      const unsigned quoted = (upTo ^ own ^ wasOpen) | own;
      open = ((upTo >> 15 & 1) != 0) != (open != 0) ? kind : 0;
      return (blanks & ~quoted & inText) | (~inText & scan::kAllLanes);
    }
    unsigned quoted = 0;
    for (;;) {  // both kinds: `from` is the first lane not looked at yet
      const unsigned ahead = ~((1u << from) - 1);
      if (open == 0) {
        const unsigned marks = (apostrophes | doubleMarks) & ahead;
        if (marks == 0) break;
        from = scan::LowestLane(marks);
        open = (apostrophes >> from & 1) != 0 ? '\'' : '"';
        quoted |= 1u << from;
        ++from;
        continue;
      }
      const unsigned closing = (open == '\'' ? apostrophes : doubleMarks) & ahead;
      if (closing == 0) {  // open beyond this block
        quoted |= inText & ahead;
        break;
      }
      const unsigned close = scan::LowestLane(closing);
      quoted |= scan::LaneBits(from, close + 1);
      open = 0;
      from = close + 1;
    }
    return (blanks & ~quoted) | (~inText & scan::kAllLanes);
  };
  const unsigned char* const chars = text.chars;
  std::size_t i = 0;
  while (i + kBlock <= n) {
    const Block b = scan::Load(chars + i);
    const unsigned removed = blanksOutside(b, scan::kAllLanes, 0);
    out.keep(b, removed);
    i += kBlock;
    if (removed == scan::kAllLanes) {  // blanks outside quotations: skip the rest of the run
      const std::size_t run = scan::BlankRun(chars + i, n - i);
      out.skip(run);
      i += run;
    }
  }
  if (i < n) {
    const scan::Window w = text.last(i);
    const unsigned inText = scan::LaneBits(w.lane, w.lane + static_cast<unsigned>(n - i));
    out.keepLast(w.b, blanksOutside(w.b, inText, w.lane), inText);
  }
  return out.finish();
}

// The rewrites apart from the variants' entries, so that a text of white space alone is done
// with before a rewrite is set up; the shuffle's built for SSSE3.
[[gnu::noinline]] ShortString StripInSteps(StringVar s, std::size_t front) noexcept { return StripFrom<false>(s, front); }
[[gnu::noinline, gnu::target("ssse3")]] ShortString StripByShuffle(StringVar s, std::size_t front) noexcept {
  return StripFrom<true>(s, front);
}
[[gnu::noinline]] ShortString NoSpaceInSteps(StringVar s) noexcept { return NoSpace<false>(s); }
[[gnu::noinline, gnu::target("ssse3")]] ShortString NoSpaceByShuffle(StringVar s) noexcept { return NoSpace<true>(s); }

// The variants' entries: a text of white space alone is done with here, the rest goes to a rewrite.
template <bool byShuffle>
inline ShortString StripText(StringVar s) noexcept {
  const std::size_t n = s.length();
  const std::size_t front = n == 0 ? 0 : scan::LeadingRun<WhiteSpace>(s.chars(), n - 1);
  if (front + 1 >= n) {  // white space up to the last character (a field of blanks): at most that one stays
    const bool lastStays = n != 0 && !WhiteSpace::one(s.bytes[n]);
    if (lastStays) s.bytes[1] = s.bytes[n];
    s.bytes[0] = lastStays ? 1 : 0;
    return ShortString::fromBytes(s.bytes);
  }
  return byShuffle ? StripByShuffle(s, front) : StripInSteps(s, front);
}
template <bool byShuffle>
inline ShortString NoSpaceText(StringVar s) noexcept {
  // A text of blanks alone (a field) is done with at the speed of the scan for them.
  if (scan::LeadingRun<Blanks>(s.chars(), s.length()) == s.length()) {
    s.bytes[0] = 0;
    return ShortString();
  }
  return byShuffle ? NoSpaceByShuffle(s) : NoSpaceInSteps(s);
}

}  // namespace

[[gnu::aligned(64)]] void variant::StripBaseline(unsigned char* result, StringVar s) noexcept { ::new (result) ShortString(StripText<false>(s)); }
[[gnu::target("ssse3"), gnu::aligned(64)]] void variant::StripSsse3(unsigned char* result, StringVar s) noexcept {
  ::new (result) ShortString(StripText<true>(s));
}
[[gnu::aligned(64)]] void variant::NospaceBaseline(unsigned char* result, StringVar s) noexcept { ::new (result) ShortString(NoSpaceText<false>(s)); }
[[gnu::target("ssse3"), gnu::aligned(64)]] void variant::NospaceSsse3(unsigned char* result, StringVar s) noexcept {
  ::new (result) ShortString(NoSpaceText<true>(s));
}

[[gnu::aligned(64)]] ShortString STRIP(StringVar s) { return ReturnedText<&in_place::STRIP>::call(s); }
[[gnu::aligned(64)]] ShortString NOSPACE(StringVar s) { return ReturnedText<&in_place::NOSPACE>::call(s); }

}  // namespace mervant
