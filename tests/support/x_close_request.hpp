// Asks a window to close (WM_DELETE_WINDOW), as a window manager's close box does. Include it
// after the other headers: Xlib's macros (None, Bool, Status) would meet their names.
#pragma once

#include <X11/Xlib.h>

namespace mervant::testing {

inline void SendCloseRequest(Display* display, Window window) {
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  request.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &request);
  XSync(display, False);
}

}  // namespace mervant::testing
