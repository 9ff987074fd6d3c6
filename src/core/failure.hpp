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
// when none can show it) and ends the process with exit status 1. `address` is the entry that failed.
[[noreturn]] void HandleUncaughtFailure(const std::exception& failure, const void* address) noexcept;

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
