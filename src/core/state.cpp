// The library's state: the conversion stop position of each thread, and the separator that the
// start-up step sets.
#include "core/state.hpp"

namespace mervant {

constinit thread_local std::uint16_t detail::lastValError __attribute__((tls_model("initial-exec"))) = 0;

namespace {

// Written once by the start-up step before any routine can be called, read-only afterwards.
unsigned char timeSeparator = 0;

}  // namespace

std::uint16_t LastValError() noexcept { return detail::lastValError; }
unsigned char TimeSep() noexcept { return timeSeparator; }
void SetTimeSep(unsigned char separator) noexcept { timeSeparator = separator; }

}  // namespace mervant
