// The library's shared state: the conversion stop position of each thread and the time separator
// that the start-up step sets.
#pragma once

#include <cstdint>

#include "mervant/frame.hpp"

namespace mervant {

void SetLastValError(std::uint16_t position) noexcept;

// Set once by the start-up step; "." from then on.
unsigned char TimeSep() noexcept;
void SetTimeSep(unsigned char separator) noexcept;

}  // namespace mervant
