// The forms of INTSTR and STRINT that their C entry points take into themselves.
#pragma once

#include <cstdint>

#include "core/state.hpp"
#include "core/text_view.hpp"
#include "mervant/shortstring.hpp"
#include "numbers/digits.hpp"
#include "core/integer_reading.hpp"
#include "numbers/shared.hpp"

namespace mervant {

namespace in_place {
// INTSTR's text, built at `result` (see ReturnedText). Forced inline, so that the C entry point
// writes the caller's buffer itself instead of making one more call.
[[gnu::always_inline]] inline void INTSTR(unsigned char* result, std::int32_t value) noexcept { StoreIntegerText(value, result); }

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
