// The decimal text conversions of reals that the rounding and formatting routines build on.
#pragma once

#include <cstdint>

#include "core/text_view.hpp"
#include "numbers/extended.hpp"
#include "mervant/numbers.hpp"

namespace mervant {

// 10^0 ... 10^10, exact.
extern const Real48 PowersOfTen[11];

// Reading and writing decimal text in the x87 extended working format.
struct RealReading {
  long double value;       // 0 when rejected
  std::uint16_t position;  // 0 when the whole text was read, else the rejected character
};
RealReading TextToReal(const ShortString& text);
ShortString RealToText(long double x, std::int16_t width, std::int16_t decimals);

// STRDEZ's real as a word (see Real48FromWord).
std::uint64_t StrdezWord(TextView text);

namespace in_place {
// STRDEZ on the text where it lies. Inline, so that the real comes back from the call as a word.
inline Real48 STRDEZ(TextView text) { return Real48FromWord(StrdezWord(text)); }
}  // namespace in_place

}  // namespace mervant
