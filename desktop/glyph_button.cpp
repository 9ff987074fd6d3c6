#include "desktop/glyph_button.hpp"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include "desktop/message_dialog.hpp"

namespace mervant::desktop {

GlyphButton::GlyphButton(int x, int y, const char* label, Glyph glyph)
    : Fl_Button(x, y, kButtonWidth, kButtonHeight, label), glyph_(glyph) {
  labelfont(FL_HELVETICA_BOLD);
  labelsize(WindowFontSize());
}

void GlyphButton::draw() {
  draw_box(value() ? down_box() : box(), x(), y(), w(), h(), color());
  const int gx = x() + 8, gy = y() + (h() - 12) / 2;
  fl_line_style(FL_SOLID | FL_CAP_ROUND | FL_JOIN_ROUND, 2);
  switch (glyph_) {
    case Glyph::Tick:
      fl_color(fl_rgb_color(0x10, 0x90, 0x10));
      fl_line(gx + 1, gy + 6, gx + 4, gy + 10, gx + 11, gy + 2);
      break;
    case Glyph::NoEntry:
      fl_color(fl_rgb_color(0xC0, 0x10, 0x10));
      fl_arc(gx, gy, 12, 12, 0, 360);
      fl_line(gx + 3, gy + 3, gx + 9, gy + 9);
      break;
    case Glyph::Cross:
      fl_color(fl_rgb_color(0xC0, 0x10, 0x10));
      fl_line_style(FL_SOLID | FL_CAP_ROUND, 3);
      fl_line(gx + 1, gy + 1, gx + 11, gy + 11);
      fl_line(gx + 11, gy + 1, gx + 1, gy + 11);
      break;
  }
  fl_line_style(0);
  draw_label(x() + 20, y(), w() - 24, h());
  if (Fl::focus() == this) {
    fl_color(FL_BLACK);
    fl_rect(x() - 1, y() - 1, w() + 2, h() + 2);
    draw_focus();
  }
}

}  // namespace mervant::desktop
