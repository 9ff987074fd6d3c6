// The first n (0-16) bytes of memory as a 128-bit word and back, the first byte lowest, reading
// and writing nothing beyond them: a few overlapping loads or stores of the widest size that fits,
// with no pass through memory, so that nothing waits on stores still on their way there.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/wide_integer.hpp"

namespace mervant {

static_assert(std::endian::native == std::endian::little, "the bytes are laid out first byte lowest");

namespace detail {
template <class Word>
inline Word LoadWord(const unsigned char* at) noexcept {
  Word word;
  __builtin_memcpy(&word, at, sizeof word);
  return word;
}
template <class Word>
inline void StoreWord(unsigned char* at, Word word) noexcept {
  __builtin_memcpy(at, &word, sizeof word);
}
}  // namespace detail

// The n bytes at `at`, zeros above them.
inline Uint128 LoadLowBytes(const unsigned char* at, std::size_t n) noexcept {
  using detail::LoadWord;
  if (n >= 8) {
    const std::uint64_t high = n > 8 ? LoadWord<std::uint64_t>(at + n - 8) >> (8 * (16 - n)) : 0;
    return static_cast<Uint128>(high) << 64 | LoadWord<std::uint64_t>(at);
  }
  if (n >= 4) {
    return LoadWord<std::uint32_t>(at) | static_cast<std::uint64_t>(LoadWord<std::uint32_t>(at + n - 4)) << (8 * (n - 4));
  }
  if (n == 0) return 0;
  return at[0] | static_cast<std::uint32_t>(at[n / 2]) << (8 * (n / 2)) | static_cast<std::uint32_t>(at[n - 1]) << (8 * (n - 1));
}

// The n lowest bytes of word at `at`, nothing behind them.
inline void StoreLowBytes(unsigned char* at, Uint128 word, std::size_t n) noexcept {
  using detail::StoreWord;
  const auto low = static_cast<std::uint64_t>(word);
  if (n >= 8) {
    StoreWord(at, low);
    StoreWord(at + n - 8, static_cast<std::uint64_t>(word >> (8 * (n - 8))));
  } else if (n >= 4) {
    StoreWord(at, static_cast<std::uint32_t>(low));
    StoreWord(at + n - 4, static_cast<std::uint32_t>(low >> (8 * (n - 4))));
  } else if (n >= 2) {
    StoreWord(at, static_cast<std::uint16_t>(low));
    StoreWord(at + n - 2, static_cast<std::uint16_t>(low >> (8 * (n - 2))));
  } else if (n == 1) {
    at[0] = static_cast<unsigned char>(low);
  }
}

}  // namespace mervant
