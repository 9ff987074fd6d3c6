// The CPU time the calling thread has used, for the tests that a wait sleeps.
#pragma once

#include <sys/resource.h>

namespace mervant::testing {

inline double ThreadCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace mervant::testing
