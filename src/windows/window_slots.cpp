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

// Never destroyed: unloading closes the windows after the static objects are gone, and must
// still find the slots.
WindowSlot& WaitWindowSlot() noexcept {
  static WindowSlot* const slot = new WindowSlot();
  return *slot;
}
WindowSlot& GaugeWindowSlot() noexcept {
  static WindowSlot* const slot = new WindowSlot();
  return *slot;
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
