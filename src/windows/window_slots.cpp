#include "windows/window_slots.hpp"

#include <new>

#include "platform/toolkits/modal.hpp"

namespace mervant {
namespace {

// The window is destroyed outside the lock: taking it off the screen may take a while.
void CloseWindow(WindowSlot& slot) noexcept {
  std::unique_ptr<platform::Window> closing;
  {
    const std::lock_guard guard(slot.lock);
    closing = std::move(slot.window);
  }
}

// Built in static storage and never destroyed: unloading closes the windows after the static
// objects are gone, and must still find the slots.
template <int Which>
WindowSlot& LastingSlot() noexcept {
  alignas(WindowSlot) static unsigned char storage[sizeof(WindowSlot)];
  static WindowSlot* const slot = new (storage) WindowSlot();
  return *slot;
}

}  // namespace

WindowSlot& WaitWindowSlot() noexcept { return LastingSlot<0>(); }
WindowSlot& GaugeWindowSlot() noexcept { return LastingSlot<1>(); }

void CloseAllWindows() noexcept {
  CloseWindow(WaitWindowSlot());
  CloseWindow(GaugeWindowSlot());
}

}  // namespace mervant
