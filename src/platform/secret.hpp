// Memory that held a secret (a typed password) is wiped before it is given back, so that no copy
// outlives its use in freed memory or a reused stack frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mervant::platform {

// Overwrites the bytes with zeros; the compiler may not drop it as a dead store.
void WipeMemory(void* bytes, std::size_t size) noexcept;

// Wipes a string's whole buffer, its spare capacity included, and empties it.
void WipeString(std::string& text) noexcept;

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
