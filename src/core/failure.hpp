// What happens to a failure that escapes a routine at the C interface or the 16-bit frame.
#pragma once

#include <exception>
#include <string>

#include "mervant/frame.hpp"

namespace mervant {

// The text of the "Anwendungsfehler" box for a failure that escaped a routine:
// "Exception %s in\nModul %s bei %p.\n%s%s\n".
std::string ApplicationErrorText(const char* className, const char* moduleFileName, const void* address,
                                 const char* message);

// Shows the "Anwendungsfehler" box for `failure` through the toolkit in use (on standard error
// when none can show it) and ends the process with exit status 1. `address` is the entry that failed.
[[noreturn]] void HandleUncaughtFailure(const std::exception& failure, const void* address) noexcept;

}  // namespace mervant
