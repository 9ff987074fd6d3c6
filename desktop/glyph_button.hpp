// The buttons of the helper's windows: 77 x 27 in the layouts' pixels, the window font, a small
// picture before the caption (on which "&" marks the accelerator), a dark frame on the focused
// button, or on the default button while no other button has the focus.
#pragma once

#include <FL/Fl_Button.H>

namespace mervant::desktop {

inline constexpr int kButtonWidth = 77;
inline constexpr int kButtonHeight = 27;

// A green tick (OK, Ja), a red no-entry sign (Nein), a red cross (Abbruch).
enum class Glyph { Tick, NoEntry, Cross };

class GlyphButton : public Fl_Button {
 public:
  // At (x, y) on the screen, already scaled; the size is the scaled button size, `layoutWidth`
  // pixels of the layouts wide.
  GlyphButton(int x, int y, const char* label, Glyph glyph, int layoutWidth = kButtonWidth);
  // The button Enter presses while the focus is on no other button.
  void setDefault(bool isDefault) { default_ = isDefault; }
  // Whether the dark frame is drawn now.
  bool framed() const;

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  Glyph glyph_;
  bool default_ = false;
};

}  // namespace mervant::desktop
