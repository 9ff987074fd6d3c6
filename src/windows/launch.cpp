// Program launch and pacing: WAITEXEC starts a program and waits for the end of all its copies,
// DELAY waits for a time; both keep serving the host's queue on the caller's thread meanwhile.
// Neither holds the window lock while it waits, so a window routine called from the host's pump,
// or on another thread, goes ahead.
#include <algorithm>
#include <cstdint>

#include "mervant/windows.hpp"
#include "platform/system/host.hpp"
#include "platform/system/host_wait.hpp"
#include "platform/system/processes.hpp"
#include "platform/system/tick.hpp"

namespace mervant {
// The show mode has no equivalent for a Linux program and is ignored.
std::int16_t WAITEXEC(const char* commandLine, std::uint16_t /*showMode*/) {
  platform::StartedProgram program;
  if (const std::uint16_t reason = program.start(commandLine)) {
    ERRORWINDOW(ShortString("Programm konnte nicht gestartet werden"), ShortString());
    return static_cast<std::int16_t>(reason);
  }
  // A quit request is kept, not dispatched, and posted again once the wait is over, so that the
  // host's own loop still receives it; the last one's exit code counts.
  bool quitRequested = false;
  std::int32_t quitCode = 0;
  for (;;) {
    std::int32_t exitCode = 0;
    const platform::PumpResult served = platform::PumpHostOnce(exitCode);
    if (served == platform::PumpResult::Quit) {
      quitRequested = true;
      quitCode = exitCode;
    }
    // The copies are asked only when the queue is empty: messages are served first.
    if (served == platform::PumpResult::Empty && !program.stillRunning(platform::kHostStepMilliseconds)) break;
  }
  if (quitRequested) platform::PostHostQuit(quitCode);
  return 0;
}

void DELAY(std::int32_t milliseconds) {
  const std::uint32_t start = platform::TickCount();
  for (;;) {
    // Modulo 2^32: the tick count wrapping round during the wait does no harm. Compared unsigned,
    // so that even the longest wait (2^31 - 1) ends instead of seeing the count go negative.
    const std::uint32_t elapsed = platform::TickCount() - start;
    // The count moves in whole milliseconds and the start fell somewhere inside one of them: the
    // whole time has surely passed only once one tick more than asked has.
    if (milliseconds <= 0 || elapsed > static_cast<std::uint32_t>(milliseconds)) return;
    // A quit request is taken like any other message and so used up: it is not posted again.
    std::int32_t exitCode = 0;
    if (platform::PumpHostOnce(exitCode) == platform::PumpResult::Empty) {
      const std::int64_t remaining = static_cast<std::int64_t>(milliseconds) + 1 - elapsed;
      platform::SleepMilliseconds(static_cast<std::int32_t>(std::min<std::int64_t>(remaining, platform::kHostStepMilliseconds)));
    }
  }
}

}  // namespace mervant
