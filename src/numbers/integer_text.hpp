// What the other subsystems use of the integer text routines.
#pragma once

#include <cstdint>

#include "core/state.hpp"
#include "core/text_view.hpp"
#include "mervant/shortstring.hpp"
#include "numbers/digits.hpp"
#include "numbers/integer_reading.hpp"

namespace mervant {

// value in decimal, right-aligned with blanks in a field of width characters; a longer text keeps
// its last width characters.
ShortString RIGHTINTSTR(std::int32_t value, std::uint8_t width);

namespace in_place {
// INTSTR's text, built where the result goes. Inline, so that the C entry point writes the
// caller's buffer itself instead of making one more call.
[[gnu::always_inline]] inline ShortString INTSTR(std::int32_t value) noexcept {
  ShortString result;
  StoreIntegerText(value, result.data());
  return result;
}

// STRINT on the text where it lies. Inline, so that the C entry point reads the text itself
// instead of making one more call.
[[gnu::always_inline]] inline std::int32_t STRINT(TextView text) noexcept {
  const IntegerReading reading = ReadIntegerText(text.chars(), text.length(), 0, true);
  SetLastValError(reading.position);
  // When rejected, the number in front of the rejected character.
  return reading.value;
}
}  // namespace in_place

}  // namespace mervant
