// The standard library's integer conversions behind C entry points of a shared library of their
// own: the peers called the way a caller calls INTSTR and STRINT, through the dynamic linker, so
// that the call costs both sides the same.
#include <charconv>
#include <cstdint>

extern "C" {

// The decimal text of value, length-prefixed, at result (256 bytes).
__attribute__((visibility("default"))) void peer_to_chars(unsigned char* result, std::int32_t value) {
  char* const chars = reinterpret_cast<char*>(result + 1);
  result[0] = static_cast<unsigned char>(std::to_chars(chars, chars + 255, value).ptr - chars);
}

// The integer at the start of a length-prefixed text, and where its reading stopped.
__attribute__((visibility("default"))) std::int32_t peer_from_chars(const unsigned char* text, std::uint16_t* stop) {
  const char* const first = reinterpret_cast<const char*>(text + 1);
  std::int32_t value = 0;
  *stop = static_cast<std::uint16_t>(std::from_chars(first, first + text[0], value).ptr - first);
  return value;
}
}
