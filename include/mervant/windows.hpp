// The window routines: message boxes, the wait window, the progress gauge window and the password
// prompt.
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

// Opens the wait window (hourglass, "Abbruch" button, busy cursor) if none is open, then shows
// text, and detail on a new line when it is not empty, as centred lines (carriage returns break
// them; four fit). A later call replaces the text without bringing the window forward.
void WAITWINDOW(const ShortString& text, const ShortString& detail);
// WAITWINDOW of first, second on a new line when it is not empty, and third.
void WWAITWINDOW(const ShortString& first, const ShortString& second, const ShortString& third);
// Destroys the wait window if one is open; the arrow cursor in any case.
void CLOSEWAIT();

// Opens the gauge window with text as its label if none is open (a later text is ignored), then
// moves the bar to progress; a value outside 0-100 or equal to the current one changes nothing.
void GAUGEWINDOW(const ShortString& text, std::int16_t progress);
// The arrow cursor, and destroys the gauge window if one is open.
void CLOSEGAUGE();

// The modal password dialog: true when the user pressed OK on an entry equal to expected but for
// the case of the letters a to z (umlauts and blanks count as they are).
bool PASSWORD(const ShortString& expected);

}  // namespace mervant
