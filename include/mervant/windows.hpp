// The window routines: message boxes, the wait window, the progress gauge window, the password
// prompt, program launch and delay.
#pragma once

#include <cstdint>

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
// Starts the program that the command line (Windows-1252, zero-terminated; NULL is the empty
// line) names and returns 0 once no copy of it runs any more: a process of the same user running
// the same program file, or for a script the same script. The line is split into words as a
// POSIX shell splits them, without a shell and without expansion; a first word without a slash is
// looked up on PATH. The show mode is ignored. While waiting, the host's queue is served
// (mv_set_host); a quit request met then is posted again afterwards. A program that cannot be
// started gives one "Programm konnte nicht gestartet werden" box and its reason code, never 0:
// 2 not found (also an empty or malformed line), 3 path not found, 5 access denied, 8 out of
// memory (also a line of more than 254 characters), 11 not an executable, 31 any other reason.
std::int16_t WAITEXEC(const char* commandLine, std::uint16_t showMode);
// Serves the host's queue until `milliseconds` have passed: until the tick count has moved on by
// one more, so that the whole time has passed whatever part of a tick remained at the start.
// 0 and less return at once without serving anything. A quit request met meanwhile is used up.
void DELAY(std::int32_t milliseconds);

}  // namespace mervant
