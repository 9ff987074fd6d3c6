// Waiting for a window's answer while the host's message queue keeps flowing on the caller's
// thread, as the host's window procedures expect.
#pragma once

#include <cstdint>

namespace mervant::platform {

// How long a wait sleeps while the host's queue is empty before it looks at the queue again (the
// windows' answers, WAITEXEC and DELAY): short enough for the host to answer at once, long enough
// to cost next to no processor time.
inline constexpr std::int32_t kHostStepMilliseconds = 20;

class HostServingWait {
 public:
  // `serveHost` false: wait without running the host's queue (the box of a failure).
  explicit HostServingWait(bool serveHost = true) noexcept : serveHost_(serveHost) {}
  // Posts a quit request met during the wait again, now that the wait is over.
  ~HostServingWait();
  HostServingWait(const HostServingWait&) = delete;
  HostServingWait& operator=(const HostServingWait&) = delete;

  // One turn: serves the host's queue once, then waits a short step for `fd` (without a queue to
  // serve, as long as it takes), never longer than `longestMilliseconds` (-1: no limit). True once
  // `fd` has something to read or has closed. Never spins: while the queue is empty the step
  // sleeps in poll(). Between turns the caller may look whether a window procedure run in the turn
  // changed what it waits for.
  bool turn(int fd, std::int32_t longestMilliseconds = -1);

 private:
  bool serveHost_;
  bool quitMet_ = false;
  std::int32_t exitCode_ = 0;
};

}  // namespace mervant::platform
