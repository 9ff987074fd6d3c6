#include "desktop/password_dialog.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/fl_draw.H>

#include <array>

#include "desktop/glyph_button.hpp"
#include "desktop/message_dialog.hpp"
#include "desktop/pictures.hpp"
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
    fl_push_clip(x() + 2, y() + 2, w() - 4, h() - 4);
    UseWindowFont();
    fl_color(FL_BLACK);
    const int baseline = y() + (h() + fl_height()) / 2 - fl_descent();
    int caret = x() + 4;
    for (std::size_t i = 0; i < characters_; ++i) {
      fl_draw("*", 1, caret, baseline);
      caret += static_cast<int>(fl_width("*", 1));
    }
    if (Fl::focus() == this) fl_yxline(caret, y() + 4, y() + h() - 5);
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

void onOk(Fl_Widget*, void* dialog) { static_cast<PasswordDialog*>(dialog)->finish(true); }
void onCancel(Fl_Widget*, void* dialog) { static_cast<PasswordDialog*>(dialog)->finish(false); }
// Escape and the close box both cancel.
void onWindowCallback(Fl_Widget* window, void*) { static_cast<PasswordDialog*>(window)->finish(false); }

}  // namespace

PasswordDialog::PasswordDialog(int screenWidth, int screenHeight, Closed closed)
    : Fl_Double_Window((screenWidth - kClientWidth) / 2, (screenHeight - kClientHeight) / 2, kClientWidth, kClientHeight,
                       "Passwort"),
      closed_(std::move(closed)) {
  begin();
  new Fl_Box(FL_THIN_DOWN_FRAME, 64, 16, 241, 65, nullptr);
  entry_ = new SecretInput(72, 43, 220, 20);
  ok_ = new GlyphButton(74, 99, "OK", Glyph::Tick);
  ok_->callback(&onOk, this);
  cancel_ = new GlyphButton(184, 99, "Abbruch", Glyph::Cross);
  cancel_->callback(&onCancel, this);
  end();
  callback(&onWindowCallback);
  size_range(kClientWidth, kClientHeight, kClientWidth, kClientHeight);
  set_modal();
}

void PasswordDialog::open() {
  show();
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
  DrawRaisedHand(8, 16);
  UseWindowFont();
  fl_color(FL_BLACK);
  fl_draw("Passswort eingeben", 72, 25 + fl_height() - fl_descent());
}

}  // namespace mervant::desktop
