// Heap-stored strings: each text in a block of exactly length + 1 bytes, laid out as a
// ShortString, so that a host can read it through its reference.
//
// The heap keeps a registry of the blocks it handed out. A reference it does not find there was
// never handed out or has been released: it is refused with the invalid-pointer error before any
// memory behind it is touched.
#include "strings/heap.hpp"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

#include "mervant/frame.hpp"

namespace mervant {
namespace {

struct Block {
  std::uint32_t farAddress;  // 0: in the library's own memory
  MvHost16 host;             // the 16-bit host whose global memory holds it
  std::size_t size;
};

struct Registry {
  std::mutex lock;
  std::unordered_map<StringRef, Block> blocks;
  std::unordered_map<std::uint32_t, StringRef> byFarAddress;
  std::size_t bytesInUse = 0;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

thread_local const MvHost16* currentHost = nullptr;

// What fromFar gives for a far address the heap never handed out: never registered, never read.
const unsigned char foreignReference = 0;

StringRef allocateBlock(const ShortString& text) {
  const std::size_t size = text.length() + 1u;
  Block block{0, {}, size};
  unsigned char* memory = nullptr;
  if (currentHost != nullptr) {
    block.host = *currentHost;
    block.farAddress = block.host.global_alloc ? block.host.global_alloc(block.host.context, static_cast<std::uint32_t>(size)) : 0;
    if (block.farAddress == 0) throw OutOfMemory();
    memory = block.host.map(block.host.context, block.farAddress, static_cast<std::uint16_t>(size));
    if (memory == nullptr) {
      if (block.host.global_free) block.host.global_free(block.host.context, block.farAddress);
      throw OutOfMemory();
    }
  } else {
    memory = static_cast<unsigned char*>(std::malloc(size));
    if (memory == nullptr) throw OutOfMemory();
  }
  std::memcpy(memory, text.data(), size);

  Registry& r = registry();
  try {
    const std::lock_guard guard(r.lock);
    r.blocks.emplace(memory, block);
    if (block.farAddress != 0) r.byFarAddress.emplace(block.farAddress, memory);
    r.bytesInUse += size;
  } catch (const std::bad_alloc&) {
    if (block.farAddress != 0) {
      if (block.host.global_free) block.host.global_free(block.host.context, block.farAddress);
    } else {
      std::free(memory);
    }
    throw OutOfMemory();
  }
  return memory;
}

// Takes the block out of the registry and gives its memory back; refuses a reference it does not
// know without touching it.
void releaseBlock(StringRef ref) {
  Registry& r = registry();
  Block block;
  {
    const std::lock_guard guard(r.lock);
    const auto found = r.blocks.find(ref);
    if (found == r.blocks.end()) throw InvalidPointer();
    block = found->second;
    r.blocks.erase(found);
    if (block.farAddress != 0) r.byFarAddress.erase(block.farAddress);
    r.bytesInUse -= block.size;
  }
  if (block.farAddress != 0) {
    if (block.host.global_free) block.host.global_free(block.host.context, block.farAddress);
  } else {
    std::free(const_cast<unsigned char*>(ref));
  }
}

}  // namespace

StringRef STORESTR(const ShortString& text) {
  if (text.empty()) return nullptr;
  return allocateBlock(text);
}

StringRef REMSTR(StringRef* ref) {
  if (ref == nullptr) return nullptr;
  if (*ref != nullptr) {
    releaseBlock(*ref);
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

ShortString GETSTR(StringRef ref) {
  if (ref == nullptr) return ShortString();
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  if (r.blocks.find(ref) == r.blocks.end()) throw InvalidPointer();
  return ShortString::fromBytes(ref);
}

namespace heap {

HostScope::HostScope(const MvHost16& host) noexcept : previous_(currentHost) { currentHost = &host; }
HostScope::~HostScope() { currentHost = previous_; }

StringRef fromFar(std::uint32_t farAddress) noexcept {
  if (farAddress == 0) return nullptr;
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  const auto found = r.byFarAddress.find(farAddress);
  return found == r.byFarAddress.end() ? &foreignReference : found->second;
}

std::uint32_t toFar(StringRef ref) noexcept {
  if (ref == nullptr) return 0;
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  const auto found = r.blocks.find(ref);
  return found == r.blocks.end() ? 0 : found->second.farAddress;
}

std::size_t bytesInUse() noexcept {
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  return r.bytesInUse;
}

}  // namespace heap
}  // namespace mervant
