#include "desktop/password_dialog.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/fl_draw.H>

#include <array>

#include "desktop/glyph_button.hpp"
#include "desktop/message_dialog.hpp"
#include "desktop/pictures.hpp"
#include "desktop/screen.hpp"
#include "platform/system/secret.hpp"

namespace mervant::desktop {

// The edit box with its password character: it keeps the typed UTF-8 in a fixed buffer, never in
// a string that could leave copies behind, and shows a "*" for each character.
class SecretInput final : public Fl_Widget {
 public:
  static constexpr std::size_t kMaxCharacters = 255;

  SecretInput(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
    box(FL_DOWN_BOX);
    color(FL_WHITE);
  }
  ~SecretInput() override { wipe(); }

  std::string_view utf8() const { return {bytes_.data(), length_}; }
  void wipe() {
    platform::WipeMemory(bytes_.data(), bytes_.size());
    length_ = characters_ = 0;
  }

  int handle(int event) override {
    switch (event) {
      case FL_FOCUS:
      case FL_UNFOCUS:
        redraw();
        return 1;
      case FL_PUSH:
        take_focus();
        return 1;
      case FL_KEYBOARD:
        return key();
      default:
        return Fl_Widget::handle(event);
    }
  }

 protected:
  void draw() override {
    draw_box();
    fl_push_clip(x() + Scaled(2), y() + Scaled(2), w() - Scaled(4), h() - Scaled(4));
    // The stars a size larger than the text, so that each can be told apart and counted.
    fl_font(FL_HELVETICA_BOLD, WindowFontSize() * 3 / 2);
    fl_color(FL_BLACK);
    const int baseline = y() + h() / 2 + static_cast<int>(fl_width("*", 1));
    int caret = x() + Scaled(4);
    for (std::size_t i = 0; i < characters_; ++i) {
      fl_draw("*", 1, caret, baseline);
      caret += static_cast<int>(fl_width("*", 1)) + Scale();
    }
    if (Fl::focus() == this) fl_rectf(caret, y() + Scaled(4), Scale(), h() - Scaled(8));
    fl_pop_clip();
  }

 private:
  // Enter, Escape and Tab belong to the dialog; Backspace takes back a character; printable text
  // is added while there is room. FLTK's own copy of the key's text is wiped at once.
  int key() {
    const int pressed = Fl::event_key();
    if (pressed == FL_Enter || pressed == FL_KP_Enter || pressed == FL_Escape || pressed == FL_Tab) return 0;
    if (pressed == FL_BackSpace) {
      while (length_ > 0) {
        const auto byte = static_cast<unsigned char>(bytes_[--length_]);
        bytes_[length_] = 0;
        if ((byte & 0xC0) != 0x80) break;  // the character's first byte
      }
      if (characters_ > 0) --characters_;
      redraw();
      return 1;
    }
    const int length = Fl::event_length();
    char* text = const_cast<char*>(Fl::event_text());
    if (length <= 0 || text == nullptr) return 0;
    const auto first = static_cast<unsigned char>(text[0]);
    const bool printable = first >= 0x20 && first != 0x7F;
    for (int i = 0; printable && i < length;) {
      const int n = fl_utf8len1(text[i]) > 0 ? fl_utf8len1(text[i]) : 1;
      if (characters_ == kMaxCharacters || length_ + static_cast<std::size_t>(n) > bytes_.size()) break;
      for (int k = 0; k < n && i < length; ++k) bytes_[length_++] = text[i++];
      ++characters_;
    }
    platform::WipeMemory(text, static_cast<std::size_t>(length));
    redraw();
    return printable ? 1 : 0;
  }

  std::array<char, kMaxCharacters * 4> bytes_{};
  std::size_t length_ = 0, characters_ = 0;
};

namespace {

void OnOk(Fl_Widget*, void* dialog) { static_cast<PasswordDialog*>(dialog)->finish(true); }
void OnCancel(Fl_Widget*, void* dialog) { static_cast<PasswordDialog*>(dialog)->finish(false); }
// Escape and the close box both cancel.
void OnWindowCallback(Fl_Widget* window, void*) { static_cast<PasswordDialog*>(window)->finish(false); }

}  // namespace

PasswordDialog::PasswordDialog(const Area& workArea, Closed closed)
    : Fl_Double_Window(Scaled(kClientWidth), Scaled(kClientHeight), "Passwort"), closed_(std::move(closed)) {
  begin();
  new Fl_Box(FL_THIN_DOWN_FRAME, Scaled(64), Scaled(16), Scaled(241), Scaled(65), nullptr);
  entry_ = new SecretInput(Scaled(72), Scaled(43), Scaled(220), Scaled(20));
  auto* ok = new GlyphButton(Scaled(74), Scaled(99), "OK", Glyph::Tick);
  ok->callback(&OnOk, this);
  ok->setDefault(true);  // Enter presses it while the focus is in the entry
  ok_ = ok;
  cancel_ = new GlyphButton(Scaled(184), Scaled(99), "Abbruch", Glyph::Cross);
  cancel_->callback(&OnCancel, this);
  end();
  callback(&OnWindowCallback);
  const Area place = CentredIn(workArea, w(), h());
  position(place.x, place.y);
  size_range(w(), h(), w(), h());
  set_modal();
}

void PasswordDialog::open() {
  ShowWithManners(this, Frame::Dialog, Role::Modal);
  entry_->take_focus();
}

void PasswordDialog::finish(bool ok) {
  if (finished_) return;
  finished_ = true;
  hide();
  if (closed_) closed_(ok, entry_->utf8());
  entry_->wipe();
  Fl::delete_widget(this);
}

int PasswordDialog::handle(int event) {
  // Enter presses the focused button, or else OK, the default button.
  if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    finish(Fl::focus() != cancel_);
    return 1;
  }
  return Fl_Double_Window::handle(event);
}

void PasswordDialog::draw() {
  Fl_Double_Window::draw();
  DrawRaisedHand(Pen(Scaled(8), Scaled(16), Scale()));
  UseWindowFont();
  fl_color(FL_BLACK);
  fl_draw("Passswort eingeben", Scaled(72), Scaled(25) + fl_height() - fl_descent());
}

}  // namespace mervant::desktop
