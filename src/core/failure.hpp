// What happens to a failure that escapes a routine at the C interface or the 16-bit frame.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "mervant/frame.hpp"

namespace mervant {

// The text of the "Anwendungsfehler" box for a failure that escaped a routine:
// "Exception %s in\nModul %s bei %p.\n%s%s\n".
std::string ApplicationErrorText(const char* className, const char* moduleFileName, const void* address,
                                 const char* message);

// The class name and message of a failure, as the box shows them ("EOutOfMemory" for bad_alloc,
// "Exception" for a failure of no class of ours).
std::pair<const char*, const char*> DescribeFailure(const std::exception& failure) noexcept;

// Shows the "Anwendungsfehler" box for `failure` through the toolkit in use (on standard error
// when none can show it) and ends the program with exit status 1: through the end of the host
// program a ScopedProgramEnd of this thread names, else by ending the process. `address` is the
// entry that failed.
[[noreturn]] void HandleUncaughtFailure(const std::exception& failure, const void* address) noexcept;

// For its lifetime, a failure of this thread ends the program through `end(context, 1)` (when
// `end` is not null) instead of ending the process: a host such as Wine must tell its own
// bookkeeping how the program ended. The previous one comes back after it, for nested calls.
class ScopedProgramEnd {
 public:
  using End = void (*)(void* context, int exitCode);
  ScopedProgramEnd(End end, void* context) noexcept;
  ~ScopedProgramEnd();
  ScopedProgramEnd(const ScopedProgramEnd&) = delete;
  ScopedProgramEnd& operator=(const ScopedProgramEnd&) = delete;

 private:
  friend void HandleUncaughtFailure(const std::exception& failure, const void* address) noexcept;
  End end_;
  void* context_;
  const ScopedProgramEnd* previous_;
};

// What a failure escaping a routine does: the original's way (the box, then the end of the
// process), or the caller's choice of getting the empty result and asking mv_last_failure.
enum class FailureMode { Exit = 0, Return = 1 };
void SetFailureMode(FailureMode mode) noexcept;

// For a failure that escaped the routine at `entry`: in the exit mode HandleUncaughtFailure; in
// the return mode it records the failure for this thread and returns.
void FailCall(const std::exception& failure, const void* entry) noexcept;
// Whether this thread's last call failed; every call starts by forgetting it, so it is inline.
extern constinit thread_local bool lastCallFailed __attribute__((tls_model("initial-exec")));
inline void ClearLastFailure() noexcept { lastCallFailed = false; }
// "EOverflow: Überlauf bei Gleitkomma-Operation" (UTF-8) after a failed call of this thread in the
// return mode; nullptr otherwise.
const char* LastFailure() noexcept;

}  // namespace mervant
