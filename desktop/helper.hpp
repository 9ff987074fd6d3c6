// The desktop helper program's work: open the display, say so on the socket, then serve the
// library's requests and the windows' events until the socket closes.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace mervant::desktop {

// Runs the helper on `socket`; returns only when the display does not open.
int RunHelper(int socket);

// X errors and a lost connection end the helper at once: a process that has lost its server, or
// whose windows are in an unknown state, makes no further X call. The library sees its socket
// close and gives the closed-window answer.
void EndOnXFailures();

// The Scroll Lock key's state in GetKeyState's form: bit 0 toggled on (its indicator lit), bit 15
// held down.
std::uint16_t ScrollLockState(Display* display);

}  // namespace mervant::desktop
