// The constants of the date texts and of the day-number arithmetic.
#pragma once

#include <cstdint>

namespace mervant {

inline constexpr unsigned char DateSep = '.';

// Days from 1 March to the first of each month, March first and February last (index 1-12 of the
// shifted year as index 0-11).
inline constexpr std::uint16_t MonthStartDays[12] = {0, 31, 61, 92, 122, 153, 184, 214, 245, 275, 306, 337};

}  // namespace mervant
