// The window routines: message boxes, program launch and delay.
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
