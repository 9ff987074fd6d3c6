// Loading and unloading: the start-up step and the exit entry.
#include "core/state.hpp"
#include "core/wide_forms.hpp"
#include "platform/toolkits/toolkit.hpp"
#include "windows/window_slots.hpp"

namespace mervant {
namespace {

// Start-up: runs when the library is loaded (or, linked statically, before main). Opening a
// display is never part of it.
__attribute__((constructor)) void startUp() {
  SetTimeSep('.');
  __builtin_cpu_init();
  wideForms.store(__builtin_cpu_supports("avx2"), std::memory_order_relaxed);
}

}  // namespace

std::int16_t WEP(std::int16_t) {
  CloseAllWindows();
  platform::EndToolkits();
  return 1;
}

namespace {

// Unloading destroys any window still open, as WEP does.
__attribute__((destructor)) void shutDown() { WEP(0); }

}  // namespace
}  // namespace mervant
