// The library's state: the conversion stop position of each thread, the window slots, and the
// separator that the start-up step sets.
#include "frame/state.hpp"

#include "mervant/frame.hpp"

namespace mervant {
namespace {

thread_local std::uint16_t lastValError = 0;

// Written once by the start-up step before any routine can be called, read-only afterwards.
unsigned char timeSeparator = 0;

// Start-up: runs when the library is loaded (or, linked statically, before main). Opening a
// display is never part of it.
__attribute__((constructor)) void startUp() { timeSeparator = '.'; }

void closeWindow(WindowSlot& slot) noexcept {
  std::unique_ptr<platform::Window> closing;
  {
    const std::lock_guard guard(slot.lock);
    closing = std::move(slot.window);
  }
}

}  // namespace

std::uint16_t LastValError() noexcept { return lastValError; }
void SetLastValError(std::uint16_t position) noexcept { lastValError = position; }
unsigned char TimeSep() noexcept { return timeSeparator; }

WindowSlot& WaitWindowSlot() noexcept {
  static WindowSlot slot;
  return slot;
}
WindowSlot& GaugeWindowSlot() noexcept {
  static WindowSlot slot;
  return slot;
}

std::int16_t WEP(std::int16_t) {
  closeWindow(WaitWindowSlot());
  closeWindow(GaugeWindowSlot());
  return 1;
}

// Unloading destroys any window still open, as WEP does.
__attribute__((destructor)) void shutDown() { WEP(0); }

}  // namespace mervant
