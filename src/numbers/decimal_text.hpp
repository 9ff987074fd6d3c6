// The decimal text conversions of reals that the rounding and formatting routines build on.
#pragma once

#include <cstdint>

#include "core/text_view.hpp"
#include "numbers/extended.hpp"
#include "mervant/numbers.hpp"
#include "numbers/shared.hpp"

namespace mervant {

// 10^0 ... 10^10, exact.
extern const Real48 PowersOfTen[11];

// STRDEZ's real as a word (see Real48FromWord).
std::uint64_t StrdezWord(TextView text);

namespace in_place {
// STRDEZ on the text where it lies. Inline, so that the real comes back from the call as a word.
inline Real48 STRDEZ(TextView text) { return Real48FromWord(StrdezWord(text)); }
}  // namespace in_place

}  // namespace mervant
