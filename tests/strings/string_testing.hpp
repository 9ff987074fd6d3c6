// What the tests of the text routines share: a readable print of a ShortString and texts from a
// fixed-seed generator.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <vector>

#include "mervant/mervant.hpp"

namespace mervant {

// Shows a failing text as its length and its characters, with every byte outside printable ASCII
// in hex.
inline void PrintTo(const ShortString& s, std::ostream* out) {
  *out << '[' << int(s.length()) << "] \"";
  for (unsigned char c : s.view()) {
    if (c >= 32 && c < 127 && c != '\\') {
      *out << static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      *out << hex;
    }
  }
  *out << '"';
}

}  // namespace mervant

namespace mervant::testing {

// Mostly the characters the routines treat specially (blanks, white space, quotation marks, ß,
// umlauts, zero), with many texts at the full 255 characters.
inline std::vector<ShortString> RandomTexts(std::size_t count, std::uint32_t seed = 1996) {
  static constexpr unsigned char kSpecial[] = {' ', ' ', ' ', '\t', '\n', '\r', '\v', '\f', '\'', '"', 223,
                                               228, 246, 252, 196, 214, 220, 'a', 'Z', '-', 0,   'x'};
  std::mt19937 random(seed);
  std::vector<ShortString> texts;
  texts.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    // A third full, the rest of any length; a few texts of one special character only.
    const std::size_t length = k % 3 == 0 ? 255 : random() % 256;
    const bool single = k % 17 == 0;
    const unsigned char only = kSpecial[random() % sizeof kSpecial];
    ShortString text;
    text.setLength(length);
    for (std::size_t i = 1; i <= length; ++i) {
      const std::uint32_t pick = random() % 4;
      text.at(i) = single ? only
                   : pick == 0 ? static_cast<unsigned char>(random() % 256)
                               : kSpecial[random() % sizeof kSpecial];
    }
    texts.push_back(text);
  }
  return texts;
}

}  // namespace mervant::testing
