// Case conversion and quote-aware conversion.
#include <array>
#include <cstring>

#include "mervant/strings.hpp"

namespace mervant {
namespace {

constexpr unsigned char kSharpS = 223;
constexpr unsigned char kUmlautsLower[3] = {228, 246, 252};  // ä ö ü
constexpr unsigned char kUmlautsUpper[3] = {196, 214, 220};  // Ä Ö Ü

using CharMap = std::array<unsigned char, 256>;

// a-z and ä ö ü to upper case; ß is handled apart because it becomes two characters.
constexpr CharMap kUpper = [] {
  CharMap map{};
  for (int c = 0; c < 256; ++c) map[c] = UpCaseChar(static_cast<unsigned char>(c));
  for (int k = 0; k < 3; ++k) map[kUmlautsLower[k]] = kUmlautsUpper[k];
  return map;
}();

// A-Z and Ä Ö Ü to lower case.
constexpr CharMap kLower = [] {
  CharMap map{};
  for (int c = 0; c < 256; ++c) map[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  for (int k = 0; k < 3; ++k) map[kUmlautsUpper[k]] = kUmlautsLower[k];
  return map;
}();

constexpr bool isQuote(unsigned char c) noexcept { return c == '\'' || c == '"'; }

enum class Quoted { UpperOutside, ZeroInside };

// The scan UPGANS and EXGANS share: every quotation mark switches between outside and inside,
// whichever mark opened the quotation; the marks themselves stay.
ShortString ConvertAroundQuotes(const ShortString& text, Quoted mode) noexcept {
  ShortString t = text;
  bool inside = false;
  for (std::size_t i = 1; i <= t.length(); ++i) {
    unsigned char& c = t.at(i);
    if (isQuote(c)) {
      inside = !inside;
    } else if (mode == Quoted::UpperOutside) {
      if (!inside) c = UpCaseChar(c);
    } else if (inside) {
      c = 0;
    }
  }
  return t;
}

}  // namespace

// ß becomes SS; the text is cut at 255 characters, so each ß in a full text pushes its last
// character out.
ShortString UPSTR(const ShortString& text) {
  const std::size_t n = text.length();
  const unsigned char* in = text.chars();
  ShortString result;
  unsigned char* out = result.chars();
  const void* firstSharpS = std::memchr(in, kSharpS, n);
  std::size_t i = firstSharpS ? static_cast<std::size_t>(static_cast<const unsigned char*>(firstSharpS) - in) : n;
  for (std::size_t k = 0; k < i; ++k) out[k] = kUpper[in[k]];
  std::size_t written = i;
  for (; i < n && written < ShortString::kMaxLength; ++i) {
    if (in[i] == kSharpS) {
      out[written++] = 'S';
      if (written < ShortString::kMaxLength) out[written++] = 'S';
    } else {
      out[written++] = kUpper[in[i]];
    }
  }
  result.setLength(written);
  return result;
}

ShortString DOWNSTR(const ShortString& text) {
  ShortString t = text;
  for (std::size_t i = 1; i <= t.length(); ++i) t.at(i) = kLower[t.at(i)];
  return t;
}

// Name form: A-Z lowered (a zero byte ends the text), then a-z raised at the start and after every
// blank or hyphen.
ShortString LOWSERCASE(const ShortString& text) {
  const void* zero = std::memchr(text.chars(), 0, text.length());
  const std::size_t n = zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - text.chars())
                             : text.length();
  ShortString t;
  t.setLength(n);
  bool capital = true;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = text.chars()[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    if (capital) c = UpCaseChar(c);
    t.chars()[i] = c;
    capital = c == ' ' || c == '-';
  }
  return t;
}

ShortString UPGANS(const ShortString& text) { return ConvertAroundQuotes(text, Quoted::UpperOutside); }

ShortString EXGANS(const ShortString& text) { return ConvertAroundQuotes(text, Quoted::ZeroInside); }

}  // namespace mervant
