// The window routines: message boxes.
#pragma once

#include "mervant/shortstring.hpp"

namespace mervant MERVANT_VISIBLE {

// An information box with text, and detail on a new line when it is not empty; `spare` is
// never shown.
void MELDEWINDOW(const ShortString& spare, const ShortString& text, const ShortString& detail);
// An error box with text, and detail on a new line when it is not empty.
void ERRORWINDOW(const ShortString& text, const ShortString& detail);
// ERRORWINDOW while the Scroll Lock key is on or held; otherwise nothing.
void SERRORWINDOW(const ShortString& text, const ShortString& detail);
// A yes/no question; true when the user answered "Ja".
bool JANEIN(const ShortString& question, const ShortString& detail);

}  // namespace mervant
