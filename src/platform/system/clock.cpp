// The system clock on Linux: the local time zone's reading of the real-time clock.
#include "platform/system/clock.hpp"

#include <atomic>
#include <ctime>

namespace mervant::platform {
namespace {

// The current moment broken down into local time; midnight 1 January 1970 if the system cannot
// convert it (localtime_r fails only for times beyond its year range).
std::tm LocalNow(long* nanoseconds) noexcept {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  if (localtime_r(&now.tv_sec, &local) == nullptr) {
    local = std::tm{};
    local.tm_year = 70;
    local.tm_mday = 1;
  }
  if (nanoseconds != nullptr) *nanoseconds = now.tv_nsec;
  return local;
}

class SystemClock final : public Clock {
 public:
  constexpr SystemClock() noexcept = default;
  ClockDate today() const noexcept override {
    const std::tm local = LocalNow(nullptr);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }
  ClockTime timeOfDay() const noexcept override {
    long nanoseconds = 0;
    const std::tm local = LocalNow(&nanoseconds);
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(nanoseconds / 10'000'000)};
  }
};

constinit const SystemClock systemClock;
constinit std::atomic<const Clock*> installedClock{&systemClock};

}  // namespace

const Clock& CurrentClock() noexcept { return *installedClock.load(std::memory_order_acquire); }

const Clock* InstallClock(const Clock* clock) noexcept {
  return installedClock.exchange(clock != nullptr ? clock : &systemClock, std::memory_order_acq_rel);
}

}  // namespace mervant::platform
