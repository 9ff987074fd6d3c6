// What the X tools of the image do not do, for the tests and the screenshots:
//   x_test_tool close WINDOW          asks the window to close (WM_DELETE_WINDOW), as a close box does
//   x_test_tool scroll-lock on|off    lights or darkens the Scroll Lock indicator
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "support/x_close_request.hpp"

namespace {

int ScrollLock(Display* display, bool on) {
  int index = 2;
  XkbGetNamedIndicator(display, XInternAtom(display, "Scroll Lock", False), &index, nullptr, nullptr, nullptr);
  XKeyboardControl control{};
  control.led = index + 1;
  control.led_mode = on ? LedModeOn : LedModeOff;
  XChangeKeyboardControl(display, KBLed | KBLedMode, &control);
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_test_tool: no display\n");
    return 1;
  }
  int status = 2;
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    mervant::testing::SendCloseRequest(display, std::strtoul(argv[2], nullptr, 0));
    status = 0;
  } else if (argc == 3 && std::strcmp(argv[1], "scroll-lock") == 0) {
    status = ScrollLock(display, std::strcmp(argv[2], "on") == 0);
  } else {
    std::fprintf(stderr, "usage: x_test_tool close WINDOW | scroll-lock on|off\n");
  }
  XCloseDisplay(display);
  return status;
}
