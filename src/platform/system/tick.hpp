// The tick count and the pause between two looks at the host's queue: what the waiting routines
// measure time with and sleep on.
#pragma once

#include <cstdint>

namespace mervant::platform {

// Milliseconds since the system started, 32 bits, going back to 0 after 2^32 - 1.
class TickSource {
 public:
  virtual ~TickSource() = default;
  virtual std::uint32_t milliseconds() const noexcept = 0;
};

// The tick count of the installed source: CLOCK_MONOTONIC in milliseconds unless one was
// installed.
std::uint32_t TickCount() noexcept;

// Makes `source` the tick source for every thread and returns the previous one; nullptr brings
// back the system's. The installed source must outlive its use.
const TickSource* InstallTickSource(const TickSource* source) noexcept;

// Installs a tick source for the lifetime of the guard and puts the previous one back afterwards.
class ScopedTickSource {
 public:
  explicit ScopedTickSource(const TickSource& source) noexcept : previous_(InstallTickSource(&source)) {}
  ~ScopedTickSource() { InstallTickSource(previous_); }
  ScopedTickSource(const ScopedTickSource&) = delete;
  ScopedTickSource& operator=(const ScopedTickSource&) = delete;

 private:
  const TickSource* previous_;
};

// Sleeps the calling thread for about `milliseconds` (nothing for 0 or less); a signal may end
// the sleep early.
void SleepMilliseconds(std::int32_t milliseconds) noexcept;

}  // namespace mervant::platform
