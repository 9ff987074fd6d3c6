// The std::string forms of the text routines as a careful programmer writes them: one pass, the
// output string reused from call to call (so no allocation once it has grown), the in-place
// routines in place. The benchmarks call them inline, and behind C entry points of a shared
// library (peers_library.cpp), as the routines are reached.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace careful {

// The sharp s as one byte of ISO 8859-1; Upstr writes it as two characters.
inline constexpr char kSharpS = '\xDF';

// Codes 9 to 13 become 0 to 4 after the subtraction, while a smaller code such as 8 wraps to 255
// in the cast and fails the test.
inline bool IsWhite(char c) { return c == ' ' || static_cast<unsigned char>(c - 9) <= 4; }
inline char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
inline bool IsQuote(char c) { return c == '\'' || c == '"'; }

inline void Rstrip(std::string& s) {
  std::size_t end = s.size();
  while (end > 0 && IsWhite(s[end - 1])) --end;
  s.resize(end);
}
// White space goes at both ends, but between them only blanks do, so "\t a b\tc " gives "ab\tc".
// In an all-white string the first loop stops at the last character and the second removes that
// one too.
inline void Strip(std::string& s) {
  std::size_t first = 0, end = s.size();
  while (first + 1 < end && IsWhite(s[first])) ++first;  // the last character is left to the back
  while (end > first && IsWhite(s[end - 1])) --end;
  std::size_t kept = 0;
  // kept never passes i, so packing in place overwrites no character that is still to be read.
  for (std::size_t i = first; i < end; ++i) {
    if (s[i] != ' ') s[kept++] = s[i];
  }
  s.resize(kept);
}
// Removes blanks outside quotations: "a 'b c' d" gives "a'b c'd". Only the quote character that
// opened a quotation closes it, and an unclosed one keeps its blanks to the end of the string.
inline void Nospace(std::string& s) {
  std::size_t kept = 0;
  char quote = 0;
  for (const char c : s) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == ' ') {
      continue;
    } else if (IsQuote(c)) {
      quote = c;
    }
    s[kept++] = c;
  }
  s.resize(kept);
}
inline std::size_t LeadingBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}
inline void Spdel(std::string_view s, std::string& out) { out.assign(s.substr(LeadingBlanks(s))); }
// Trims blanks first and drops tabs afterwards, so a blank shielded by a tab survives: " \t a"
// gives " a". The text must not be a view of out, which is resized before the text is read.
inline void Delspace(std::string_view s, std::string& out) {
  std::size_t first = LeadingBlanks(s), end = s.size();
  while (end > first && s[end - 1] == ' ') --end;
  out.resize(end - first);
  std::size_t kept = 0;
  for (std::size_t i = first; i < end; ++i) {
    if (s[i] != '\t') out[kept++] = s[i];
  }
  out.resize(kept);
}
inline void Upstr(std::string_view s, std::string& out) {
  // Twice the length is enough if every character is a sharp s; 255 is the longest length-prefixed
  // text. With 128 sharp s, 127 pairs fill 254 places and the last one adds a single S.
  const std::size_t limit = std::min<std::size_t>(2 * s.size(), 255);
  out.resize(limit);
  std::size_t k = 0;
  for (const char c : s) {
    if (k == limit) break;
    if (c == kSharpS) {
      out[k++] = 'S';
      if (k < limit) out[k++] = 'S';
    } else if (c == '\xE4' || c == '\xF6' || c == '\xFC') {
      out[k++] = static_cast<char>(c - 32);
    } else {
      out[k++] = Upper(c);
    }
  }
  out.resize(k);
}
inline void Downstr(std::string_view s, std::string& out) {
  out.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    out[i] = (c == '\xC4' || c == '\xD6' || c == '\xDC') ? static_cast<char>(c + 32) : Lower(c);
  }
}
inline void Lowsercase(std::string_view s, std::string& out) {
  // The text ends at its first NUL; without one, find returns npos and substr keeps everything.
  s = s.substr(0, s.find('\0'));
  out.resize(s.size());
  bool capital = true;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char lowered = Lower(s[i]);
    out[i] = capital ? Upper(lowered) : lowered;
    // Set from the source character for the next one, so "hans-PETER" becomes "Hans-Peter".
    capital = s[i] == ' ' || s[i] == '-';
  }
}
// Either quote character toggles inside, whichever one opened the quotation, unlike in Nospace.
// With mask, quoted characters become NUL and the rest stay; without it, the characters outside
// are uppercased, so "ab 'c' d" gives "AB 'c' D".
inline void Quoted(std::string_view s, std::string& out, bool mask) {
  out.resize(s.size());
  bool inside = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (IsQuote(c)) {
      inside = !inside;
      out[i] = c;
    } else {
      out[i] = mask ? (inside ? '\0' : c) : (inside ? c : Upper(c));
    }
  }
}
inline void Fixed(std::string_view s, std::size_t width, std::string& out) {
  out.assign(s.substr(0, width));
  out.resize(width, ' ');
}
// Trailing blanks do not count, and a text that is too long loses its front: "abc  " gives "  abc"
// in width 5 and "bc" in width 2.
inline void Right(std::string_view s, std::size_t width, std::string& out) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  const std::size_t kept = std::min(end, width);
  out.assign(width - kept, ' ');
  out.append(s.substr(end - kept, kept));
}
inline void Rightnull(std::string_view s, std::size_t width, std::string& out) {
  // The comparison keeps the unsigned subtraction from wrapping when the text is longer than the
  // width; such a text is kept whole.
  out.assign(s.size() >= width ? 0 : width - s.size(), '0');
  out.append(s);
}
inline void Centblen(std::string_view s, std::size_t width, std::string& out) {
  if (s.size() >= width) {
    out.assign(s.substr(0, width));
  } else {
    // Half the spare width, rounded down, goes in front and nothing behind: "abc" in width 6 gives
    // " abc".
    out.assign((width - s.size()) / 2, ' ');
    out.append(s);
  }
}

}  // namespace careful

// The same behind C entry points of the shared library of peers: the by-value forms take the
// text, a width (which only the fields read) and the output string; the in-place forms the string.
extern "C" {
// A std::string crosses the library boundary here, so both sides must be built with the same
// standard library ABI.
void peer_rstrip(std::string* s);
void peer_strip(std::string* s);
void peer_nospace(std::string* s);
void peer_spdel(const char* s, std::size_t n, std::size_t width, std::string* out);
void peer_delspace(const char* s, std::size_t n, std::size_t width, std::string* out);
void peer_upstr(const char* s, std::size_t n, std::size_t width, std::string* out);
void peer_downstr(const char* s, std::size_t n, std::size_t width, std::string* out);
void peer_lowsercase(const char* s, std::size_t n, std::size_t width, std::string* out);
void peer_upgans(const char* s, std::size_t n, std::size_t width, std::string* out);
void peer_exgans(const char* s, std::size_t n, std::size_t width, std::string* out);
void peer_f(const char* s, std::size_t n, std::size_t width, std::string* out);
// Skips leading blanks before it cuts or pads, which peer_f does not.
void peer_left(const char* s, std::size_t n, std::size_t width, std::string* out);
void peer_right(const char* s, std::size_t n, std::size_t width, std::string* out);
void peer_rightnull(const char* s, std::size_t n, std::size_t width, std::string* out);
void peer_centblen(const char* s, std::size_t n, std::size_t width, std::string* out);
}
