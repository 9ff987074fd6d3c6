// The text routines written plainly, one character at a time, on the text (and the width) as a
// routine reads it: what every variant of the block-wise routines is compared with.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mervant/shortstring.hpp"

namespace mervant::reference {

// White means the space and the control bytes 9 to 13; a no-break space (0xA0) does not count.
inline bool IsWhite(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
inline bool IsMark(char c) { return c == '\'' || c == '"'; }

inline std::string Without(char removed, std::string_view t) {
  std::string out;
  out.reserve(t.size());
  for (const char c : t) {
    if (c != removed) out += c;
  }
  return out;
}
inline std::string WithoutLeadingBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  return std::string(t);
}
// Only spaces go here; a tab at the end stays and stops the loop, whereas Rstrip removes it too.
inline std::string WithoutTrailingBlanks(std::string_view t) {
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return std::string(t);
}

inline std::string Rstrip(std::string_view t) {
  while (!t.empty() && IsWhite(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return std::string(t);
}
inline std::string Strip(std::string_view t) {
  std::size_t i = 0, j = t.size();
  while (i + 1 < t.size() && IsWhite(static_cast<unsigned char>(t[i]))) ++i;
  while (j > 0 && IsWhite(static_cast<unsigned char>(t[j - 1]))) --j;
  // The first loop stops on the last character, so an all-white text leaves i at size - 1 and j at
  // 0, and the result is empty. Inner spaces go as well, but inner tabs stay.
  return j > i ? Without(' ', t.substr(i, j - i)) : std::string();
}
// Drops spaces outside quotation marks. Only the mark that opened a quotation closes it, so a 'b
// "c' d becomes a'b "c'd; an unclosed one protects the rest.
inline std::string Nospace(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  char open = 0;
  for (const char c : t) {
    if (open != 0) {
      if (c == open) open = 0;
    } else if (c == ' ') {
      continue;
    } else if (IsMark(c)) {
      open = c;
    }
    out += c;
  }
  return out;
}
// Blanks are trimmed before the tabs go, so a space behind a leading tab survives: tab, space, "a"
// gives " a".
inline std::string Delspace(std::string_view t) { return Without('\t', WithoutTrailingBlanks(WithoutLeadingBlanks(t))); }
inline std::string Upstr(std::string_view t) {
  std::string out;
  out.reserve(2 * t.size());
  for (const char c : t) {
    if (c == '\xDF') {
      out += "SS";
    } else if (c == '\xE4' || c == '\xF6' || c == '\xFC') {
      out += static_cast<char>(c - 32);
    } else {
      out += Upper(c);
    }
  }
  // Each \xDF doubles, so the result can outgrow a 255-character string: 200 of them make 400
  // characters, cut here to 255.
  return out.substr(0, 255);
}
inline std::string Downstr(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  for (const char c : t) out += (c == '\xC4' || c == '\xD6' || c == '\xDC') ? static_cast<char>(c + 32) : Lower(c);
  return out;
}
inline std::string Lowsercase(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  bool capital = true;
  // Reading ends at the first zero byte; without one, find gives npos and substr takes the whole
  // text.
  for (const char c : t.substr(0, t.find('\0'))) {
    out += capital ? Upper(Lower(c)) : Lower(c);
    capital = c == ' ' || c == '-';
  }
  return out;
}
// Either mark toggles the state, whichever opened it, unlike in Nospace. Marks are always kept, so
// the length never changes.
inline std::string Quoted(std::string_view t, bool zeroInside) {
  std::string out;
  out.reserve(t.size());
  bool inside = false;
  for (const char c : t) {
    if (IsMark(c)) {
      inside = !inside;
      out += c;
    } else if (inside) {
      out += zeroInside ? '\0' : c;
    } else {
      out += zeroInside ? c : Upper(c);
    }
  }
  return out;
}
inline std::string Fixed(std::string_view t, std::size_t width) {
  std::string out(t.substr(0, width));
  out.resize(width, ' ');
  return out;
}
// Text too long for the field loses its left end: "abc  " gives "  abc" at width 5 and "bc" at
// width 2.
inline std::string Right(std::string_view t, std::int16_t width) {
  if (width < 1) return std::string();
  const std::size_t field = width > 255 ? 255 : static_cast<std::size_t>(width);
  const std::string trimmed = WithoutTrailingBlanks(t);
  const std::size_t kept = std::min(trimmed.size(), field);
  return std::string(field - kept, ' ') + trimmed.substr(trimmed.size() - kept);
}
// Longer text is returned whole, not cut.
inline std::string Rightnull(std::string_view t, std::size_t width) {
  return std::string(t.size() < width ? width - t.size() : 0, '0') + std::string(t);
}
// Pads on the left only, rounding down: "abc" at width 8 gets two blanks and ends at length 5.
inline std::string Centblen(std::string_view t, std::size_t width) {
  if (t.size() >= width) return std::string(t.substr(0, width));
  return std::string((width - t.size()) / 2, ' ') + std::string(t);
}

// A reference routine on a ShortString, for the tests of the C++ API: routine(text, options...).
template <class Routine, class... Options>
ShortString On(const ShortString& text, Routine routine, Options... options) {
  // The routine's temporary string lives until the full expression ends, so the view stays valid
  // while the ShortString is built.
  return ShortString(std::string_view(routine(text.view(), options...)));
}

}  // namespace mervant::reference
