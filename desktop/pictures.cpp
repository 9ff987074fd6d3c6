#include "desktop/pictures.hpp"

#include <FL/Enumerations.H>
#include <FL/fl_draw.H>

namespace mervant::desktop {
namespace {

// The basic colours of a sixteen-colour picture.
const Fl_Color kBlack = fl_rgb_color(0x00, 0x00, 0x00);
const Fl_Color kMaroon = fl_rgb_color(0x80, 0x00, 0x00);
const Fl_Color kRed = fl_rgb_color(0xFF, 0x00, 0x00);
const Fl_Color kOlive = fl_rgb_color(0x80, 0x80, 0x00);
const Fl_Color kYellow = fl_rgb_color(0xFF, 0xFF, 0x00);
const Fl_Color kGrey = fl_rgb_color(0x80, 0x80, 0x80);
const Fl_Color kSilver = fl_rgb_color(0xC0, 0xC0, 0xC0);
const Fl_Color kWhite = fl_rgb_color(0xFF, 0xFF, 0xFF);
const Fl_Color kTeal = fl_rgb_color(0x00, 0x80, 0x80);

void quad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  fl_begin_complex_polygon();
  fl_vertex(x0, y0);
  fl_vertex(x1, y1);
  fl_vertex(x2, y2);
  fl_vertex(x3, y3);
  fl_end_complex_polygon();
}

// A finger or the thumb: a bar with round ends, filled and outlined.
void finger(int x, int y, int w, int h) {
  fl_color(kRed);
  fl_pie(x, y, w, w, 0, 180);
  fl_rectf(x, y + w / 2, w, h - w / 2);
  fl_color(kMaroon);
  fl_arc(x, y, w, w, 0, 180);
  fl_yxline(x, y + w / 2, y + h);
  fl_yxline(x + w - 1, y + w / 2, y + h);
}

}  // namespace

void DrawHourglass(int x, int y) {
  // The wooden ends.
  fl_color(kOlive);
  fl_rectf(x + 5, y + 1, 22, 4);
  fl_rectf(x + 5, y + 27, 22, 4);
  fl_color(kBlack);
  fl_rect(x + 5, y + 1, 22, 4);
  fl_rect(x + 5, y + 27, 22, 4);
  // The glass: two bulbs meeting at the waist.
  fl_color(kWhite);
  quad(x + 8, y + 5, x + 24, y + 5, x + 17, y + 16, x + 15, y + 16);
  quad(x + 15, y + 16, x + 17, y + 16, x + 24, y + 27, x + 8, y + 27);
  // Sand: a little left above, a heap below, and the stream between.
  fl_color(kYellow);
  quad(x + 12, y + 11, x + 20, y + 11, x + 17, y + 15, x + 15, y + 15);
  quad(x + 15, y + 21, x + 17, y + 21, x + 23, y + 27, x + 9, y + 27);
  fl_rectf(x + 15, y + 15, 2, 7);
  fl_color(kOlive);
  fl_line(x + 9, y + 26, x + 23, y + 26);
  fl_color(kBlack);
  fl_line(x + 8, y + 5, x + 15, y + 16);
  fl_line(x + 24, y + 5, x + 17, y + 16);
  fl_line(x + 15, y + 16, x + 8, y + 27);
  fl_line(x + 17, y + 16, x + 24, y + 27);
  // The posts that hold the ends apart.
  fl_color(kTeal);
  fl_rectf(x + 6, y + 5, 2, 22);
  fl_rectf(x + 24, y + 5, 2, 22);
}

void DrawRaisedHand(int x, int y) {
  fl_color(kSilver);
  fl_rectf(x, y, kHandWidth, kHandHeight);
  // Four fingers, the middle one longest, then the palm over their roots and the thumb.
  finger(x + 11, y + 10, 7, 30);
  finger(x + 18, y + 5, 7, 35);
  finger(x + 25, y + 7, 7, 33);
  finger(x + 32, y + 13, 6, 27);
  fl_color(kRed);
  fl_rectf(x + 11, y + 34, 27, 16);
  fl_pie(x + 11, y + 40, 27, 20, 180, 360);
  fl_color(kMaroon);
  fl_arc(x + 11, y + 40, 27, 20, 180, 360);
  fl_yxline(x + 11, y + 34, y + 50);
  fl_yxline(x + 37, y + 34, y + 50);
  // The thumb, slanting out to the left.
  fl_color(kRed);
  quad(x + 4, y + 30, x + 10, y + 27, x + 16, y + 44, x + 12, y + 48);
  fl_color(kMaroon);
  fl_line(x + 4, y + 30, x + 12, y + 48);
  fl_line(x + 10, y + 27, x + 14, y + 38);
  fl_pie(x + 3, y + 26, 8, 7, 0, 360);
  fl_color(kRed);
  fl_pie(x + 4, y + 27, 6, 5, 0, 360);
  // The cuff below the wrist.
  fl_color(kGrey);
  fl_rectf(x + 14, y + 58, 21, 6);
  fl_color(kBlack);
  fl_xyline(x + 14, y + 58, x + 34);
}

}  // namespace mervant::desktop
