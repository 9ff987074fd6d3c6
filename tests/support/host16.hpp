// A 16-bit host for the tests: a few 64 KiB segments of memory at far addresses SEG:OFF, a stack to
// push arguments on as the host's compiler does, and global memory for the library's heap.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "mervant/mervant.h"

namespace mervant::testing {

class Host16 {
 public:
  static constexpr std::uint16_t kDataSegment = 0x1000;    // the host's variables
  static constexpr std::uint16_t kGlobalSegment = 0x2000;  // global memory for the heap

  Host16() {
    segments_[kDataSegment].assign(65536, 0xCC);
    segments_[kGlobalSegment].assign(65536, 0xCC);
    api_.size = sizeof api_;
    api_.context = this;
    api_.map = &Host16::map;
    api_.global_alloc = &Host16::globalAlloc;
    api_.global_free = &Host16::globalFree;
  }

  const MvHost16* api() const { return &api_; }
  // The end of the program the library calls after its failure box, and the size the host
  // declares (one that ends before end_program is a host of an older library).
  void setEndProgram(void (*end)(void* context, int exitCode)) { api_.end_program = end; }
  void setSize(std::uint32_t size) { api_.size = size; }

  static std::uint32_t far(std::uint16_t segment, std::uint16_t offset) {
    return (static_cast<std::uint32_t>(segment) << 16) | offset;
  }
  unsigned char* at(std::uint32_t farAddress) { return map(this, farAddress, 1); }

  // Puts bytes into the data segment and returns their far address.
  std::uint32_t place(const void* bytes, std::size_t size) {
    const std::uint32_t address = far(kDataSegment, next_);
    std::memcpy(at(address), bytes, size);
    next_ = static_cast<std::uint16_t>(next_ + size + 16);
    return address;
  }
  std::uint32_t placeText(std::string_view text) {
    unsigned char bytes[256];
    bytes[0] = static_cast<unsigned char>(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
    return place(bytes, text.size() + 1);
  }
  std::uint32_t reserve(std::size_t size) {
    std::vector<unsigned char> zeros(size, 0);
    return place(zeros.data(), size);
  }

  // The frame a host builds: push() in declared order, then stack() points at the last push.
  void push16(std::uint16_t v) { pushed_.push_back(v); }
  void push32(std::uint32_t v) { push16(static_cast<std::uint16_t>(v >> 16)), push16(static_cast<std::uint16_t>(v)); }
  void pushReal48(const std::uint8_t* bytes) {
    for (int word = 2; word >= 0; --word) push16(static_cast<std::uint16_t>(bytes[2 * word] | (bytes[2 * word + 1] << 8)));
  }
  const unsigned char* stack() {
    frame_.clear();
    for (auto it = pushed_.rbegin(); it != pushed_.rend(); ++it) {
      frame_.push_back(static_cast<unsigned char>(*it));
      frame_.push_back(static_cast<unsigned char>(*it >> 8));
    }
    return frame_.data();
  }
  std::size_t stackBytes() const { return pushed_.size() * 2; }
  void clearStack() { pushed_.clear(); }

  std::set<std::uint32_t> liveGlobals() const { return live_; }
  // Global memory the host takes for itself, not through the library.
  std::uint32_t allocateOwn(std::uint32_t size) { return globalAlloc(this, size); }
  void exhaustGlobalMemory() { exhausted_ = true; }

 private:
  static unsigned char* map(void* context, std::uint32_t farAddress, std::uint16_t length) {
    auto* self = static_cast<Host16*>(context);
    const auto segment = self->segments_.find(static_cast<std::uint16_t>(farAddress >> 16));
    const std::uint32_t offset = farAddress & 0xFFFF;
    if (segment == self->segments_.end() || offset + length > 65536) return nullptr;
    return segment->second.data() + offset;
  }
  static std::uint32_t globalAlloc(void* context, std::uint32_t size) {
    auto* self = static_cast<Host16*>(context);
    if (self->exhausted_ || self->globalNext_ + size > 65536) return 0;
    const std::uint32_t address = far(kGlobalSegment, static_cast<std::uint16_t>(self->globalNext_));
    self->globalNext_ += size;
    self->live_.insert(address);
    return address;
  }
  static void globalFree(void* context, std::uint32_t farAddress) { static_cast<Host16*>(context)->live_.erase(farAddress); }

  MvHost16 api_{};
  std::map<std::uint16_t, std::vector<unsigned char>> segments_;
  std::uint16_t next_ = 0x100;
  std::uint32_t globalNext_ = 0x10;
  std::set<std::uint32_t> live_;
  bool exhausted_ = false;
  std::vector<std::uint16_t> pushed_;
  std::vector<unsigned char> frame_;
};

}  // namespace mervant::testing
