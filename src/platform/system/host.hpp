// The host program's services: its message queue, its windows and its cursor, as the host gave
// them with mv_set_host. Every member may be missing; then the service does nothing.
#pragma once

#include <cstdint>

#include "mervant/mervant.h"

namespace mervant::platform {

// What one turn of the host's queue brought.
enum class PumpResult { Empty, Served, Quit };

// Copies the host's services (NULL: none). Members beyond the size the host gives are missing.
void SetHost(const MvHost* host) noexcept;

// Serves the host's queue once without waiting; on Quit, the exit code is in `exitCode`.
PumpResult PumpHostOnce(std::int32_t& exitCode);
// Posts the quit request again (after a wait that met it).
void PostHostQuit(std::int32_t exitCode);
// Disables (false) or enables the host's top-level windows around a modal box.
void EnableHostWindows(bool enabled);
// MV_CURSOR_ARROW or MV_CURSOR_WAIT over the host's windows.
void SetHostCursor(int cursor);
// The key's state as the host reports it; false when the host does not say.
bool HostKeyState(std::uint16_t virtualKey, std::uint16_t& state);

}  // namespace mervant::platform
