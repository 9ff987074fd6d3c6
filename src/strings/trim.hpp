// What the other subsystems use of the trimming routines.
#pragma once

#include "mervant/shortstring.hpp"

namespace mervant {

// Blanks removed at the end, in place.
void TrimTrailingBlanks(ShortString& s);

// STRIP and NOSPACE with the way their rewrite packs a block chosen by the caller: in steps (the
// x86-64 baseline) or by a byte shuffle (SSSE3, only where scan::HasByteShuffle() says so). The
// routines choose by the processor; the tests run both.
ShortString StripPackedBy(StringVar s, bool byShuffle) noexcept;
ShortString NoSpacePackedBy(StringVar s, bool byShuffle) noexcept;

}  // namespace mervant
