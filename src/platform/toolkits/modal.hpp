// Running a modal window: window routines are serialised, and the host's other windows are
// disabled while one is open.
#pragma once

#include <mutex>
#include <utility>

#include "platform/system/host.hpp"
#include "platform/toolkits/toolkit.hpp"

namespace mervant {

// The lock every window routine holds while it talks to the toolkit. Recursive: a host's window
// procedure, run from inside a modal box, may call a window routine again.
std::recursive_mutex& WindowLock() noexcept;

// Runs show(toolkit) with the window lock held and the host's windows disabled.
template <class Show>
auto RunModal(Show&& show) {
  const std::lock_guard guard(WindowLock());
  platform::EnableHostWindows(false);
  struct Reenable {
    ~Reenable() { platform::EnableHostWindows(true); }
  } reenable;
  return std::forward<Show>(show)(platform::ActiveToolkit());
}

}  // namespace mervant
