// Where the wait window's lines go in its text area: carriage returns split the message; each line
// is centred, and its top is the previous one's plus its height and 5 pixels, starting from -5.
// Drawing stops after the first line whose top passes the bottom of the area.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "mervant/shortstring.hpp"
#include "platform/toolkits/window.hpp"

namespace mervant {

inline constexpr int kWaitLineGap = 5;

// Each line moves down at least by the gap, so no more lines than this can start above the bottom.
inline constexpr std::size_t kMaxWaitLines = (platform::WaitWindow::kTextHeight + kWaitLineGap) / kWaitLineGap + 1;

struct WaitLines {
  std::array<platform::PlacedLine, kMaxWaitLines> placed;
  std::size_t count = 0;
  std::span<const platform::PlacedLine> lines() const noexcept { return {placed.data(), count}; }
};

// The lines of `message` and their corners, measured with `measure` (std::string_view ->
// platform::TextExtent). The lines are views into `message`.
template <class Measure>
WaitLines LayOutWaitLines(const ShortString& message, Measure&& measure) {
  constexpr int kAreaWidth = platform::WaitWindow::kTextWidth + 1;  // right - left + 1
  constexpr int kMaxExtent = 1 << 20;
  WaitLines out;
  std::string_view rest = message.view();
  int y = -kWaitLineGap;
  for (;;) {
    std::string_view line = rest;
    const std::size_t end = rest.find('\r');
    if (end != std::string_view::npos) {
      line = rest.substr(0, end);
      rest.remove_prefix(end + 1);
    } else {
      rest = {};
    }
    // Clamped, so that no measure can overflow the arithmetic.
    const platform::TextExtent extent = measure(line);
    const int width = std::clamp(extent.width, 0, kMaxExtent), height = std::clamp(extent.height, 0, kMaxExtent);
    y += height + kWaitLineGap;
    out.placed[out.count++] = {line, (kAreaWidth - width) / 2, y};
    if (rest.empty() || y > platform::WaitWindow::kTextHeight) return out;
  }
}

}  // namespace mervant
