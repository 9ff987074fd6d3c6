// Clocks for the tests: one that always answers with the same date and time, installed for a scope.
#pragma once

#include "platform/system/clock.hpp"

namespace mervant::platform {

// A clock that always answers with the same date and time.
class FixedClock final : public Clock {
 public:
  constexpr FixedClock(ClockDate date, ClockTime time) noexcept : date_(date), time_(time) {}
  ClockDate today() const noexcept override { return date_; }
  ClockTime timeOfDay() const noexcept override { return time_; }

 private:
  ClockDate date_;
  ClockTime time_;
};

// Installs a clock for the lifetime of the guard and puts the previous one back afterwards.
class ScopedClock {
 public:
  explicit ScopedClock(const Clock& clock) noexcept : previous_(InstallClock(&clock)) {}
  ~ScopedClock() { InstallClock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  const Clock* previous_;
};

}  // namespace mervant::platform
