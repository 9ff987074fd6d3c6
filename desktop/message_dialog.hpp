// The modal message box of the desktop helper: icon, word-wrapped text and the buttons of its kind,
// centred on the screen, in the window font.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkits/box_kinds.hpp"

class Fl_Button;

namespace mervant::desktop {

// The window font: bold sans at the size whose line height is 13 pixels (the nearest size when
// none is exactly that). Needs the display open.
int WindowFontSize();
// The size of the bold sans whose line height is nearest `lineHeight` pixels.
int FontSizeWithLineHeight(int lineHeight);
void UseWindowFont();

// FLTK puts a caption's UTF-8 bytes into WM_NAME, whose type says Latin-1: this writes the shown
// window's caption there as Latin-1 (a character beyond it as '?'); _NET_WM_NAME keeps the UTF-8.
void SetLatin1WindowName(Fl_Window* window);

class MessageDialog final : public Fl_Double_Window {
 public:
  using Closed = std::function<void(platform::BoxAnswer)>;

  // Lays the box out for a screen of the given size; `closed` hears the answer once.
  MessageDialog(platform::BoxKind kind, std::string_view text, int screenWidth, int screenHeight, Closed closed);

  // Shows the box modally, the Enter button focused.
  void open();
  // Closes the box with `answer`: takes it off the screen, tells the listener, and deletes the
  // window once the event being handled is done.
  void finish(platform::BoxAnswer answer);

  const std::vector<std::string>& lines() const { return lines_; }
  platform::BoxKind boxKind() const { return kind_; }
  bool finished() const { return finished_; }

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  static void onWindowCallback(Fl_Widget* window, void*);
  static void onButton(Fl_Widget* button, void* answer);

  platform::BoxKind kind_;
  std::vector<std::string> lines_;
  Closed closed_;
  int textX_ = 0, textY_ = 0;
  std::vector<Fl_Button*> buttons_;
  bool finished_ = false;
};

}  // namespace mervant::desktop
