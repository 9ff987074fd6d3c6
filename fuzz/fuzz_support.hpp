// What every fuzz target shares: reading the fuzzer's bytes, a caller's string buffer with guard
// bytes, and a check that stops the run with a message when a promise is broken.
#pragma once

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "mervant/mervant.hpp"

// Ends the run as a finding: libFuzzer keeps the input that got here.
#define FUZZ_CHECK(condition)                                                                  \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition);     \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)

namespace fuzz {

// Takes the fuzzer's bytes from the front; an exhausted input gives zeros and empty texts.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
  std::uint32_t dword() { return static_cast<std::uint32_t>(word()) | static_cast<std::uint32_t>(word()) << 16; }
  // The rest of the input as a text, cut to 255 characters.
  mervant::ShortString rest() {
    const mervant::ShortString s = mervant::ShortString::fromChars(data_, size_);
    data_ += size_;
    size_ = 0;
    return s;
  }
  // A text whose length is the next byte (less when the input ends first).
  mervant::ShortString text() {
    std::size_t n = byte();
    if (n > size_) n = size_;
    const mervant::ShortString s = mervant::ShortString::fromChars(data_, n);
    data_ += n;
    size_ -= n;
    return s;
  }
  std::size_t left() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// A caller's buffer of capacity + 1 bytes followed by guard bytes that nothing may touch: they are
// poisoned for AddressSanitizer, and checked again when the buffer goes away.
class GuardedBuffer {
 public:
  static constexpr std::size_t kGuard = 16;
  static constexpr unsigned char kGuardByte = 0xA5;

  explicit GuardedBuffer(std::uint8_t capacity) : capacity_(capacity) {
    std::memset(bytes_, kGuardByte, sizeof bytes_);
    ASAN_POISON_MEMORY_REGION(bytes_ + capacity_ + 1, kGuard);
  }
  ~GuardedBuffer() {
    ASAN_UNPOISON_MEMORY_REGION(bytes_ + capacity_ + 1, kGuard);
    for (std::size_t i = capacity_ + 1u; i < capacity_ + 1u + kGuard; ++i) FUZZ_CHECK(bytes_[i] == kGuardByte);
  }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  unsigned char* bytes() { return bytes_; }
  std::uint8_t capacity() const { return capacity_; }
  mervant::StringVar var() { return mervant::StringVar(bytes_, capacity_); }
  // The caller's text as the routines must read it: a length byte above the capacity counts as the
  // capacity.
  std::string_view text() const {
    return {reinterpret_cast<const char*>(bytes_ + 1), bytes_[0] > capacity_ ? capacity_ : bytes_[0]};
  }

 private:
  std::uint8_t capacity_;
  alignas(8) unsigned char bytes_[256 + kGuard];
};

inline bool IsBlank(unsigned char c) { return c == ' '; }
inline bool IsWhiteSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

// `part` is `whole` with some characters of the set `removable` taken out, the others in order.
template <typename Removable>
bool IsWithoutSome(std::string_view part, std::string_view whole, Removable removable) {
  std::size_t i = 0;
  for (const char c : whole) {
    if (i < part.size() && part[i] == c) {
      ++i;
    } else if (!removable(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return i == part.size();
}

}  // namespace fuzz
