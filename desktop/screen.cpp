#include "desktop/screen.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// FLTK's options and whether it has read them, which it keeps private. Read the first time one is
// asked for, from preference files that the reading then writes back (the user's, and as root
// the system's); set here, nothing is read or written.
extern unsigned char fltkOptions[Fl::OPTION_LAST] __asm__("_ZN2Fl8options_E");
extern unsigned char fltkOptionsRead __asm__("_ZN2Fl13options_read_E");
// FLTK makes a modal or non-modal window transient for its first window unless this is set.
extern char fl_disable_transient_for;

namespace mervant::desktop {
namespace {

int scale = 1;

// The Xft.dpi resource of the display's resource database, 0 when it has none.
double XftDpi(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 0;
  for (std::string_view rest = resources; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    constexpr std::string_view kName = "Xft.dpi:";
    if (line.substr(0, kName.size()) != kName) continue;
    line.remove_prefix(kName.size());
    return std::atof(std::string(line).c_str());
  }
  return 0;
}

Atom AtomNamed(const char* name) { return XInternAtom(fl_display, name, False); }

void SetAtoms(::Window window, const char* property, const Atom* atoms, int count) {
  XChangeProperty(fl_display, window, AtomNamed(property), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms), count);
}

}  // namespace

int ScaleForDpi(double dotsPerInch) { return std::max(1, static_cast<int>((dotsPerInch + 48) / 96)); }

double DisplayDpi(Display* display) {
  if (const double xft = XftDpi(display); xft > 0) return xft;
  const int screen = DefaultScreen(display);
  const int millimetres = DisplayWidthMM(display, screen);
  if (millimetres <= 0) return 96;
  return DisplayWidth(display, screen) * 25.4 / millimetres;
}

void SetUpScreen(Display* display) {
  scale = ScaleForDpi(DisplayDpi(display));
  fltkOptions[Fl::OPTION_ARROW_FOCUS] = 0;
  fltkOptions[Fl::OPTION_VISIBLE_FOCUS] = 1;
  fltkOptions[Fl::OPTION_DND_TEXT] = 1;
  fltkOptions[Fl::OPTION_SHOW_TOOLTIPS] = 0;
  fltkOptions[Fl::OPTION_FNFC_USES_GTK] = 0;
  fltkOptionsRead = 1;
  fl_disable_transient_for = 1;
  // WM_CLASS "mervant", "Mervant" instead of FLTK's own.
  Fl_Window::default_xclass("mervant");
}

int Scale() { return scale; }
void SetScale(int factor) { scale = std::max(1, factor); }

Area WorkArea() {
  Area screen{0, 0, Fl::w(), Fl::h()};
  if (fl_display == nullptr) return screen;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), AtomNamed("_NET_WORKAREA"), 0, 4, False,
                                     XA_CARDINAL, &type, &format, &count, &after, &data);
  if (got == Success && data != nullptr && format == 32 && count >= 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    const Area given{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                     static_cast<int>(values[3])};
    if (given.width > 0 && given.height > 0) screen = given;
  }
  if (data != nullptr) XFree(data);
  return screen;
}

Area KeptInside(const Area& area, int x, int y, int width, int height) {
  const int left = area.x + FrameSide(), top = area.y + FrameTop();
  const int right = area.x + area.width - FrameSide() - width, bottom = area.y + area.height - FrameSide() - height;
  // A window larger than the area keeps its top-left corner in it.
  return {std::max(left, std::min(x, right)), std::max(top, std::min(y, bottom)), width, height};
}

Area CentredIn(const Area& area, int width, int height) {
  return KeptInside(area, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height);
}

void ShowWithManners(Fl_Window* window, Frame frame, Role role) {
  // FLTK puts the window's creation and mapping into Xlib's buffer; what is set here goes to the
  // server in the same flush, before a window manager reads the window's properties.
  window->show();
  const ::Window xid = fl_xid(window);
  const char* caption = window->label() != nullptr ? window->label() : "";
  for (const char* name : {"WM_NAME", "WM_ICON_NAME"}) {
    XChangeProperty(fl_display, xid, AtomNamed(name), AtomNamed("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption), static_cast<int>(std::strlen(caption)));
  }
  const Atom type = AtomNamed("_NET_WM_WINDOW_TYPE_DIALOG");
  SetAtoms(xid, "_NET_WM_WINDOW_TYPE", &type, 1);
  if (role != Role::Modeless) {
    const Atom states[] = {AtomNamed("_NET_WM_STATE_MODAL"), AtomNamed("_NET_WM_STATE_ABOVE")};
    SetAtoms(xid, "_NET_WM_STATE", states, role == Role::ModalAbove ? 2 : 1);
  }
  // _MOTIF_WM_HINTS: flags (functions and decorations given), functions, decorations.
  enum : long { kFunctions = 1, kDecorations = 2 };
  enum : long { kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32 };
  enum : long { kBorder = 2, kResizeHandles = 4, kTitle = 8, kMenu = 16, kMinimizeBox = 32, kMaximizeBox = 64 };
  long hints[5] = {kFunctions | kDecorations, kMove | kClose, kBorder | kTitle | kMenu, 0, 0};
  if (frame == Frame::Sizeable) {
    hints[1] |= kResize | kMinimize | kMaximize;
    hints[2] |= kResizeHandles | kMinimizeBox | kMaximizeBox;
  }
  const Atom motif = AtomNamed("_MOTIF_WM_HINTS");
  XChangeProperty(fl_display, xid, motif, motif, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
}

}  // namespace mervant::desktop
