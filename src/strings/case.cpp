// Case conversion and quote-aware conversion.
#include <cstring>

#include "mervant/strings.hpp"
#include "strings/byte_scan.hpp"

namespace mervant {
namespace {

using scan::Block;
using scan::splat;

constexpr unsigned char kSharpS = 223;

struct Quotes {
  static scan::BlockMask block(Block b) noexcept {
    return reinterpret_cast<scan::BlockMask>((b == splat('\'')) | (b == splat('"')));
  }
  static bool one(unsigned char c) noexcept { return c == '\'' || c == '"'; }
};

enum class Quoted { UpperOutside, ZeroInside };

// The scan UPGANS and EXGANS share: every quotation mark switches between outside and inside,
// whichever mark opened the quotation; the marks themselves stay. Runs without a mark are
// converted sixteen characters at a time.
ShortString ConvertAroundQuotes(const ShortString& text, Quoted mode) noexcept {
  const std::size_t n = text.length();
  const unsigned char* in = text.chars();
  ShortString result;
  result.setLength(n);
  unsigned char* out = result.chars();
  bool inside = false;
  std::size_t i = 0;
  while (i < n) {
    const std::size_t run = scan::firstMatch<Quotes>(in + i, n - i);
    if (mode == Quoted::UpperOutside && !inside) {
      scan::mapBytes<scan::Upper<false>>(in + i, out + i, run);
    } else if (mode == Quoted::ZeroInside && inside) {
      std::memset(out + i, 0, run);
    } else {
      std::memcpy(out + i, in + i, run);
    }
    i += run;
    if (i < n) {  // the mark
      out[i] = in[i];
      inside = !inside;
      ++i;
    }
  }
  return result;
}

}  // namespace

// ß becomes SS; the text is cut at 255 characters, so each ß in a full text pushes its last
// character out. Blocks without ß (or of ß alone) go sixteen characters at a time.
ShortString UPSTR(const ShortString& text) {
  constexpr std::size_t kMax = ShortString::kMaxLength;
  const std::size_t n = text.length();
  const unsigned char* in = text.chars();
  ShortString result;
  unsigned char* out = result.chars();
  std::size_t i = 0, written = 0;
  // One character, ß included; the second S only while there is room.
  auto convertOne = [&] {
    const unsigned char c = in[i++];
    if (c == kSharpS) {
      out[written++] = 'S';
      if (written < kMax) out[written++] = 'S';
    } else {
      out[written++] = scan::Upper<true>::one(c);
    }
  };
  while (i < n && written < kMax) {
    if (i + scan::kBlock > n || written + scan::kBlock > kMax) {
      convertOne();
      continue;
    }
    const Block b = scan::load(in + i);
    const auto sharp = reinterpret_cast<scan::BlockMask>(b == splat(kSharpS));
    if (!scan::any(sharp)) {
      scan::store(out + written, scan::Upper<true>::block(b));
      i += scan::kBlock, written += scan::kBlock;
    } else if (scan::all(sharp) && written + 2 * scan::kBlock <= kMax) {
      std::memset(out + written, 'S', 2 * scan::kBlock);
      i += scan::kBlock, written += 2 * scan::kBlock;
    } else {
      for (const std::size_t end = i + scan::kBlock; i < end && written < kMax;) convertOne();
    }
  }
  result.setLength(written);
  return result;
}

ShortString DOWNSTR(const ShortString& text) {
  ShortString result;
  result.setLength(text.length());
  scan::mapBytes<scan::Lower<true>>(text.chars(), result.chars(), text.length());
  return result;
}

// Name form: A-Z lowered (a zero byte ends the text), then a-z raised at the start and after every
// blank or hyphen. Lowering never makes or unmakes a blank or a hyphen, so whether a character
// starts a word can be read from the text as it came in.
ShortString LOWSERCASE(const ShortString& text) {
  const unsigned char* in = text.chars();
  const void* zero = std::memchr(in, 0, text.length());
  const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - in) : text.length();
  ShortString result;
  result.setLength(n);
  unsigned char* out = result.chars();
  if (n == 0) return result;
  out[0] = UpCaseChar(scan::Lower<false>::one(in[0]));
  std::size_t i = 1;
  for (; i + scan::kBlock <= n; i += scan::kBlock) {
    const Block before = scan::load(in + i - 1);
    const auto wordStart = reinterpret_cast<scan::BlockMask>((before == splat(' ')) | (before == splat('-')));
    const Block lowered = scan::Lower<false>::block(scan::load(in + i));
    scan::store(out + i, scan::select(wordStart, scan::Upper<false>::block(lowered), lowered));
  }
  for (; i < n; ++i) {
    const unsigned char lowered = scan::Lower<false>::one(in[i]);
    out[i] = (in[i - 1] == ' ' || in[i - 1] == '-') ? UpCaseChar(lowered) : lowered;
  }
  return result;
}

ShortString UPGANS(const ShortString& text) { return ConvertAroundQuotes(text, Quoted::UpperOutside); }

ShortString EXGANS(const ShortString& text) { return ConvertAroundQuotes(text, Quoted::ZeroInside); }

}  // namespace mervant
