// The pictures of the helper's windows, drawn with FLTK at their top-left corner in the layouts'
// pixels, multiplied by the screen's scale: our own hourglass (32 x 32), raised hand (48 x 64, on
// grey) and the boxes' icons (32 x 32), in the sixteen basic colours.
#pragma once

#include "platform/toolkits/box_kinds.hpp"

namespace mervant::desktop {

inline constexpr int kHandWidth = 48;
inline constexpr int kHandHeight = 64;
inline constexpr int kIconSize = 32;

// Draws in the layouts' pixels from a corner on the screen, each length multiplied by `scale`:
// one picture drawn for every scale, lines as thick as the scale.
class Pen {
 public:
  Pen(int x, int y, int scale) : x_(x), y_(y), scale_(scale) {}
  int x(int at) const { return x_ + at * scale_; }
  int y(int at) const { return y_ + at * scale_; }
  int length(int pixels) const { return pixels * scale_; }
  void rectf(int x, int y, int w, int h) const;
  void rect(int x, int y, int w, int h) const;
  void pie(int x, int y, int w, int h, double from, double to) const;
  void arc(int x, int y, int w, int h, double from, double to) const;
  // A line `width` pixels wide (times the scale), with round ends.
  void line(int x0, int y0, int x1, int y1, int width = 1) const;
  void polyline(int x0, int y0, int x1, int y1, int x2, int y2, int width) const;
  void quad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) const;

 private:
  int x_, y_, scale_;
};

void DrawHourglass(const Pen& pen);
void DrawRaisedHand(const Pen& pen);
// The stop sign, the information sign or the question mark of a box's kind.
void DrawBoxIcon(platform::BoxIcon icon, const Pen& pen);

}  // namespace mervant::desktop
