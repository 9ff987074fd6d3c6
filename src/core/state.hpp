// The library's shared state: the conversion stop position of each thread and the time separator
// that the start-up step sets.
#pragma once

#include <cstdint>

#include "mervant/frame.hpp"

namespace mervant {

namespace detail {
// initial-exec: the number conversions read and write this on every call, and the general
// dynamic model would cost a __tls_get_addr call each time. glibc keeps static TLS room for
// libraries loaded with dlopen, and two bytes fit easily. Hidden, like everything internal.
extern constinit thread_local std::uint16_t lastValError __attribute__((tls_model("initial-exec")));
}  // namespace detail

// Inline, so that a conversion stores its stop position without a call.
inline void SetLastValError(std::uint16_t position) noexcept { detail::lastValError = position; }

// Set once by the start-up step; "." from then on.
unsigned char TimeSep() noexcept;
void SetTimeSep(unsigned char separator) noexcept;

}  // namespace mervant
