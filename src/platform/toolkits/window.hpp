// A window of the library shown by the window toolkit in use. The library's window slots own
// them; destroying the object takes the window off the screen.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace mervant::platform {

class Window {
 public:
  virtual ~Window() = default;
};

// The size of a line of text in a window's font, in pixels.
struct TextExtent {
  int width = 0;
  int height = 0;
};

// A line of text (Windows-1252) and the top-left corner it is drawn at.
struct PlacedLine {
  std::string_view text;
  int x = 0;
  int y = 0;
};

// The modeless wait window: an hourglass, a text area of 297 x 85 pixels and a cancel button that
// does nothing. Its close box only hides it; the hourglass cursor is over it all the time.
class WaitWindow : public Window {
 public:
  static constexpr int kTextWidth = 297;
  static constexpr int kTextHeight = 85;

  // Makes the window visible and brings it to the front, without waiting for the user.
  virtual void show() = 0;
  // The size of `line` in the window's font.
  virtual TextExtent measure(std::string_view line) = 0;
  // Clears the text area and draws the lines into it, clipped to its rectangle; the whole window
  // is on the screen, painted, before this returns (nothing to wait for while it is hidden).
  virtual void drawLines(std::span<const PlacedLine> lines) = 0;
};

// The modeless progress gauge window: a label, a bar from 0 to 100 percent, a cancel button that
// does nothing. Its close box only hides it.
class GaugeWindow : public Window {
 public:
  static constexpr std::int32_t kMinimum = 0;
  static constexpr std::int32_t kMaximum = 100;

  // The label's text (Windows-1252): "&" underlines the next character, "&&" shows one "&"; a
  // text wider than the label wraps at a word boundary, and what passes its height is cut off.
  virtual void setLabel(std::string_view text) = 0;
  virtual void show() = 0;

  // The gauge's rule: a value equal to the current one, or outside the range, changes nothing;
  // any other is stored and the bar is repainted at once.
  void setValue(std::int32_t value) {
    if (value == value_ || value < kMinimum || value > kMaximum) return;
    value_ = value;
    paintValue(value);
  }
  std::int32_t value() const noexcept { return value_; }

 protected:
  // The bar and its percentage at `value`, on the screen before this returns.
  virtual void paintValue(std::int32_t value) = 0;

 private:
  std::int32_t value_ = kMinimum;
};

}  // namespace mervant::platform
