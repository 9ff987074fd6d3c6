#include "desktop/modeless_windows.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>
#include <X11/Xatom.h>

#include <chrono>
#include <cstdio>

#include "desktop/glyph_button.hpp"
#include "desktop/message_dialog.hpp"
#include "desktop/pictures.hpp"
#include "desktop/screen.hpp"
#include "platform/toolkits/window.hpp"

namespace mervant::desktop {
namespace {

// A window manager that does not map the window in this time will not; the caller goes on.
constexpr auto kPaintTimeLimit = std::chrono::seconds(2);
constexpr double kPaintStep = 0.005;

const Fl_Color kGaugeBlue = fl_rgb_color(0x00, 0x00, 0xFF);
const Fl_Color kGaugeSilver = fl_rgb_color(0xC0, 0xC0, 0xC0);

bool Viewable(Fl_Window* window) {
  XWindowAttributes attributes{};
  return window->shown() && XGetWindowAttributes(fl_display, fl_xid(window), &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// Escape leaves the window as it is; the close box hides it, and the library keeps it.
void OnModelessClose(Fl_Widget* window, void*) {
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  window->hide();
}

// A button that does nothing when pressed, as the layouts have it.
void OnInertButton(Fl_Widget*, void*) {}

}  // namespace

void ModelessWindow::showPainted() {
  showWithManners();
  const auto deadline = std::chrono::steady_clock::now() + kPaintTimeLimit;
  bool mapped = false;
  while (std::chrono::steady_clock::now() < deadline) {
    // What was drawn before the window could be seen is lost: it counts from then on.
    if (!mapped && Viewable(this)) {
      mapped = true;
      drawn_ = false;
      redraw();
    }
    Fl::flush();
    if (mapped && drawn_) break;
    Fl::wait(kPaintStep);
  }
  XSync(fl_display, False);
}

void ModelessWindow::paintNow() {
  if (!visible()) return;
  Fl::flush();
  XSync(fl_display, False);
}

void ModelessWindow::draw() {
  Fl_Double_Window::draw();
  drawn_ = true;
}

void ModelessWindow::showWithManners() { ShowWithManners(this, frame_, Role::Modeless); }

WaitWindow::WaitWindow(const Area& workArea)
    : ModelessWindow(Scaled(kClientWidth), Scaled(kClientHeight), "Wait", Frame::Dialog) {
  begin();
  new Fl_Box(FL_ENGRAVED_FRAME, Scaled(68), Scaled(8), Scaled(312), Scaled(101), nullptr);
  auto* cancel = new GlyphButton(Scaled(164), Scaled(120), "Abbruch", Glyph::Cross);
  cancel->callback(&OnInertButton);
  end();
  callback(&OnModelessClose);
  const Area place = CentredIn(workArea, w(), h());
  position(place.x, place.y);
  size_range(w(), h(), w(), h());  // a dialog frame: not resizable
}

WaitWindow::~WaitWindow() {
  if (textArea_ != 0) fl_delete_offscreen(textArea_);
}

void WaitWindow::setBusy(bool) { cursor(FL_CURSOR_WAIT); }

void WaitWindow::drawLines(const std::vector<PlacedText>& lines) {
  const int kWidth = Scaled(platform::WaitWindow::kTextWidth), kHeight = Scaled(platform::WaitWindow::kTextHeight);
  if (textArea_ == 0) textArea_ = fl_create_offscreen(kWidth, kHeight);
  fl_begin_offscreen(textArea_);
  fl_color(FL_WHITE);
  fl_rectf(0, 0, kWidth, kHeight);
  UseWindowFont();
  fl_color(FL_BLACK);
  const int ascent = fl_height() - fl_descent();
  // The plain drawing call: no "@" symbols, no "&" underlines; the pixmap clips what falls outside.
  for (const PlacedText& line : lines) {
    if (!line.text.empty()) fl_draw(line.text.data(), static_cast<int>(line.text.size()), Scaled(line.x), Scaled(line.y) + ascent);
  }
  fl_end_offscreen();
  redraw();
  paintNow();
}

void WaitWindow::draw() {
  ModelessWindow::draw();
  DrawHourglass(Pen(Scaled(20), Scaled(36), Scale()));
  if (textArea_ != 0) {
    fl_copy_offscreen(Scaled(76), Scaled(16), Scaled(platform::WaitWindow::kTextWidth), Scaled(platform::WaitWindow::kTextHeight),
                      textArea_, 0, 0);
  }
}

// The label: "&" underlines the next character ("&&" shows one), the text wraps at word
// boundaries, and what passes the label's height is cut off.
class GaugeWindow::Label final : public Fl_Widget {
 public:
  Label(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
  void setText(std::string_view utf8) {
    text_ = utf8;
    redraw();
  }

 protected:
  void draw() override {
    fl_push_clip(x(), y(), w(), h());
    fl_font(FL_HELVETICA_BOLD, FontSizeWithLineHeight(Scaled(kGaugeFontLineHeight)));
    fl_color(FL_BLACK);
    const char drawShortcut = fl_draw_shortcut;
    fl_draw_shortcut = 1;
    fl_draw(text_.c_str(), x(), y(), w(), h(), FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP, nullptr, 0);
    fl_draw_shortcut = drawShortcut;
    fl_pop_clip();
  }

 private:
  std::string text_ = "Label1";
};

// The bar: blue on silver within a single-line border, the percentage centred on it, black over
// the silver part and white over the blue one.
class GaugeWindow::Gauge final : public Fl_Widget {
 public:
  Gauge(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
  void setValue(int value) {
    value_ = value;
    redraw();
  }
  int value() const { return value_; }

 protected:
  void draw() override {
    const int border = Scale();
    fl_color(FL_BLACK);
    fl_rectf(x(), y(), w(), h());
    const int ix = x() + border, iy = y() + border, iw = w() - 2 * border, ih = h() - 2 * border;
    const int filled = iw * value_ / 100;
    fl_color(kGaugeBlue);
    fl_rectf(ix, iy, filled, ih);
    fl_color(kGaugeSilver);
    fl_rectf(ix + filled, iy, iw - filled, ih);
    char percent[8];
    std::snprintf(percent, sizeof percent, "%d%%", value_);
    fl_font(FL_HELVETICA_BOLD, FontSizeWithLineHeight(Scaled(kGaugeFontLineHeight)));
    const int textX = ix + (iw - static_cast<int>(fl_width(percent))) / 2;
    const int baseline = iy + (ih + fl_height()) / 2 - fl_descent();
    fl_push_clip(ix + filled, iy, iw - filled, ih);
    fl_color(FL_BLACK);
    fl_draw(percent, textX, baseline);
    fl_pop_clip();
    fl_push_clip(ix, iy, filled, ih);
    fl_color(FL_WHITE);
    fl_draw(percent, textX, baseline);
    fl_pop_clip();
  }

 private:
  int value_ = 0;
};

GaugeWindow::GaugeWindow(const Area& workArea)
    : ModelessWindow(Scaled(kClientWidth), Scaled(kClientHeight), "GaugeWindow", Frame::Sizeable) {
  begin();
  new Fl_Box(FL_THIN_DOWN_FRAME, Scaled(8), Scaled(8), Scaled(345), Scaled(97), nullptr);
  label_ = new Label(Scaled(16), Scaled(16), Scaled(321), Scaled(16));
  gauge_ = new Gauge(Scaled(16), Scaled(56), Scaled(329), Scaled(25));
  auto* cancel = new GlyphButton(Scaled(152), Scaled(131), "Abbruch", Glyph::Cross);
  cancel->callback(&OnInertButton);
  // Resizing moves nothing: the controls keep their places, as in a window without anchors.
  auto* corner = new Fl_Box(w(), h(), 0, 0);
  resizable(corner);
  end();
  callback(&OnModelessClose);
  // Where it was designed, as far as the work area lets it be.
  const Area place = KeptInside(workArea, Scaled(kLeft), Scaled(kTop), w(), h());
  position(place.x, place.y);
}

void GaugeWindow::setLabel(std::string_view utf8) { label_->setText(utf8); }

void GaugeWindow::setValue(int value) {
  gauge_->setValue(value);
  paintNow();
}

void GaugeWindow::setBusy(bool busy) { cursor(busy ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT); }

int GaugeWindow::value() const { return gauge_->value(); }

}  // namespace mervant::desktop
