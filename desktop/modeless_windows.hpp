// The desktop helper's modeless windows: the wait window and the progress gauge window, built
// from their layouts. Their "Abbruch" buttons and Escape do nothing; the close box only hides
// them.
#pragma once

#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/screen.hpp"

namespace mervant::desktop {

// A line of the wait window's text (UTF-8) and its top-left corner in the text area.
struct PlacedText {
  std::string text;
  int x = 0, y = 0;
};

// A window that can tell whether it has been painted since it was shown.
class ModelessWindow : public Fl_Double_Window {
 public:
  ModelessWindow(int w, int h, const char* caption, Frame frame) : Fl_Double_Window(w, h, caption), frame_(frame) {}
  // Shows the window and returns once it is viewable and drawn, and the X server has it all.
  void showPainted();
  // Paints what changed now, straight to the screen (nothing while hidden).
  void paintNow();
  // The hourglass over the window, or its own cursor.
  virtual void setBusy(bool busy) = 0;

 protected:
  void draw() override;

 private:
  void showWithManners();
  Frame frame_;
  bool drawn_ = false;
};

class WaitWindow final : public ModelessWindow {
 public:
  static constexpr int kClientWidth = 387, kClientHeight = 157;
  // Centred in the work area.
  explicit WaitWindow(const Area& workArea);
  ~WaitWindow() override;
  // The text area's bitmap gets a fresh white background and the lines, in the window font.
  void drawLines(const std::vector<PlacedText>& lines);
  // The hourglass is over the wait window at all times.
  void setBusy(bool) override;

 protected:
  void draw() override;

 private:
  Fl_Offscreen textArea_ = 0;  // made the first time text is drawn
};

class GaugeWindow final : public ModelessWindow {
 public:
  // The layout gives the outer size, 366 x 210, for an ordinary resizable frame of 4 pixels and a
  // caption of 20 (whose lowest line is the frame's): the client area is what is left inside.
  static constexpr int kLeft = 192, kTop = 99, kOuterWidth = 366, kOuterHeight = 210;
  static constexpr int kFrame = 4, kCaption = 20;
  static constexpr int kClientWidth = kOuterWidth - 2 * kFrame, kClientHeight = kOuterHeight - 2 * kFrame - kCaption + 1;
  // At its place of the layout, kept inside the work area.
  explicit GaugeWindow(const Area& workArea);
  void setLabel(std::string_view utf8);
  void setValue(int value);
  void setBusy(bool busy) override;
  // The gauge's bar and percentage as drawn: for the tests.
  int value() const;

 private:
  class Label;
  class Gauge;
  Label* label_;
  Gauge* gauge_;
};

// The line height of the gauge window's font, the system font's.
inline constexpr int kGaugeFontLineHeight = 16;

}  // namespace mervant::desktop
