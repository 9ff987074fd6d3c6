#include "desktop/message_dialog.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/system/codepage.hpp"
#include "desktop/glyph_button.hpp"
#include "platform/toolkits/text_wrap.hpp"

namespace mervant::desktop {
namespace {

using platform::BoxAnswer;
using platform::BoxIcon;
using platform::LookOf;

constexpr int kLineHeight = 13;
constexpr int kMargin = 16;
constexpr int kIconSize = 32;
constexpr int kIconGap = 16;
constexpr int kButtonGap = 8;
constexpr int kButtonsGap = 16;
constexpr int kBottomMargin = 12;

int widthOf(std::string_view text) { return text.empty() ? 0 : static_cast<int>(fl_width(text.data(), static_cast<int>(text.size()))); }

void drawIcon(BoxIcon icon, int x, int y) {
  if (icon == BoxIcon::Stop) {
    // A red disc with a white cross.
    fl_color(fl_rgb_color(0xD0, 0x10, 0x10));
    fl_pie(x, y, kIconSize, kIconSize, 0, 360);
    fl_color(fl_rgb_color(0x70, 0x00, 0x00));
    fl_arc(x, y, kIconSize, kIconSize, 0, 360);
    fl_color(FL_WHITE);
    fl_line_style(FL_SOLID | FL_CAP_ROUND, 4);
    fl_line(x + 10, y + 10, x + 21, y + 21);
    fl_line(x + 21, y + 10, x + 10, y + 21);
    fl_line_style(0);
    return;
  }
  // A white disc with a dark rim and a blue sign: "i" drawn as dot and bar, "?" as a glyph.
  fl_color(FL_WHITE);
  fl_pie(x, y, kIconSize, kIconSize, 0, 360);
  fl_color(fl_rgb_color(0x40, 0x40, 0x40));
  fl_arc(x, y, kIconSize, kIconSize, 0, 360);
  fl_color(fl_rgb_color(0x10, 0x30, 0xC0));
  if (icon == BoxIcon::Information) {
    fl_pie(x + 13, y + 5, 6, 6, 0, 360);
    fl_rectf(x + 13, y + 13, 6, 13);
    fl_rectf(x + 11, y + 13, 4, 2);
    fl_rectf(x + 11, y + 24, 10, 2);
  } else {
    fl_font(FL_HELVETICA_BOLD, 24);
    fl_draw("?", 1, x + (kIconSize - static_cast<int>(fl_width("?", 1))) / 2, y + 25);
  }
}

// A button that knows which answer it gives; its picture follows: a tick for OK and Ja, the
// no-entry sign for Nein.
class AnswerButton final : public GlyphButton {
 public:
  AnswerButton(int x, int y, const char* label, BoxAnswer answer)
      : GlyphButton(x, y, label, answer == BoxAnswer::No ? Glyph::NoEntry : Glyph::Tick), answer_(answer) {}
  BoxAnswer answer() const { return answer_; }

