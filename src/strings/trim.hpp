// What the other subsystems use of the trimming routines.
#pragma once

#include "mervant/shortstring.hpp"

namespace mervant {

// Blanks removed at the end, in place.
void TrimTrailingBlanks(ShortString& s);

}  // namespace mervant
