/*
 * Builds a message box from the look of its kind, shows it and reports one answer. The constructor
 * wraps and measures the text in the window font, decides whether it has to scroll, and derives
 * the places of the text, the buttons and the window from those sizes. open() then shows the box
 * and gives a button the focus. Buttons, Enter, Escape and the close box all end in finish(),
 * which tells the listener and schedules the deletion.
 */
#include "desktop/message_dialog.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Scroll.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>

#include "desktop/glyph_button.hpp"
#include "desktop/pictures.hpp"
#include "platform/toolkits/text_wrap.hpp"

namespace mervant::desktop {
namespace {

using platform::BoxAnswer;
using platform::LookOf;

// The layout of a box, in the layouts' pixels.
constexpr int kMargin = 16;
constexpr int kIconGap = 16;
constexpr int kButtonGap = 8;
constexpr int kButtonsGap = 16;
constexpr int kBottomMargin = 12;
constexpr int kScrollbarWidth = 16;

// Measures in whatever font is current, so the window font must be selected first.
int WidthOf(std::string_view text) { return text.empty() ? 0 : static_cast<int>(fl_width(text.data(), static_cast<int>(text.size()))); }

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

// The box's lines, drawn with the plain drawing call: no "@" symbols, no "&" underlines, the
// text as it is.
class MessageDialog::Text final : public Fl_Widget {
 public:
  Text(int x, int y, int w, int h, const std::vector<std::string>& lines) : Fl_Widget(x, y, w, h), lines_(lines) {}

 protected:
  void draw() override {
    UseWindowFont();
    fl_color(FL_BLACK);
    // The bottom of the first line's cell less the descent: at scale 1, with y() 16 and a descent
    // of 3, the baseline is 16 + 13 - 3 = 26.
    int baseline = y() + Scaled(kLineHeight) - fl_descent();
    for (const std::string& line : lines_) {
      if (!line.empty()) fl_draw(line.data(), static_cast<int>(line.size()), x(), baseline);
      baseline += Scaled(kLineHeight);
    }
  }

