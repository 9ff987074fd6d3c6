// Registers the benchmarks of a routine and its peers under names the ratio table understands:
// ROUTINE/case/implementation, "mervant" for the library's own. Each iteration makes one call for
// every input of the case, so the routine and its peers do the same work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bench {

template <typename Input, typename Call>
void Register(const std::string& routine, const std::string& inputCase, const std::string& implementation,
              std::vector<Input> inputs, Call call) {
  benchmark::RegisterBenchmark((routine + "/" + inputCase + "/" + implementation).c_str(),
                               [inputs = std::move(inputs), call](benchmark::State& state) {
                                 for (auto _ : state) {
                                   for (const Input& input : inputs) {
                                     auto result = call(input);
                                     benchmark::DoNotOptimize(result);
                                   }
                                 }
                                 // One item a call: the table shows the time of one call.
                                 state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(inputs.size()));
                               });
}

}  // namespace bench
