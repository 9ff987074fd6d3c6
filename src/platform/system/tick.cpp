// The tick count on Linux: CLOCK_MONOTONIC, which counts from boot and never goes back.
#include "platform/system/tick.hpp"

#include <atomic>
#include <ctime>

namespace mervant::platform {
namespace {

class MonotonicTicks final : public TickSource {
 public:
  constexpr MonotonicTicks() noexcept = default;
  std::uint32_t milliseconds() const noexcept override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Only the low 32 bits are kept: the count wraps as the original's did.
    const auto total = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
    return static_cast<std::uint32_t>(total);
  }
};

constinit const MonotonicTicks monotonicTicks;
constinit std::atomic<const TickSource*> installedTicks{&monotonicTicks};

}  // namespace

std::uint32_t TickCount() noexcept { return installedTicks.load(std::memory_order_acquire)->milliseconds(); }

const TickSource* InstallTickSource(const TickSource* source) noexcept {
  return installedTicks.exchange(source != nullptr ? source : &monotonicTicks, std::memory_order_acq_rel);
}

void SleepMilliseconds(std::int32_t milliseconds) noexcept {
  if (milliseconds <= 0) return;
  const timespec pause{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000L};
  nanosleep(&pause, nullptr);
}

}  // namespace mervant::platform