 private:
  BoxAnswer answer_;
};

}  // namespace

int FontSizeWithLineHeight(int lineHeight) {
  int best = 10, bestDistance = 1000;
  for (int candidate = 6; candidate <= 24; ++candidate) {
    fl_font(FL_HELVETICA_BOLD, candidate);
    const int distance = std::abs(fl_height() - lineHeight);
    if (distance < bestDistance) best = candidate, bestDistance = distance;
    if (distance == 0) break;
  }
  return best;
}

int WindowFontSize() {
  static const int size = FontSizeWithLineHeight(kLineHeight);
  return size;
}

void UseWindowFont() { fl_font(FL_HELVETICA_BOLD, WindowFontSize()); }

MessageDialog::MessageDialog(platform::BoxKind kind, std::string_view text, int screenWidth, int screenHeight, Closed closed)
    : Fl_Double_Window(100, 100, LookOf(kind).caption), kind_(kind), closed_(std::move(closed)) {
  const platform::BoxLook& look = LookOf(kind);
  UseWindowFont();
  lines_ = platform::WrapText(text, std::max(screenWidth / 2, 1), widthOf);
  int textWidth = 0;
  for (const std::string& line : lines_) textWidth = std::max(textWidth, widthOf(line));
  const int textHeight = static_cast<int>(lines_.size()) * kLineHeight;
  const int buttonsWidth = static_cast<int>(look.buttonCount) * kButtonWidth + (static_cast<int>(look.buttonCount) - 1) * kButtonGap;
  const int captionWidth = widthOf(look.caption) + 64;  // room for the caption in a title bar
  const int width = std::max({kMargin + kIconSize + kIconGap + textWidth + kMargin, kMargin + buttonsWidth + kMargin, captionWidth});
  // A text lower than the icon is centred against it.
  textX_ = kMargin + kIconSize + kIconGap;
  textY_ = kMargin + std::max(0, (kIconSize - textHeight) / 2);
  const int buttonsY = std::max(kMargin + kIconSize, textY_ + textHeight) + kButtonsGap;
  const int height = buttonsY + kButtonHeight + kBottomMargin;

  begin();
  int x = (width - buttonsWidth) / 2;
  for (std::size_t i = 0; i < look.buttonCount; ++i) {
    auto* button = new AnswerButton(x, buttonsY, look.buttons[i].label, look.buttons[i].answer);
    button->callback(&MessageDialog::onButton, this);
    buttons_.push_back(button);
    x += kButtonWidth + kButtonGap;
  }
  end();
  size(width, height);
  position((screenWidth - width) / 2, (screenHeight - height) / 2);
  callback(&MessageDialog::onWindowCallback);
  set_modal();
}

void SetLatin1WindowName(Fl_Window* window) {
  const std::string_view caption = window->label() != nullptr ? window->label() : "";
  std::string latin1;
  for (std::size_t i = 0; i < caption.size();) {
    const std::optional<char32_t> c = platform::ReadUtf8(caption, i);
    if (!c) ++i;
    latin1 += c && *c <= 0xFF ? static_cast<char>(*c) : '?';
  }
  XChangeProperty(fl_display, fl_xid(window), XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
}

void MessageDialog::open() {
  show();
  SetLatin1WindowName(this);
  if (kind_ == platform::BoxKind::ApplicationError) {
    // System-modal as far as X goes: the window manager keeps the box above every other window.
    XEvent above{};
    above.xclient.type = ClientMessage;
    above.xclient.window = fl_xid(this);
    above.xclient.message_type = XInternAtom(fl_display, "_NET_WM_STATE", False);
    above.xclient.format = 32;
    above.xclient.data.l[0] = 1;  // add
    above.xclient.data.l[1] = static_cast<long>(XInternAtom(fl_display, "_NET_WM_STATE_ABOVE", False));
    XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False, SubstructureRedirectMask | SubstructureNotifyMask, &above);
  }
  for (Fl_Button* button : buttons_) {
    if (static_cast<AnswerButton*>(button)->answer() == LookOf(kind_).enter) button->take_focus();
  }
}

void MessageDialog::finish(BoxAnswer answer) {
  if (finished_) return;
  finished_ = true;
  hide();
  if (closed_) closed_(answer);
  Fl::delete_widget(this);
}

int MessageDialog::handle(int event) {
  if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    BoxAnswer answer = LookOf(kind_).enter;
    for (Fl_Button* button : buttons_) {
      if (Fl::focus() == button) answer = static_cast<AnswerButton*>(button)->answer();
    }
    finish(answer);
    return 1;
  }
  return Fl_Double_Window::handle(event);
}

void MessageDialog::draw() {
  Fl_Double_Window::draw();
  drawIcon(LookOf(kind_).icon, kMargin, kMargin);
  UseWindowFont();
  fl_color(FL_BLACK);
  int baseline = textY_ + kLineHeight - fl_descent();
  // The plain drawing call: no "@" symbols, no "&" underlines, the text as it is.
  for (const std::string& line : lines_) {
    if (!line.empty()) fl_draw(line.data(), static_cast<int>(line.size()), textX_, baseline);
    baseline += kLineHeight;
  }
}

void MessageDialog::onWindowCallback(Fl_Widget* window, void*) {
  auto* dialog = static_cast<MessageDialog*>(window);
  // Escape presses the Escape button; the close box (or the window manager's close) cancels.
  const bool escape = Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape;
  dialog->finish(escape ? LookOf(dialog->kind_).escape : BoxAnswer::Cancel);
}

void MessageDialog::onButton(Fl_Widget* button, void* dialog) {
  static_cast<MessageDialog*>(dialog)->finish(static_cast<AnswerButton*>(button)->answer());
}

}  // namespace mervant::desktop
