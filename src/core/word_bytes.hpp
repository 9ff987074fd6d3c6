// The first n (0-16) bytes of memory as two 64-bit words and back, the first byte lowest, reading
// and writing nothing beyond them: a few overlapping loads or stores of the widest size that fits,
// with no pass through memory, so that nothing waits on stores still on their way there.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace mervant {

static_assert(std::endian::native == std::endian::little, "the bytes are laid out first byte lowest");

// Sixteen bytes as two words: bytes 0-7 in `low`, 8-15 in `high`.
struct WordPair {
  std::uint64_t low;
  std::uint64_t high;
};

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
inline WordPair LoadLowBytes(const unsigned char* at, std::size_t n) noexcept {
  using detail::LoadWord;
  if (n >= 8) {
    const std::uint64_t high = n > 8 ? LoadWord<std::uint64_t>(at + n - 8) >> (8 * (16 - n)) : 0;
    return {LoadWord<std::uint64_t>(at), high};
  }
  if (n >= 4) {
    return {LoadWord<std::uint32_t>(at) | static_cast<std::uint64_t>(LoadWord<std::uint32_t>(at + n - 4)) << (8 * (n - 4)), 0};
  }
  if (n == 0) return {0, 0};
  return {at[0] | static_cast<std::uint32_t>(at[n / 2]) << (8 * (n / 2)) | static_cast<std::uint32_t>(at[n - 1]) << (8 * (n - 1)), 0};
}

// The n lowest bytes of `word` at `at`, nothing behind them.
inline void StoreLowBytes(unsigned char* at, WordPair word, std::size_t n) noexcept {
  using detail::StoreWord;
  const std::uint64_t low = word.low;
  if (n >= 8) {
    StoreWord(at, low);
    // Bytes n-8 to n-1: the top of `low` and the bottom of `high`, or `high` alone for n == 16.
    const std::uint64_t tail = n == 8 ? low : n == 16 ? word.high : (low >> (8 * (n - 8))) | (word.high << (8 * (16 - n)));
    StoreWord(at + n - 8, tail);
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
