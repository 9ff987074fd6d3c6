// The trimming routines in the form the C entry points and the C++ API both call: each builds its
// result at `result` (see ReturnedText) from the caller's string, which RSTRIP, STRIP and NOSPACE
// also change, or from a text read where it lies. RSTRIP, STRIP and NOSPACE run the variant the
// table holds.
#pragma once

#include <cstddef>

#include "core/byte_copy.hpp"
#include "core/text_view.hpp"
#include "mervant/shortstring.hpp"
#include "strings/scan.hpp"
#include "strings/shared.hpp"
#include "strings/variants.hpp"

namespace mervant::in_place {

inline void RSTRIP(unsigned char* result, StringVar s) noexcept { ActiveTextVariants().rstrip(result, s); }
inline void STRIP(unsigned char* result, StringVar s) noexcept { ActiveTextVariants().strip(result, s); }
inline void NOSPACE(unsigned char* result, StringVar s) noexcept { ActiveTextVariants().nospace(result, s); }

// Forced inline: a scan and a copy, which the entry point takes into itself (a call of its own
// costs about as much as the work).
[[gnu::always_inline]] inline void SPDEL(unsigned char* result, TextView s) noexcept {
  const std::size_t n = s.length();
  const std::size_t front = scan::LeadingRun<scan::Blanks>(s.chars(), n);
  result[0] = static_cast<unsigned char>(n - front);
  CopyBytes(result + 1, s.chars() + front, n - front);
}

}  // namespace mervant::in_place
