// The pictures of the wait and password windows, drawn with FLTK at their top-left corner: our own
// hourglass (32 x 32) and raised hand (48 x 64, on grey), in the sixteen basic colours.
#pragma once

namespace mervant::desktop {

inline constexpr int kHandWidth = 48;
inline constexpr int kHandHeight = 64;

void DrawHourglass(int x, int y);
void DrawRaisedHand(int x, int y);

}  // namespace mervant::desktop
