// Heap-stored strings: each text in a block of exactly length + 1 bytes, laid out as a
// ShortString, so that a host can read it through its reference.
//
// The heap keeps a registry of the blocks it handed out. A reference it does not find there was
// never handed out or has been released: it is refused with the invalid-pointer error before any
// memory behind it is touched. Released blocks of the library's own memory are held back for a
// while before their memory is given back, so that the next blocks stored never reuse a
// just-released address and a stale reference stays recognisable. A 16-bit host's released block
// goes back to its global memory at once: the library cannot see a host end, and a block held
// back past that end would later be freed in the memory of the next host with the same members.
#include "strings/heap.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>

#include "mervant/frame.hpp"

namespace mervant {
namespace {

using heap::HostKey;
using heap::HostMemory;

struct Block {
  std::uint16_t size;        // length + 1
  std::uint32_t farAddress;  // 0: in the library's own memory
  HostKey host;              // the 16-bit host whose global memory holds it
};

// The last kHeldBackBlocks released blocks of the library's own memory, oldest first out.
class HeldBack {
  using Address = unsigned char*;

 public:
  // Holds `address`; returns the oldest one when it had to make room for it.
  std::optional<Address> hold(Address address) noexcept {
    std::optional<Address> evicted;
    if (count_ == heap::kHeldBackBlocks) {
      evicted = slots_[first_];
      first_ = (first_ + 1) % heap::kHeldBackBlocks;
      --count_;
    }
    slots_[(first_ + count_) % heap::kHeldBackBlocks] = address;
    ++count_;
    return evicted;
  }
  // Everything held, to be given back at once (when memory runs out).
  template <class Give>
  void drain(Give&& give) noexcept {
    for (; count_ > 0; --count_, first_ = (first_ + 1) % heap::kHeldBackBlocks) give(slots_[first_]);
  }

 private:
  std::array<Address, heap::kHeldBackBlocks> slots_{};
  std::size_t first_ = 0, count_ = 0;
};

struct Registry {
  std::mutex lock;
  // Every stored block by its reference: the block's address in the library's own memory, or for
  // a host's block a token that no address of ours can Equal (odd, never reused).
  std::unordered_map<StringRef, Block> blocks;
  // A host's blocks by host and far address.
  std::map<std::pair<HostKey, std::uint32_t>, StringRef> byFarAddress;
  HeldBack heldOwn;
  std::uintptr_t lastToken = 1;
  std::size_t bytesInUse = 0;
};

Registry& TheRegistry() {
  static Registry instance;
  return instance;
}

thread_local HostMemory* currentHost = nullptr;

// What fromFar gives for a far address the heap never handed to this host: never registered,
// never read.
const unsigned char foreignReference = 0;

// Gives back everything held back of the library's own memory, when it has run out.
void DrainHeldBack() noexcept {
  Registry& r = TheRegistry();
  const std::lock_guard guard(r.lock);
  r.heldOwn.drain([](unsigned char* p) { std::free(p); });
}

// Memory for a new block: the host's global memory (far address and where it maps), or ours.
std::pair<unsigned char*, std::uint32_t> ObtainMemory(std::size_t size) {
  if (currentHost != nullptr) {
    const std::uint32_t far = currentHost->allocate(static_cast<std::uint32_t>(size));
    if (far == 0) throw OutOfMemory();
    unsigned char* memory = currentHost->map(far, static_cast<std::uint16_t>(size));
    if (memory == nullptr) {
      currentHost->release(far);
      throw OutOfMemory();
    }
    return {memory, far};
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) DrainHeldBack();
    if (auto* memory = static_cast<unsigned char*>(std::malloc(size))) return {memory, 0};
  }
  throw OutOfMemory();
}

void GiveBack(unsigned char* memory, std::uint32_t far) noexcept {
  if (far != 0) {
    currentHost->release(far);
  } else {
    std::free(memory);
  }
}

// A host hands out a far address only when nothing of its own is there: a block the heap still
// has registered under it was left by an earlier host with the same members that has ended. It is
// forgotten, so that no stale reference reaches the new block.
void ForgetStale(Registry& r, HostKey host, std::uint32_t far) noexcept {
  if (const auto stale = r.byFarAddress.find(std::pair{host, far}); stale != r.byFarAddress.end()) {
    if (const auto block = r.blocks.find(stale->second); block != r.blocks.end()) {
      r.bytesInUse -= block->second.size;
      r.blocks.erase(block);
    }
    r.byFarAddress.erase(stale);
  }
}

StringRef AllocateBlock(const ShortString& text) {
  const std::size_t size = text.length() + 1u;
  const auto [memory, far] = ObtainMemory(size);
  std::memcpy(memory, text.data(), size);
  const Block block{static_cast<std::uint16_t>(size), far, currentHost ? currentHost->key() : HostKey{}};

  Registry& r = TheRegistry();
  try {
    const std::lock_guard guard(r.lock);
    StringRef ref = memory;
    if (far != 0) {
      ForgetStale(r, block.host, far);
      r.lastToken += 2;
      ref = reinterpret_cast<StringRef>(r.lastToken);
    }
    r.blocks.emplace(ref, block);
    if (far != 0) {
      try {
        r.byFarAddress.emplace(std::pair{block.host, far}, ref);
      } catch (const std::bad_alloc&) {
        r.blocks.erase(ref);
        throw;
      }
    }
    r.bytesInUse += size;
    return ref;
  } catch (const std::bad_alloc&) {
    GiveBack(memory, far);
    throw OutOfMemory();
  }
}

// The registered block of `ref` if the caller may use it: its own memory's blocks outside a host
// scope, the host's own blocks inside one.
const Block* FindBlock(Registry& r, StringRef ref) noexcept {
  const auto found = r.blocks.find(ref);
  if (found == r.blocks.end()) return nullptr;
  const Block& block = found->second;
  const bool hostBlock = block.farAddress != 0;
  if (hostBlock != (currentHost != nullptr)) return nullptr;
  if (hostBlock && block.host != currentHost->key()) return nullptr;
  return &block;
}

// Takes the block out of the registry: a host's block goes back to the host, our own is held
// back; refuses a reference it does not know without touching it.
void ReleaseBlock(StringRef ref) {
  Registry& r = TheRegistry();
  std::optional<unsigned char*> evictedOwn;
  std::uint32_t hostBlock = 0;
  {
    const std::lock_guard guard(r.lock);
    const Block* found = FindBlock(r, ref);
    if (found == nullptr) throw InvalidPointer();
    const Block block = *found;
    r.blocks.erase(ref);
    r.bytesInUse -= block.size;
    if (block.farAddress != 0) {
      r.byFarAddress.erase(std::pair{block.host, block.farAddress});
      hostBlock = block.farAddress;
    } else {
      evictedOwn = r.heldOwn.hold(const_cast<unsigned char*>(ref));
    }
  }
  if (hostBlock != 0) currentHost->release(hostBlock);
  if (evictedOwn) std::free(*evictedOwn);
}

}  // namespace

