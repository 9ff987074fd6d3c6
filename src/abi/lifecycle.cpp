// Loading and unloading: the start-up step and the exit entry.
#include "core/state.hpp"
#include "platform/toolkits/toolkit.hpp"
#include "strings/variants.hpp"
#include "windows/window_slots.hpp"

namespace mervant {
namespace {

// Start-up: runs when the library is loaded (or, linked statically, before main). Opening a
// display is never part of it.
__attribute__((constructor)) void StartUp() {
  SetTimeSep('.');
  SelectTextVariants(true);
}

}  // namespace

std::int16_t WEP(std::int16_t) {
  CloseAllWindows();
  platform::EndToolkits();
  return 1;
}

namespace {

// Unloading destroys any window still open, as WEP does.
__attribute__((destructor)) void ShutDown() { WEP(0); }

}  // namespace
}  // namespace mervant