 private:
  // Refers to the dialog's own vector, which must keep its contents for as long as this widget can
  // draw.
  const std::vector<std::string>& lines_;
};

// Tries sizes in turn and leaves the last one tried as the current font, not necessarily the best,
// so callers select their font afterwards.
int FontSizeWithLineHeight(int lineHeight) {
  int best = 10, bestDistance = 1000;
  for (int candidate = 6; candidate <= 24 * Scale(); ++candidate) {
    fl_font(FL_HELVETICA_BOLD, candidate);
    const int distance = std::abs(fl_height() - lineHeight);
    // The strict comparison keeps the smaller size on a tie: for a wanted 13, a height of 12 found
    // first wins over a later 14.
    if (distance < bestDistance) best = candidate, bestDistance = distance;
    if (distance == 0) break;
  }
  return best;
}

int WindowFontSize() {
  static int sizes[16] = {};  // by scale, found once each
  // Keeps the index inside the table; scales above 15 share its last entry. A zero entry means not
  // searched yet, as no search yields 0.
  const int scale = std::min(Scale(), 15);
  if (sizes[scale] == 0) sizes[scale] = FontSizeWithLineHeight(kLineHeight * scale);
  return sizes[scale];
}

void UseWindowFont() { fl_font(FL_HELVETICA_BOLD, WindowFontSize()); }

MessageDialog::MessageDialog(platform::BoxKind kind, std::string_view text, const Area& workArea, Closed closed)
    : Fl_Double_Window(100, 100, LookOf(kind).caption), kind_(kind), closed_(std::move(closed)) {
  const platform::BoxLook& look = LookOf(kind);
  UseWindowFont();
  lines_ = platform::WrapText(text, std::max(workArea.width / 2, 1), WidthOf);
  int textWidth = 0;
  for (const std::string& line : lines_) textWidth = std::max(textWidth, WidthOf(line));
  int textHeight = static_cast<int>(lines_.size()) * Scaled(kLineHeight);
  const int count = static_cast<int>(look.buttonCount);
  const int buttonsWidth = count * Scaled(kButtonWidth) + (count - 1) * Scaled(kButtonGap);
  const int captionWidth = WidthOf(look.caption) + Scaled(64);  // room for the caption in a title bar
  // Below the text: the gap, the buttons and the bottom margin; above it the margin.
  const int belowText = Scaled(kButtonsGap + kButtonHeight + kBottomMargin);
  // A text taller than the work area leaves (less the window manager's frame) scrolls.
  const int mostTextHeight = workArea.height - FrameTop() - FrameSide() - Scaled(kMargin) - belowText;
  const bool scrolls = textHeight > mostTextHeight;
  const int fullTextHeight = textHeight;
  // Rounds down to whole lines, but at least one, so that no line is cut at the lower edge: 200
  // pixels at scale 1 give 15 lines, 195 pixels.
  if (scrolls) textHeight = std::max(mostTextHeight / Scaled(kLineHeight), 1) * Scaled(kLineHeight);
  const int textAreaWidth = textWidth + (scrolls ? Scaled(kScrollbarWidth + 4) : 0);
  const int textX = Scaled(kMargin + kIconSize + kIconGap);
  const int width = std::max({textX + textAreaWidth + Scaled(kMargin), Scaled(2 * kMargin) + buttonsWidth, captionWidth});
  // A text lower than the icon is centred against it.
  const int textY = Scaled(kMargin) + std::max(0, (Scaled(kIconSize) - textHeight) / 2);
  const int buttonsY = std::max(Scaled(kMargin + kIconSize), textY + textHeight) + Scaled(kButtonsGap);
  const int height = buttonsY + Scaled(kButtonHeight + kBottomMargin);

  begin();
  if (scrolls) {
    scroll_ = new Fl_Scroll(textX, textY, textAreaWidth, textHeight);
    scroll_->type(Fl_Scroll::VERTICAL_ALWAYS);
    scroll_->box(FL_NO_BOX);
    scroll_->scrollbar_size(Scaled(kScrollbarWidth));
    // The child keeps the full text height inside the lower scroll area; the difference is what
    // can be scrolled.
    new Text(textX, textY, textWidth, fullTextHeight, lines_);
    // Makes the window the current group again, so that the buttons become its children and do not
    // scroll with the text.
    scroll_->end();
  } else {
    new Text(textX, textY, textWidth, textHeight, lines_);
  }
  int x = (width - buttonsWidth) / 2;
  for (std::size_t i = 0; i < look.buttonCount; ++i) {
    auto* button = new AnswerButton(x, buttonsY, look.buttons[i].label, look.buttons[i].answer);
    button->callback(&MessageDialog::onButton, this);
    button->setDefault(look.buttons[i].answer == look.enter);
    buttons_.push_back(button);
    x += Scaled(kButtonWidth + kButtonGap);
  }
  end();
  const Area place = CentredIn(workArea, width, height);
  resize(place.x, place.y, width, height);
  callback(&MessageDialog::onWindowCallback);
  set_modal();
}

void MessageDialog::open() {
  ShowWithManners(this, Frame::Dialog, kind_ == platform::BoxKind::ApplicationError ? Role::ModalAbove : Role::Modal);
  for (Fl_Button* button : buttons_) {
    if (static_cast<AnswerButton*>(button)->answer() == LookOf(kind_).enter) button->take_focus();
  }
}

void MessageDialog::finish(BoxAnswer answer) {
  if (finished_) return;
  // Set before hide() and the listener run, so that a repeated call, or a check of finished() from
  // either, finds the box already closed.
  finished_ = true;
  hide();
  if (closed_) closed_(answer);
  // Deletion is deferred because a handler of this window or of its button may still be on the
  // call stack.
  Fl::delete_widget(this);
}

int MessageDialog::handle(int event) {
  // The page keys and the wheel move a text that scrolls; the arrows stay with the buttons.
  if (scroll_ != nullptr && (event == FL_KEYBOARD || event == FL_SHORTCUT) &&
      (Fl::event_key() == FL_Page_Up || Fl::event_key() == FL_Page_Down || Fl::event_key() == FL_Home ||
       Fl::event_key() == FL_End)) {
    // One line less than the visible height, so that a line of the previous page stays in view.
    const int page = scroll_->h() - Scaled(kLineHeight);
    // The farthest offset: 30 lines with 15 visible give 390 - 195 = 195 at scale 1.
    const int most = std::max(0, scroll_->child(0)->h() - scroll_->h());
    int top = scroll_->yposition();
    if (Fl::event_key() == FL_Page_Up) top -= page;
    if (Fl::event_key() == FL_Page_Down) top += page;
    if (Fl::event_key() == FL_Home) top = 0;
    if (Fl::event_key() == FL_End) top = most;
    scroll_->scroll_to(0, std::clamp(top, 0, most));
    return 1;
  }
  if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    BoxAnswer answer = LookOf(kind_).enter;
    for (Fl_Button* button : buttons_) {
      // A focused button overrides the kind's Enter answer, so Enter on a focused Nein answers No.
      if (Fl::focus() == button) answer = static_cast<AnswerButton*>(button)->answer();
    }
    finish(answer);
    return 1;
  }
  return Fl_Double_Window::handle(event);
}

void MessageDialog::draw() {
  // The icon is no widget, so it is painted again after the children at each draw.
  Fl_Double_Window::draw();
  DrawBoxIcon(LookOf(kind_).icon, Pen(Scaled(kMargin), Scaled(kMargin), Scale()));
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
