// Peers behind C entry points of a shared library of their own, called the way a caller calls the
// routines: through the dynamic linker, so that the call costs both sides the same. The standard
// library's integer conversions, and the std::string forms of the text routines.
#include <charconv>
#include <cstdint>
#include <string>

#include "careful_forms.hpp"

#define PEER __attribute__((visibility("default")))

extern "C" {

// The decimal text of value, length-prefixed, at result (256 bytes).
PEER void peer_to_chars(unsigned char* result, std::int32_t value) {
  char* const chars = reinterpret_cast<char*>(result + 1);
  result[0] = static_cast<unsigned char>(std::to_chars(chars, chars + 255, value).ptr - chars);
}

// The integer at the start of a length-prefixed text, and where its reading stopped.
PEER std::int32_t peer_from_chars(const unsigned char* text, std::uint16_t* stop) {
  const char* const first = reinterpret_cast<const char*>(text + 1);
  std::int32_t value = 0;
  *stop = static_cast<std::uint16_t>(std::from_chars(first, first + text[0], value).ptr - first);
  return value;
}

PEER void peer_rstrip(std::string* s) { careful::Rstrip(*s); }
PEER void peer_strip(std::string* s) { careful::Strip(*s); }
PEER void peer_nospace(std::string* s) { careful::Nospace(*s); }
PEER void peer_spdel(const char* s, std::size_t n, std::size_t, std::string* out) { careful::Spdel({s, n}, *out); }
PEER void peer_delspace(const char* s, std::size_t n, std::size_t, std::string* out) { careful::Delspace({s, n}, *out); }
PEER void peer_upstr(const char* s, std::size_t n, std::size_t, std::string* out) { careful::Upstr({s, n}, *out); }
PEER void peer_downstr(const char* s, std::size_t n, std::size_t, std::string* out) { careful::Downstr({s, n}, *out); }
PEER void peer_lowsercase(const char* s, std::size_t n, std::size_t, std::string* out) { careful::Lowsercase({s, n}, *out); }
PEER void peer_upgans(const char* s, std::size_t n, std::size_t, std::string* out) { careful::Quoted({s, n}, *out, false); }
PEER void peer_exgans(const char* s, std::size_t n, std::size_t, std::string* out) { careful::Quoted({s, n}, *out, true); }
PEER void peer_f(const char* s, std::size_t n, std::size_t w, std::string* out) { careful::Fixed({s, n}, w, *out); }
PEER void peer_left(const char* s, std::size_t n, std::size_t w, std::string* out) {
  const std::string_view text(s, n);
  careful::Fixed(text.substr(careful::LeadingBlanks(text)), w, *out);
}
PEER void peer_right(const char* s, std::size_t n, std::size_t w, std::string* out) { careful::Right({s, n}, w, *out); }
PEER void peer_rightnull(const char* s, std::size_t n, std::size_t w, std::string* out) { careful::Rightnull({s, n}, w, *out); }
PEER void peer_centblen(const char* s, std::size_t n, std::size_t w, std::string* out) { careful::Centblen({s, n}, w, *out); }
}
