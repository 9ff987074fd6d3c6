// What the wait and the gauge window share: the cursor while one is open, and the recovery when
// opening one runs out of memory.
#pragma once

#include <memory>
#include <new>

#include "mervant/frame.hpp"
#include "mervant/mervant.h"
#include "platform/system/host.hpp"
#include "platform/toolkits/toolkit.hpp"
#include "windows/window_slots.hpp"

namespace mervant {

// The hourglass, or the arrow again, over the toolkit's windows and over the host's.
inline void SetWindowCursor(bool busy) {
  platform::ActiveToolkit().setBusyCursor(busy);
  platform::SetHostCursor(busy ? MV_CURSOR_WAIT : MV_CURSOR_ARROW);
}

// The window in a slot of the modeless windows: only their own routines store into them.
template <class Kind>
Kind& WindowIn(WindowSlot& slot) {
  return static_cast<Kind&>(*slot.window);
}

// Stores `window` in `slot` and runs the steps that open it. Out of memory there is the one
// failure these routines recover from: the window goes, the arrow comes back, and nobody is
// told; any other failure leaves the window in its slot. False when the window went.
template <class Kind, class Open>
bool OpenWindow(WindowSlot& slot, std::unique_ptr<Kind> window, Open&& open) {
  Kind& opening = *window;
  slot.window = std::move(window);
  try {
    open(opening);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const OutOfMemory&) {
  }
  slot.window.reset();
  SetWindowCursor(false);
  return false;
}

}  // namespace mervant
