// A caller's length-prefixed text read where it lies: its length byte and characters, and not a
// byte beyond them (a caller's buffer may end right behind its text). The routines whose C entry
// points read their text in place take it in this form; the C++ API hands them its ShortString.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mervant/shortstring.hpp"

namespace mervant {

class TextView {
 public:
  explicit TextView(const unsigned char* lengthPrefixed) noexcept : bytes_(lengthPrefixed) {}
  TextView(const ShortString& text) noexcept : bytes_(text.data()) {}  // NOLINT: a ShortString is a text

  std::uint8_t length() const noexcept { return bytes_[0]; }
  bool empty() const noexcept { return bytes_[0] == 0; }
  // 1-based, as every position of the library; 1 to length().
  unsigned char at(std::size_t position) const noexcept { return bytes_[position]; }
  // The length byte followed by the characters: length() + 1 bytes.
  const unsigned char* data() const noexcept { return bytes_; }
  const unsigned char* chars() const noexcept { return bytes_ + 1; }
  std::string_view view() const noexcept { return {reinterpret_cast<const char*>(bytes_ + 1), bytes_[0]}; }

 private:
  const unsigned char* bytes_;
};

// Every text routine is written once, as a form that builds its result at the place it is given:
// `void Form(unsigned char* result, parameters...) noexcept`, result the 256 bytes of a
// ShortString, length byte first, which it writes on every path without reading them first. A C
// entry point hands it the caller's buffer where it may; ReturnedText<Form>::call is the same
// routine returning its result, for the C++ API and wherever a ShortString of our own is wanted.
template <auto Form>
struct ReturnedText;
template <class... P, void (*Form)(unsigned char*, P...) noexcept>
struct ReturnedText<Form> {
  // Forced inline: GCC kept it as a call of its own in the C++ API's routines, a call more on every
  // one (RIGHT through the C++ API 1.2 times slower).
  [[gnu::always_inline]] static ShortString call(P... parameters) noexcept {
    ShortString result{ShortString::Unwritten{}};  // the form writes every byte of the text
    Form(result.data(), parameters...);
    return result;
  }
};

}  // namespace mervant
