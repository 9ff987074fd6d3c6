// The library's heap of stored texts, as the 16-bit frame and the tests see it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mervant/mervant.h"
#include "mervant/strings.hpp"

namespace mervant::heap {

// While one is alive on a thread, the blocks that thread stores come from the 16-bit host's
// global memory, so that the host can read them at their far address.
class HostScope {
 public:
  explicit HostScope(const MvHost16& host) noexcept;
  ~HostScope();
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;

 private:
  const MvHost16* previous_;
};

// The reference for a far address a 16-bit host holds: null for 0, the block for a far address the
// heap handed out, and otherwise a reference that the heap recognises as foreign.
StringRef fromFar(std::uint32_t farAddress) noexcept;
// The far address of a block handed to a 16-bit host; 0 for the null reference and for blocks
// that live in the library's own memory.
std::uint32_t toFar(StringRef ref) noexcept;

// Bytes held by stored blocks (length + 1 each), over all callers.
std::size_t bytesInUse() noexcept;

}  // namespace mervant::heap
