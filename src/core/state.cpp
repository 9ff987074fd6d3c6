// The library's state: the conversion stop position of each thread and the separator that the
// start-up step sets.
#include "core/state.hpp"

namespace mervant {
namespace {

// initial-exec: the number conversions read and write this on every call, and the general
// dynamic model would cost a __tls_get_addr call each time. glibc keeps static TLS room for
// libraries loaded with dlopen, and two bytes fit easily.
thread_local std::uint16_t lastValError __attribute__((tls_model("initial-exec"))) = 0;

// Written once by the start-up step before any routine can be called, read-only afterwards.
unsigned char timeSeparator = 0;

}  // namespace

std::uint16_t LastValError() noexcept { return lastValError; }
void SetLastValError(std::uint16_t position) noexcept { lastValError = position; }
unsigned char TimeSep() noexcept { return timeSeparator; }
void SetTimeSep(unsigned char separator) noexcept { timeSeparator = separator; }

}  // namespace mervant
