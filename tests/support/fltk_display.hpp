// FLTK driven in the test program itself, on the tests' X server: the suite's display, and keys
// handed to FLTK as X would deliver them. Include after GoogleTest (X11's macros).
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/temporary_directory.hpp"
#include "support/x_display.hpp"

namespace mervant::testing {

// The X server and FLTK's connection to it, for a whole test suite.
class FltkDisplay {
 public:
  FltkDisplay() {
    if (server_.display().empty()) return;
    ::setenv("DISPLAY", server_.display().c_str(), 1);
    display_ = XOpenDisplay(nullptr);
    if (display_ != nullptr) fl_open_display(display_);
  }
  FltkDisplay(const FltkDisplay&) = delete;
  FltkDisplay& operator=(const FltkDisplay&) = delete;

  // False when no X server could be had.
  bool open() const { return display_ != nullptr; }

 private:
  TestXServer server_;
  Display* display_ = nullptr;
};

// A key (keysym and its text) to `target`, then FLTK's pending work.
inline void PressKey(Fl_Window* target, int key, const char* text = "") {
  static char buffer[8];
  std::strncpy(buffer, text, sizeof buffer - 1);
  Fl::e_keysym = key;
  Fl::e_text = buffer;
  Fl::e_length = static_cast<int>(std::strlen(buffer));
  Fl::e_state = 0;
  Fl::handle(FL_KEYBOARD, target);
  Fl::check();
}

}  // namespace mervant::testing
