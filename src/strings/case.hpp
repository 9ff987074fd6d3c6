// The case routines in the form the C entry points and the C++ API both call: each builds its
// result at `result` (see ReturnedText) from a text read where it lies. UPSTR and DOWNSTR run the
// variant the table holds.
#pragma once

#include "core/text_view.hpp"
#include "strings/variants.hpp"

namespace mervant::in_place {

inline void UPSTR(unsigned char* result, TextView text) noexcept { ActiveTextVariants().upstr(result, text); }
inline void DOWNSTR(unsigned char* result, TextView text) noexcept { ActiveTextVariants().downstr(result, text); }
// Uses all of `result` as it works.
void LOWSERCASE(unsigned char* result, TextView text) noexcept;
void UPGANS(unsigned char* result, TextView text) noexcept;
void EXGANS(unsigned char* result, TextView text) noexcept;

}  // namespace mervant::in_place
