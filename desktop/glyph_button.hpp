// The buttons of the helper's windows: 77 x 27, the window font, a small picture before the
// caption (on which "&" marks the accelerator), a dark frame while focused.
#pragma once

#include <FL/Fl_Button.H>

namespace mervant::desktop {

inline constexpr int kButtonWidth = 77;
inline constexpr int kButtonHeight = 27;

// A green tick (OK, Ja), a red no-entry sign (Nein), a red cross (Abbruch).
enum class Glyph { Tick, NoEntry, Cross };

class GlyphButton : public Fl_Button {
 public:
  GlyphButton(int x, int y, const char* label, Glyph glyph);

 protected:
  void draw() override;

 private:
  Glyph glyph_;
};

}  // namespace mervant::desktop
