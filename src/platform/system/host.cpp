#include "platform/system/host.hpp"

#include <cstddef>
#include <cstring>
#include <mutex>

namespace mervant::platform {
namespace {

std::mutex hostLock;
MvHost host{};  // all members missing until mv_set_host

// A copy of the services, so that a call never sees a half-changed set.
MvHost CurrentHost() {
  const std::lock_guard guard(hostLock);
  return host;
}

}  // namespace

void SetHost(const MvHost* given) noexcept {
  MvHost copy{};
  if (given != nullptr) {
    // An older host's smaller struct fills only what it has; the rest stays missing.
    const std::size_t size = given->size < sizeof(MvHost) ? given->size : sizeof(MvHost);
    if (size >= sizeof given->size) std::memcpy(&copy, given, size);
  }
  copy.size = sizeof(MvHost);
  const std::lock_guard guard(hostLock);
  host = copy;
}

PumpResult PumpHostOnce(std::int32_t& exitCode) {
  const MvHost h = CurrentHost();
  if (h.pump == nullptr) return PumpResult::Empty;
  switch (h.pump(h.context, &exitCode)) {
    case 1: return PumpResult::Served;
    case 2: return PumpResult::Quit;
    default: return PumpResult::Empty;
  }
}

void PostHostQuit(std::int32_t exitCode) {
  const MvHost h = CurrentHost();
  if (h.post_quit != nullptr) h.post_quit(h.context, exitCode);
}

void EnableHostWindows(bool enabled) {
  const MvHost h = CurrentHost();
  if (h.enable_windows != nullptr) h.enable_windows(h.context, enabled ? 1 : 0);
}

void SetHostCursor(int cursor) {
  const MvHost h = CurrentHost();
  if (h.set_cursor != nullptr) h.set_cursor(h.context, cursor);
}

bool HostKeyState(std::uint16_t virtualKey, std::uint16_t& state) {
  const MvHost h = CurrentHost();
  return h.key_state != nullptr && h.key_state(h.context, virtualKey, &state) == 1;
}

}  // namespace mervant::platform
