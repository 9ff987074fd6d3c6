#include "desktop/glyph_button.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "desktop/message_dialog.hpp"
#include "desktop/pictures.hpp"
#include "desktop/screen.hpp"

namespace mervant::desktop {
namespace {

constexpr int kGlyphSize = 12;
constexpr int kGlyphGap = 5;  // between the picture and the caption
constexpr int kEdge = 3;      // the least room between the button's edge and its content

}  // namespace

GlyphButton::GlyphButton(int x, int y, const char* label, Glyph glyph, int layoutWidth)
    : Fl_Button(x, y, Scaled(layoutWidth), Scaled(kButtonHeight), label), glyph_(glyph) {
  labelfont(FL_HELVETICA_BOLD);
  labelsize(WindowFontSize());
}

bool GlyphButton::framed() const {
  if (Fl::focus() == this) return true;
  return default_ && dynamic_cast<GlyphButton*>(Fl::focus()) == nullptr;
}

// The default button's frame follows the focus: every button of the window is drawn again when
// one gains or loses it.
int GlyphButton::handle(int event) {
  if ((event == FL_FOCUS || event == FL_UNFOCUS) && window() != nullptr) window()->redraw();
  return Fl_Button::handle(event);
}

void GlyphButton::draw() {
  draw_box(value() ? down_box() : box(), x(), y(), w(), h(), color());
  // The picture and the caption side by side, centred together.
  fl_font(labelfont(), labelsize());
  int labelWidth = 0, labelHeight = 0;
  measure_label(labelWidth, labelHeight);
  const int content = Scaled(kGlyphSize + kGlyphGap) + labelWidth;
  const int left = x() + std::max(Scaled(kEdge), (w() - content) / 2);
  const Pen pen(left, y() + (h() - Scaled(kGlyphSize)) / 2, Scale());
  switch (glyph_) {
    case Glyph::Tick:
      fl_color(fl_rgb_color(0x10, 0x90, 0x10));
      pen.polyline(1, 6, 4, 10, 11, 2, 2);
      break;
    case Glyph::NoEntry:
      fl_color(fl_rgb_color(0xC0, 0x10, 0x10));
      fl_line_style(FL_SOLID, Scaled(2));
      fl_arc(pen.x(0), pen.y(0), Scaled(12), Scaled(12), 0, 360);
      fl_line_style(0);
      pen.line(3, 3, 9, 9, 2);
      break;
    case Glyph::Cross:
      fl_color(fl_rgb_color(0xC0, 0x10, 0x10));
      pen.line(1, 1, 11, 11, 3);
      pen.line(11, 1, 1, 11, 3);
      break;
  }
  const int labelX = left + Scaled(kGlyphSize + kGlyphGap);
  draw_label(labelX, y(), x() + w() - labelX, h(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  if (framed()) {
    fl_color(FL_BLACK);
    for (int i = 1; i <= Scale(); ++i) fl_rect(x() - i, y() - i, w() + 2 * i, h() + 2 * i);
  }
  if (Fl::focus() == this) draw_focus();
}

}  // namespace mervant::desktop
