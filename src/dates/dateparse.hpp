// The date parser behind STRDATE.
#pragma once

#include <cstdint>

#include "core/text_view.hpp"

namespace mervant {

// Reads a typed date into day, month and year (counted from 1900); false when it is no date.
bool ParseDateText(TextView text, std::uint16_t& day, std::uint16_t& month, std::uint16_t& year);

namespace in_place {
// STRDATE on the text where it lies.
std::int32_t STRDATE(TextView text);
}  // namespace in_place

}  // namespace mervant