StringRef STORESTR(const ShortString& text) {
  if (text.empty()) return nullptr;
  return AllocateBlock(text);
}

StringRef REMSTR(StringRef* ref) {
  if (ref == nullptr) return nullptr;
  if (*ref != nullptr) {
    ReleaseBlock(*ref);
    *ref = nullptr;
  }
  return nullptr;
}

StringRef CHANGESTR(StringRef* ref, const ShortString& text) {
  // The copy comes first: the text may be read from the very block that is released next.
  const ShortString copy = text;
  if (ref == nullptr) return nullptr;
  REMSTR(ref);
  *ref = STORESTR(copy);
  return *ref;
}

// The stored text, read no further than the block the heap recorded, whatever its length byte
// says now; a host's block is read through the host's own memory.
ShortString GETSTR(StringRef ref) {
  if (ref == nullptr) return ShortString();
  Registry& r = TheRegistry();
  const std::lock_guard guard(r.lock);
  const Block* block = FindBlock(r, ref);
  if (block == nullptr) throw InvalidPointer();
  const unsigned char* bytes = block->farAddress != 0 ? currentHost->map(block->farAddress, block->size) : ref;
  if (bytes == nullptr) throw InvalidPointer();
  const std::uint8_t length = std::min<std::uint8_t>(bytes[0], static_cast<std::uint8_t>(block->size - 1));
  return ShortString::fromChars(bytes + 1, length);
}

namespace heap {

ScopedHostMemory::ScopedHostMemory(HostMemory& memory) noexcept : previous_(currentHost) { currentHost = &memory; }
ScopedHostMemory::~ScopedHostMemory() { currentHost = previous_; }

StringRef FromFar(std::uint32_t farAddress) noexcept {
  if (farAddress == 0) return nullptr;
  if (currentHost == nullptr) return &foreignReference;
  Registry& r = TheRegistry();
  const std::lock_guard guard(r.lock);
  const auto found = r.byFarAddress.find(std::pair{currentHost->key(), farAddress});
  return found == r.byFarAddress.end() ? &foreignReference : found->second;
}

std::uint32_t ToFar(StringRef ref) noexcept {
  if (ref == nullptr) return 0;
  Registry& r = TheRegistry();
  const std::lock_guard guard(r.lock);
  const Block* block = FindBlock(r, ref);
  return block == nullptr ? 0 : block->farAddress;
}

std::size_t BytesInUse() noexcept {
  Registry& r = TheRegistry();
  const std::lock_guard guard(r.lock);
  return r.bytesInUse;
}

}  // namespace heap
}  // namespace mervant
