// The date parser behind STRDATE.
#pragma once

#include <cstdint>

#include "mervant/shortstring.hpp"

namespace mervant {

// Reads a typed date into day, month and year (counted from 1900); false when it is no date.
bool ParseDateText(const ShortString& text, std::uint16_t& day, std::uint16_t& month, std::uint16_t& year);

}  // namespace mervant
