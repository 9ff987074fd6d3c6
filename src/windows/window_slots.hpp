// The library's window slots: the open wait window and the open progress gauge window, shared by
// every caller of the process. Window routines hold the slot's lock while they work on it.
#pragma once

#include <memory>
#include <mutex>

#include "platform/toolkits/window.hpp"

namespace mervant {

struct WindowSlot {
  std::mutex lock;
  std::unique_ptr<platform::Window> window;  // empty: no window open
};

WindowSlot& WaitWindowSlot() noexcept;
WindowSlot& GaugeWindowSlot() noexcept;

// Destroys both windows if they are open (the exit entry and unloading).
void CloseAllWindows() noexcept;

}  // namespace mervant
