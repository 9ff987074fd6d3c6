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

// A finger or the thumb: a bar with round ends, filled and outlined.
void Finger(const Pen& pen, int x, int y, int w, int h) {
  fl_color(kRed);
  pen.pie(x, y, w, w, 0, 180);
  pen.rectf(x, y + w / 2, w, h - w / 2);
  fl_color(kMaroon);
  pen.arc(x, y, w, w, 0, 180);
  pen.line(x, y + w / 2, x, y + h);
  pen.line(x + w - 1, y + w / 2, x + w - 1, y + h);
}

}  // namespace

void Pen::rectf(int x, int y, int w, int h) const { fl_rectf(this->x(x), this->y(y), length(w), length(h)); }

// The outline as four bars, as wide as the scale.
void Pen::rect(int x, int y, int w, int h) const {
  rectf(x, y, w, 1);
  rectf(x, y + h - 1, w, 1);
  rectf(x, y, 1, h);
  rectf(x + w - 1, y, 1, h);
}

void Pen::pie(int x, int y, int w, int h, double from, double to) const {
  fl_pie(this->x(x), this->y(y), length(w), length(h), from, to);
}

void Pen::arc(int x, int y, int w, int h, double from, double to) const {
  if (scale_ > 1) fl_line_style(FL_SOLID, scale_);
  fl_arc(this->x(x), this->y(y), length(w), length(h), from, to);
  fl_line_style(0);
}

// A one-pixel line covers the pixels of both its ends: scaled, it runs through their middles with
// square ends. Thicker lines have round ends.
void Pen::line(int x0, int y0, int x1, int y1, int width) const {
  const int middle = (scale_ - 1) / 2;
  if (width == 1 && scale_ == 1) {
    fl_line(x(x0), y(y0), x(x1), y(y1));
    return;
  }
  fl_line_style(FL_SOLID | (width == 1 ? FL_CAP_SQUARE : FL_CAP_ROUND), length(width));
  fl_line(x(x0) + middle, y(y0) + middle, x(x1) + middle, y(y1) + middle);
  fl_line_style(0);
}

void Pen::polyline(int x0, int y0, int x1, int y1, int x2, int y2, int width) const {
  const int middle = (scale_ - 1) / 2;
  fl_line_style(FL_SOLID | FL_CAP_ROUND | FL_JOIN_ROUND, length(width));
  fl_line(x(x0) + middle, y(y0) + middle, x(x1) + middle, y(y1) + middle, x(x2) + middle, y(y2) + middle);
  fl_line_style(0);
}

void Pen::quad(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) const {
  fl_begin_complex_polygon();
  fl_vertex(x(x0), y(y0));
  fl_vertex(x(x1), y(y1));
  fl_vertex(x(x2), y(y2));
  fl_vertex(x(x3), y(y3));
  fl_end_complex_polygon();
}

void DrawBoxIcon(platform::BoxIcon icon, const Pen& pen) {
  if (icon == platform::BoxIcon::Stop) {
    // A red disc with a white cross.
    fl_color(fl_rgb_color(0xD0, 0x10, 0x10));
    pen.pie(0, 0, kIconSize, kIconSize, 0, 360);
    fl_color(fl_rgb_color(0x70, 0x00, 0x00));
    pen.arc(0, 0, kIconSize, kIconSize, 0, 360);
    fl_color(FL_WHITE);
    pen.line(10, 10, 21, 21, 4);
    pen.line(21, 10, 10, 21, 4);
    return;
  }
  // A white disc with a dark rim and a blue sign: "i" drawn as dot and bar, "?" as a glyph.
  fl_color(FL_WHITE);
  pen.pie(0, 0, kIconSize, kIconSize, 0, 360);
  fl_color(fl_rgb_color(0x40, 0x40, 0x40));
  pen.arc(0, 0, kIconSize, kIconSize, 0, 360);
  fl_color(fl_rgb_color(0x10, 0x30, 0xC0));
  if (icon == platform::BoxIcon::Information) {
    pen.pie(13, 5, 6, 6, 0, 360);
    pen.rectf(13, 13, 6, 13);
    pen.rectf(11, 13, 4, 2);
    pen.rectf(11, 24, 10, 2);
  } else {
    fl_font(FL_HELVETICA_BOLD, pen.length(24));
    fl_draw("?", 1, pen.x(0) + (pen.length(kIconSize) - static_cast<int>(fl_width("?", 1))) / 2, pen.y(25));
  }
}

void DrawHourglass(const Pen& pen) {
  // The wooden ends.
  fl_color(kOlive);
  pen.rectf(5, 1, 22, 4);
  pen.rectf(5, 27, 22, 4);
  fl_color(kBlack);
  pen.rect(5, 1, 22, 4);
  pen.rect(5, 27, 22, 4);
  // The glass: two bulbs meeting at the waist.
  fl_color(kWhite);
  pen.quad(8, 5, 24, 5, 17, 16, 15, 16);
  pen.quad(15, 16, 17, 16, 24, 27, 8, 27);
  // Sand: a little left above, a heap below, and the stream between.
  fl_color(kYellow);
  pen.quad(12, 11, 20, 11, 17, 15, 15, 15);
  pen.quad(15, 21, 17, 21, 23, 27, 9, 27);
  pen.rectf(15, 15, 2, 7);
  fl_color(kOlive);
  pen.line(9, 26, 23, 26);
  fl_color(kBlack);
  pen.line(8, 5, 15, 16);
  pen.line(24, 5, 17, 16);
  pen.line(15, 16, 8, 27);
  pen.line(17, 16, 24, 27);
  // The posts that hold the ends apart.
  fl_color(kTeal);
  pen.rectf(6, 5, 2, 22);
  pen.rectf(24, 5, 2, 22);
}

void DrawRaisedHand(const Pen& pen) {
  fl_color(kSilver);
  pen.rectf(0, 0, kHandWidth, kHandHeight);
  // Four fingers, the middle one longest, then the palm over their roots and the thumb.
  Finger(pen, 11, 10, 7, 30);
  Finger(pen, 18, 5, 7, 35);
  Finger(pen, 25, 7, 7, 33);
  Finger(pen, 32, 13, 6, 27);
  fl_color(kRed);
  pen.rectf(11, 34, 27, 16);
  pen.pie(11, 40, 27, 20, 180, 360);
  fl_color(kMaroon);
  pen.arc(11, 40, 27, 20, 180, 360);
  pen.line(11, 34, 11, 50);
  pen.line(37, 34, 37, 50);
  // The thumb, slanting out to the left.
  fl_color(kRed);
  pen.quad(4, 30, 10, 27, 16, 44, 12, 48);
  fl_color(kMaroon);
  pen.line(4, 30, 12, 48);
  pen.line(10, 27, 14, 38);
  pen.pie(3, 26, 8, 7, 0, 360);
  fl_color(kRed);
  pen.pie(4, 27, 6, 5, 0, 360);
  // The cuff below the wrist.
  fl_color(kGrey);
  pen.rectf(14, 58, 21, 6);
  fl_color(kBlack);
  pen.line(14, 58, 34, 58);
}

}  // namespace mervant::desktop
