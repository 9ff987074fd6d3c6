// The screen the helper's windows go on: its scale for high-density displays, the part of it the
// window manager leaves to windows, and the manners every window of ours has towards a window
// manager (dialog type, class, UTF-8 names, no minimise box where the layout has none).
#pragma once

#include <X11/Xlib.h>

class Fl_Window;

namespace mervant::desktop {

// A rectangle on the screen, in pixels.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

// Once, before the first window: takes the scale from the display (the Xft.dpi resource, else the
// screen's reported size: 192 dpi gives 2), gives FLTK its options so that it reads and writes no
// preference file, names our windows' class and keeps FLTK from making a box transient for
// another window (a window manager then draws it without a title bar).
void SetUpScreen(Display* display);

// The integer factor of the layouts: 1 at up to 143 dpi, 2 from 144 to 239, and so on.
int Scale();
// The scale a display of `dotsPerInch` gets.
int ScaleForDpi(double dotsPerInch);
// The dots per inch the display says: its Xft.dpi resource, else its size in pixels and
// millimetres; 96 when it says neither.
double DisplayDpi(Display* display);
// A length of the layouts (pixels at 96 dpi) on this screen. Every layout goes through it.
inline int Scaled(int length) { return length * Scale(); }
// For the tests: the scale from now on.
void SetScale(int scale);

// The part of the screen for windows: _NET_WORKAREA where a window manager sets it, else the
// whole screen.
Area WorkArea();
// Room a window manager's frame takes around a window: a title bar above, a border around.
inline int FrameTop() { return Scaled(24); }
inline int FrameSide() { return Scaled(4); }
// The top-left corner that keeps a window of that client size, with its frame, inside `area`,
// as near to (x, y) as it can.
Area KeptInside(const Area& area, int x, int y, int width, int height);
// Centred in `area`, kept inside it.
Area CentredIn(const Area& area, int width, int height);

// How the window manager frames a window: a dialog frame (close box, no minimise or maximise
// box, not resizable), or an ordinary resizable frame with all its boxes.
enum class Frame { Dialog, Sizeable };
// What the window is to the user: one that waits for nobody, a box to answer first, or a box to
// answer first that stays above every other window (the failure that ends the program).
enum class Role { Modeless, Modal, ModalAbove };
// Shows `window` with our manners: the dialog window type, WM_NAME and _NET_WM_NAME in UTF-8,
// the boxes of its frame, the state of its role.
void ShowWithManners(Fl_Window* window, Frame frame, Role role);

}  // namespace mervant::desktop
