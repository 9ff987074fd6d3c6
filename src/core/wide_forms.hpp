// The routines that come in two forms: the x86-64 baseline's, and one for processors with AVX2
// that moves 32 bytes a step, built for AVX2 in a function of its own. Which one runs is chosen on
// every call by one flag, set when the library is loaded.
#pragma once

#include <atomic>

namespace mervant {

// Set by the start-up step where the processor has AVX2 (the tests set it either way, to check
// both forms). Until then, and on other processors, the baseline's forms run.
extern std::atomic<bool> wideForms;

namespace detail {
// Wide(a...), built for AVX2 with all that it takes into itself (the entry points run their wide
// form's whole entry body through this).
template <auto Wide, class... A>
[[gnu::target("avx2"), gnu::noinline]] auto RunWide(A... a) noexcept {
  return Wide(a...);
}
}  // namespace detail

// Baseline(a...), or Wide(a...) built for AVX2 where wideForms says so.
template <auto Baseline, auto Wide, class... A>
[[gnu::always_inline]] inline auto ByProcessor(A... a) noexcept {
  if (wideForms.load(std::memory_order_relaxed)) return detail::RunWide<Wide>(a...);
  return Baseline(a...);
}

}  // namespace mervant
