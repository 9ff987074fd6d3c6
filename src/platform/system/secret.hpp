// Memory that held a secret (a typed password) is wiped before it is given back, so that no copy
// outlives its use in freed memory or a reused stack frame.
#pragma once

#include <string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace mervant::platform {

// Overwrites the bytes with zeros; the compiler may not drop it as a dead store.
inline void WipeMemory(void* bytes, std::size_t size) noexcept {
  if (size > 0) ::explicit_bzero(bytes, size);
}

// Zeros the spare capacity of a string beyond its text, where removed text stays behind.
template <class String>
void WipeSpareCapacity(String& text) noexcept {
  const std::size_t size = text.size();
  text.resize(text.capacity());  // the new characters are zeros; no allocation
  text.resize(size);
}

// Wipes a string's whole buffer and empties it.
template <class String>
void WipeString(String& text) noexcept {
  text.resize(text.capacity());
  WipeMemory(text.data(), text.size());
  text.clear();
}

// An allocator that wipes each block before it gives it back: for the buffers a secret passes
// through.
template <class T>
struct WipingAllocator {
  using value_type = T;
  WipingAllocator() noexcept = default;
  template <class U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, std::size_t n) noexcept {
    WipeMemory(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  friend bool operator==(const WipingAllocator&, const WipingAllocator<U>&) noexcept {
    return true;
  }
};

// A text of at most 255 characters that wipes itself when it ends.
class SecretText {
 public:
  static constexpr std::size_t kCapacity = 255;

  SecretText() = default;
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { clear(); }

  // False, and nothing added, when the text is full.
  bool push(char c) noexcept {
    if (length_ == kCapacity) return false;
    bytes_[length_++] = c;
    return true;
  }
  void pop() noexcept {
    if (length_ > 0) bytes_[--length_] = 0;
  }
  void clear() noexcept {
    WipeMemory(bytes_.data(), bytes_.size());
    length_ = 0;
  }
  std::string_view view() const noexcept { return {bytes_.data(), length_}; }
  std::size_t size() const noexcept { return length_; }
  bool empty() const noexcept { return length_ == 0; }

 private:
  std::array<char, kCapacity> bytes_{};
  std::size_t length_ = 0;
};

}  // namespace mervant::platform
