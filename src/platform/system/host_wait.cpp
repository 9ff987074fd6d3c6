#include "platform/system/host_wait.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "platform/system/host.hpp"

namespace mervant::platform {
namespace {


// True when `fd` is readable or closed after waiting up to `milliseconds` (-1: as long as it takes).
bool Readable(int fd, int milliseconds) {
  pollfd watched{fd, POLLIN, 0};
  const int ready = ::poll(&watched, 1, milliseconds);
  if (ready < 0) return errno != EINTR && errno != EAGAIN;  // a broken descriptor: let the reader see it
  return ready > 0;
}

}  // namespace

HostServingWait::~HostServingWait() {
  if (quitMet_) PostHostQuit(exitCode_);
}

bool HostServingWait::turn(int fd, std::int32_t longestMilliseconds) {
  // Once the quit request is met, the queue is left alone: the host is on its way out, and a
  // host that keeps answering "quit" must not make this loop spin.
  if (!serveHost_ || quitMet_) return Readable(fd, longestMilliseconds);
  std::int32_t exitCode = 0;
  const PumpResult served = PumpHostOnce(exitCode);
  if (served == PumpResult::Quit) quitMet_ = true, exitCode_ = exitCode;
  const std::int32_t step = longestMilliseconds < 0 ? kHostStepMilliseconds : std::min(kHostStepMilliseconds, longestMilliseconds);
  return Readable(fd, served == PumpResult::Empty ? step : 0);
}

}  // namespace mervant::platform
