// The library's heap of stored texts, as the 16-bit frame and the tests see it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "mervant/strings.hpp"

namespace mervant::heap {

// Tells one 16-bit host from another: equal for every call of the same host.
using HostKey = std::array<std::uintptr_t, 4>;

// A 16-bit host's global memory, where the blocks it stores live so that it can read them at
// their far address.
class HostMemory {
 public:
  virtual HostKey key() const noexcept = 0;
  // A far address of `size` bytes, 0 when none is left.
  virtual std::uint32_t allocate(std::uint32_t size) noexcept = 0;
  virtual void release(std::uint32_t farAddress) noexcept = 0;
  // The bytes at a far address, nullptr when they are not the host's.
  virtual unsigned char* map(std::uint32_t farAddress, std::uint16_t length) noexcept = 0;

 protected:
  ~HostMemory() = default;
};

// While one is alive on a thread, the texts that thread stores, reads and releases are the
// host's own: its blocks come from its global memory and no other caller's blocks are visible.
class ScopedHostMemory {
 public:
  explicit ScopedHostMemory(HostMemory& memory) noexcept;
  ~ScopedHostMemory();
  ScopedHostMemory(const ScopedHostMemory&) = delete;
  ScopedHostMemory& operator=(const ScopedHostMemory&) = delete;

 private:
  HostMemory* previous_;
};

// The reference for a far address the host of the current scope holds: null for 0, its block for
// a far address the heap handed to it, and otherwise a reference the heap refuses as foreign.
StringRef FromFar(std::uint32_t farAddress) noexcept;
// The far address of a block handed to the host of the current scope; 0 for the null reference.
std::uint32_t ToFar(StringRef ref) noexcept;

// Bytes held by stored blocks (length + 1 each), over all callers.
std::size_t BytesInUse() noexcept;

// How many released blocks of the library's own memory are held back before their memory is given
// back: a reference released no longer ago than that is always refused. A 16-bit host's released
// block goes back to its global memory at once.
inline constexpr std::size_t kHeldBackBlocks = 64;

}  // namespace mervant::heap
