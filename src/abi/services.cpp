// The C ABI's setters of the services a program chooses: its toolkit and its host's message queue.
#include "mervant/mervant.h"
#include "platform/system/host.hpp"
#include "platform/toolkits/toolkit.hpp"

// Both functions translate from the C header to the platform layer: the host pointer passes
// straight through, while a toolkit constant becomes a ToolkitChoice.
extern "C" MV_API void mv_set_host(const MvHost* host) { mervant::platform::SetHost(host); }

extern "C" MV_API int mv_set_toolkit(int toolkit) {
  using mervant::platform::ToolkitChoice;
  using mervant::platform::ToolkitKind;
  switch (toolkit) {
    case MV_TOOLKIT_AUTO: mervant::platform::ChooseToolkit(ToolkitChoice::Automatic); break;
    case MV_TOOLKIT_DESKTOP: mervant::platform::ChooseToolkit(ToolkitChoice::Desktop); break;
    case MV_TOOLKIT_TERMINAL: mervant::platform::ChooseToolkit(ToolkitChoice::Terminal); break;
    case MV_TOOLKIT_NONE: mervant::platform::ChooseToolkit(ToolkitChoice::None); break;
    // An unknown value returns before ChooseToolkit runs, so the earlier choice stands.
    default: return -1;
  }
  // Reports the toolkit now serving, not the request: MV_TOOLKIT_AUTO never comes back, and kinds
  // other than these two read as MV_TOOLKIT_NONE.
  switch (mervant::platform::ServingToolkit()) {
    case ToolkitKind::Desktop: return MV_TOOLKIT_DESKTOP;
    case ToolkitKind::Terminal: return MV_TOOLKIT_TERMINAL;
    default: return MV_TOOLKIT_NONE;
  }
}
