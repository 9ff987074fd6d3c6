// The date parser behind STRDATE.
#pragma once

#include <cstdint>

#include "core/text_view.hpp"
#include "dates/shared.hpp"

namespace mervant {

namespace in_place {
// STRDATE on the text where it lies.
std::int32_t STRDATE(TextView text);
}  // namespace in_place

}  // namespace mervant
