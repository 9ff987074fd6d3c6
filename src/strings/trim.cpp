// Trimming and blank removal. Each routine removes its own set of characters from its own places;
// every one of them works in a single pass over the text.
#include <cstring>

#include "mervant/strings.hpp"
#include "strings/byte_scan.hpp"
#include "strings/trim.hpp"

namespace mervant {
namespace {

using scan::Blanks;
using scan::WhiteSpace;

// Copies s[0..n) to out without the characters equal to `removed`; returns the count copied.
std::size_t CopyWithout(unsigned char removed, const unsigned char* s, std::size_t n, unsigned char* out) noexcept {
  std::size_t kept = 0;
  const unsigned char* const end = s + n;
  for (;;) {
    const void* hit = std::memchr(s, removed, static_cast<std::size_t>(end - s));
    const unsigned char* stop = hit ? static_cast<const unsigned char*>(hit) : end;
    std::memcpy(out + kept, s, static_cast<std::size_t>(stop - s));
    kept += static_cast<std::size_t>(stop - s);
    if (hit == nullptr) return kept;
    s = stop + 1;
  }
}

struct BlankOrQuote {
  static scan::BlockMask block(scan::Block b) noexcept {
    return reinterpret_cast<scan::BlockMask>((b == scan::splat(' ')) | (b == scan::splat('\'')) | (b == scan::splat('"')));
  }
  static bool one(unsigned char c) noexcept { return c == ' ' || c == '\'' || c == '"'; }
};

}  // namespace

// Trimming only shortens the text, so the caller's characters are already in place: only its
// length byte changes.
ShortString RSTRIP(StringVar s) {
  const std::size_t kept = scan::withoutTrailingRun<WhiteSpace>(s.chars(), s.length());
  s.bytes[0] = static_cast<unsigned char>(kept);
  return ShortString::fromChars(s.chars(), kept);
}

ShortString SPDEL(const ShortString& s) {
  const std::size_t front = scan::leadingRun<Blanks>(s.chars(), s.length());
  return ShortString::fromChars(s.chars() + front, s.length() - front);
}

void TrimTrailingBlanks(ShortString& s) { s.setLength(scan::withoutTrailingRun<Blanks>(s.chars(), s.length())); }

// The ends are trimmed before the tabs go, so a blank between a tab and an end survives.
ShortString DELSPACE(const ShortString& s) {
  const std::size_t front = scan::leadingRun<Blanks>(s.chars(), s.length());
  const std::size_t end = scan::withoutTrailingRun<Blanks>(s.chars() + front, s.length() - front);
  ShortString result;
  result.setLength(CopyWithout('\t', s.chars() + front, end, result.chars()));
  return result;
}

// White space at both ends goes, then every blank; other white space inside stays. The scan from
// the front never looks at the last character, which the scan from the back covers.
ShortString STRIP(StringVar s) {
  // The result is built apart before it goes into the caller's string, so the text is read in place.
  const unsigned char* text = s.chars();
  const std::size_t n = s.length();
  const std::size_t front = n == 0 ? 0 : scan::leadingRun<WhiteSpace>(text, n - 1);
  const std::size_t end = scan::withoutTrailingRun<WhiteSpace>(text, n);
  ShortString result;
  if (end > front) result.setLength(CopyWithout(' ', text + front, end - front, result.chars()));
  StoreTrunc(result, s);
  return result;
}

// Removes every blank outside quotations. An apostrophe is closed only by an apostrophe and a
// double quotation mark only by a double quotation mark; an unclosed one keeps the rest whole.
ShortString NOSPACE(StringVar s) {
  const unsigned char* in = s.chars();  // read in place: the result is built apart
  const std::size_t n = s.length();
  ShortString result;
  unsigned char* out = result.chars();
  std::size_t kept = 0;
  std::size_t i = 0;
  for (;;) {
    i += scan::leadingRun<Blanks>(in + i, n - i);
    // Everything up to the next blank or quotation mark stays as it is.
    const std::size_t plain = scan::firstMatch<BlankOrQuote>(in + i, n - i);
    std::memcpy(out + kept, in + i, plain);
    kept += plain;
    i += plain;
    if (i >= n) break;
    const unsigned char c = in[i];
    if (c == '\'' || c == '"') {
      const void* close = std::memchr(in + i + 1, c, n - i - 1);
      const std::size_t stop = close ? static_cast<std::size_t>(static_cast<const unsigned char*>(close) - in) + 1 : n;
      std::memcpy(out + kept, in + i, stop - i);
      kept += stop - i;
      i = stop;
    }
  }
  result.setLength(kept);
  StoreTrunc(result, s);
  return result;
}

}  // namespace mervant
