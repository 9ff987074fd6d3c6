// What the other subsystems use of the text routines.
#pragma once

#include "core/text_view.hpp"
#include "mervant/shortstring.hpp"

namespace mervant {

// Blanks removed at the end, in place.
void TrimTrailingBlanks(ShortString& s);

namespace in_place {
// DELSPACE of a text read where it lies, its result built at `result` (which it may use whole).
void DELSPACE(unsigned char* result, TextView s) noexcept;
}  // namespace in_place

}  // namespace mervant
