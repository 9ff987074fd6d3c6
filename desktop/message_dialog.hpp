// The modal message box of the desktop helper: icon, word-wrapped text and the buttons of its kind,
// centred in the screen's work area, in the window font. A text taller than the work area leaves
// room for scrolls inside the box, so that the buttons stay on the screen.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/screen.hpp"
#include "platform/toolkits/box_kinds.hpp"

class Fl_Button;
class Fl_Scroll;

namespace mervant::desktop {

// The line height of the window font in the layouts' pixels.
inline constexpr int kLineHeight = 13;
// The window font: bold sans at the size whose line height is 13 pixels times the screen's scale
// (the nearest size when none is exactly that). Needs the display open.
int WindowFontSize();
// The size of the bold sans whose line height is nearest `lineHeight` pixels.
int FontSizeWithLineHeight(int lineHeight);
void UseWindowFont();

class MessageDialog final : public Fl_Double_Window {
 public:
  using Closed = std::function<void(platform::BoxAnswer)>;

  // Lays the box out for a screen whose work area is `workArea` (the text wrapped at half its
  // width); `closed` hears the answer once.
  MessageDialog(platform::BoxKind kind, std::string_view text, const Area& workArea, Closed closed);

  // Shows the box modally, the Enter button focused.
  void open();
  // Closes the box with `answer`: takes it off the screen, tells the listener, and deletes the
  // window once the event being handled is done.
  void finish(platform::BoxAnswer answer);

  const std::vector<std::string>& lines() const { return lines_; }
  platform::BoxKind boxKind() const { return kind_; }
  bool finished() const { return finished_; }
  // The scrolling text area of a text too tall for the screen, or null.
  Fl_Scroll* scroll() const { return scroll_; }

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  class Text;
  static void onWindowCallback(Fl_Widget* window, void*);
  static void onButton(Fl_Widget* button, void* answer);

  platform::BoxKind kind_;
  std::vector<std::string> lines_;
  Closed closed_;
  std::vector<Fl_Button*> buttons_;
  Fl_Scroll* scroll_ = nullptr;
  bool finished_ = false;
};

}  // namespace mervant::desktop
