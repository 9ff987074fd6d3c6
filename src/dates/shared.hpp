// What the other subsystems use of the date routines.
#pragma once

#include <cstdint>

#include "core/text_view.hpp"

namespace mervant {

// Reads a typed date into day, month and year (counted from 1900); false when it is no date.
bool ParseDateText(TextView text, std::uint16_t& day, std::uint16_t& month, std::uint16_t& year);

}  // namespace mervant
