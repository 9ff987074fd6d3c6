// What the benchmark programs share. Names are ROUTINE/case/implementation: "c" is the exported C
// entry point of libmervant.so (what a caller pays: the PLT, the entry's copies, the thread-local
// state), "cpp" the C++ API of the same library, and every other name a peer. Each iteration
// makes one call for every input of the case; the counter ns_per_call is the CPU time of one
// call, and every benchmark repeats so that the tables can show the minimum and the median.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bench {

inline double Minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

template <typename Input, typename Call>
void Register(const std::string& routine, const std::string& inputCase, const std::string& implementation,
              std::vector<Input> inputs, Call call) {
  benchmark::RegisterBenchmark((routine + "/" + inputCase + "/" + implementation).c_str(),
                               [inputs = std::move(inputs), call](benchmark::State& state) mutable {
                                 for (auto _ : state) {
                                   for (const Input& input : inputs) {
                                     auto result = call(input);
                                     benchmark::DoNotOptimize(result);
                                   }
                                 }
                                 state.counters["ns_per_call"] = benchmark::Counter(
                                     static_cast<double>(inputs.size()) * 1e-9,
                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
                               })
      ->ComputeStatistics("min", &Minimum);
}

// libc's memcpy, as a call: for a length the compiler can bound (a length byte + 1) it would
// otherwise expand the copy inline, as `rep movsq`, which is not what a copy floor should measure.
inline void LibcCopy(void* dst, const void* src, std::size_t n) {
  benchmark::DoNotOptimize(n);  // the length is now unknown to the compiler
  std::memcpy(dst, src, n);
}

// A length-prefixed text as a C caller holds it: the length byte, then the characters.
struct Text {
  std::array<unsigned char, 256> bytes{};

  Text() = default;
  explicit Text(std::string_view s) {
    const std::size_t n = std::min<std::size_t>(s.size(), 255);
    bytes[0] = static_cast<unsigned char>(n);
    std::memcpy(bytes.data() + 1, s.data(), n);
  }
  std::size_t length() const { return bytes[0]; }
  std::string_view view() const { return {reinterpret_cast<const char*>(bytes.data() + 1), length()}; }
};

// The runs are pinned to one core, so that the scheduler does not move them between cores with
// different caches and clocks; and they run in the C locale whatever the environment says, so that
// the peers that read a locale do the same work on every machine.
inline void PinToOneCore() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) == 1) return;
  const int here = sched_getcpu();
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(here, &one);
  if (here < 0 || sched_setaffinity(0, sizeof one, &one) != 0) std::fprintf(stderr, "bench: could not pin to one core\n");
}

inline int Main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  PinToOneCore();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

#define MERVANT_BENCH_MAIN() \
  int main(int argc, char** argv) { return bench::Main(argc, argv); }
