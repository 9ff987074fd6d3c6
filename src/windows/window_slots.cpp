#include "windows/window_slots.hpp"

#include "windows/modal.hpp"

namespace mervant {
namespace {

// The window is destroyed outside the lock: taking it off the screen may take a while.
void closeWindow(WindowSlot& slot) noexcept {
  std::unique_ptr<platform::Window> closing;
  {
    const std::lock_guard guard(slot.lock);
    closing = std::move(slot.window);
  }
}

}  // namespace

WindowSlot& WaitWindowSlot() noexcept {
  static WindowSlot slot;
  return slot;
}
WindowSlot& GaugeWindowSlot() noexcept {
  static WindowSlot slot;
  return slot;
}

void CloseAllWindows() noexcept {
  closeWindow(WaitWindowSlot());
  closeWindow(GaugeWindowSlot());
}

}  // namespace mervant

namespace mervant {

std::recursive_mutex& WindowLock() noexcept {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace mervant
