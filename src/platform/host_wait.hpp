// Waiting for a window's answer while the host's message queue keeps flowing on the caller's
// thread, as the host's window procedures expect.
#pragma once

#include <cstdint>

namespace mervant::platform {

class HostServingWait {
 public:
  // `serveHost` false: wait without running the host's queue (the box of a failure).
  explicit HostServingWait(bool serveHost = true) noexcept : serveHost_(serveHost) {}
  // Posts a quit request met during the wait again, now that the wait is over.
  ~HostServingWait();
  HostServingWait(const HostServingWait&) = delete;
  HostServingWait& operator=(const HostServingWait&) = delete;

  // Returns once `fd` has something to read or has closed, serving the host's queue meanwhile;
  // never spins: while the queue is empty it sleeps in poll() in short steps.
  void untilReadable(int fd);

 private:
  bool serveHost_;
  bool quitMet_ = false;
  std::int32_t exitCode_ = 0;
};

}  // namespace mervant::platform
