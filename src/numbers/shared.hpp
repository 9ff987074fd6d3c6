// What the other subsystems use of the number routines.
#pragma once

#include <cstdint>

#include "mervant/shortstring.hpp"
#include "numbers/extended.hpp"

namespace mervant {

// value in decimal, right-aligned with blanks in a field of width characters; a longer text keeps
// its last width characters.
ShortString RIGHTINTSTR(std::int32_t value, std::uint8_t width);

// Reading and writing decimal text in the x87 extended working format.
struct RealReading {
  long double value;       // 0 when rejected
  std::uint16_t position;  // 0 when the whole text was read, else the rejected character
};
RealReading TextToReal(const ShortString& text);
ShortString RealToText(long double x, std::int16_t width, std::int16_t decimals);

}  // namespace mervant
