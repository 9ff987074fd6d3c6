// What the other subsystems use of the integer text routines.
#pragma once

#include <cstdint>

#include "core/text_view.hpp"
#include "mervant/shortstring.hpp"

namespace mervant {

// value in decimal, right-aligned with blanks in a field of width characters; a longer text keeps
// its last width characters.
ShortString RIGHTINTSTR(std::int32_t value, std::uint8_t width);

namespace in_place {
// STRINT on the text where it lies.
std::int32_t STRINT(TextView text);
}  // namespace in_place

}  // namespace mervant
