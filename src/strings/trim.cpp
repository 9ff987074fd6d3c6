// Trimming and blank removal. Each routine removes its own set of characters from its own places;
// every one of them works in a single pass over the text.
#include <cstring>

#include "mervant/strings.hpp"

namespace mervant {
namespace {

// Number of characters at the front of s[0..n) for which `isRemoved` holds.
template <bool (*isRemoved)(unsigned char)>
std::size_t LeadingRun(const unsigned char* s, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i < n && isRemoved(s[i])) ++i;
  return i;
}

// Length of s[0..n) without the run at its end for which `isRemoved` holds.
template <bool (*isRemoved)(unsigned char)>
std::size_t WithoutTrailingRun(const unsigned char* s, std::size_t n) noexcept {
  while (n > 0 && isRemoved(s[n - 1])) --n;
  return n;
}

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

}  // namespace

ShortString RSTRIP(StringVar s) {
  const ShortString text = s.read();
  const ShortString trimmed =
      ShortString::fromChars(text.chars(), WithoutTrailingRun<isWhiteSpace>(text.chars(), text.length()));
  StoreTrunc(trimmed, s);
  return trimmed;
}

ShortString SPDEL(const ShortString& s) {
  const std::size_t front = LeadingRun<isBlank>(s.chars(), s.length());
  return ShortString::fromChars(s.chars() + front, s.length() - front);
}

void TrimTrailingBlanks(ShortString& s) { s.setLength(WithoutTrailingRun<isBlank>(s.chars(), s.length())); }

// The ends are trimmed before the tabs go, so a blank between a tab and an end survives.
ShortString DELSPACE(const ShortString& s) {
  const std::size_t front = LeadingRun<isBlank>(s.chars(), s.length());
  const std::size_t end = WithoutTrailingRun<isBlank>(s.chars() + front, s.length() - front);
  ShortString result;
  result.setLength(CopyWithout('\t', s.chars() + front, end, result.chars()));
  return result;
}

// White space at both ends goes, then every blank; other white space inside stays. The scan from
// the front never looks at the last character, which the scan from the back covers.
ShortString STRIP(StringVar s) {
  const ShortString text = s.read();
  const std::size_t n = text.length();
  const std::size_t front = n == 0 ? 0 : LeadingRun<isWhiteSpace>(text.chars(), n - 1);
  const std::size_t end = WithoutTrailingRun<isWhiteSpace>(text.chars(), n);
  ShortString result;
  if (end > front) result.setLength(CopyWithout(' ', text.chars() + front, end - front, result.chars()));
  StoreTrunc(result, s);
  return result;
}

// Removes every blank outside quotations. An apostrophe is closed only by an apostrophe and a
// double quotation mark only by a double quotation mark; an unclosed one keeps the rest whole.
ShortString NOSPACE(StringVar s) {
  const ShortString text = s.read();
  const unsigned char* in = text.chars();
  const std::size_t n = text.length();
  ShortString result;
  unsigned char* out = result.chars();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = in[i];
    if (c == ' ') {
      ++i;
    } else if (c == '\'' || c == '"') {
      const void* close = std::memchr(in + i + 1, c, n - i - 1);
      const std::size_t stop = close ? static_cast<std::size_t>(static_cast<const unsigned char*>(close) - in) + 1 : n;
      std::memcpy(out + kept, in + i, stop - i);
      kept += stop - i;
      i = stop;
    } else {
      out[kept++] = c;
      ++i;
    }
  }
  result.setLength(kept);
  StoreTrunc(result, s);
  return result;
}

}  // namespace mervant
