// Copies and fills of up to 255 bytes, and a text right-aligned in a field: what the text routines
// and the number texts build their results with. Short runs move inline sixteen bytes a step; from
// kLibcCopyFrom and kLibcFillFrom bytes on libc's memcpy and memset, which move 32 bytes an
// instruction, take over. Nothing reads or writes a byte beyond the n asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mervant/shortstring.hpp"

namespace mervant {

namespace bytes {
inline constexpr std::size_t kBlock = 16;
using Block = unsigned char __attribute__((vector_size(kBlock)));
inline Block Load(const unsigned char* p) noexcept {
  Block b;
  __builtin_memcpy(&b, p, sizeof b);
  return b;
}
inline void Store(unsigned char* p, Block b) noexcept { __builtin_memcpy(p, &b, sizeof b); }
inline Block Splat(unsigned char c) noexcept { return Block{} + c; }
}  // namespace bytes

// Below this the inline copy is faster (measured: the call costs more than libc's wider moves save).
inline constexpr std::size_t kLibcCopyFrom = 12 * bytes::kBlock;
// Below this the inline fill is faster.
inline constexpr std::size_t kLibcFillFrom = 4 * bytes::kBlock;

// Hides n from the compiler: for a length it knows to be below 256, GCC expands memcpy and memset
// as `rep movsq` / `rep stosq`, several times slower than libc's calls on these sizes.
inline std::size_t OpaqueLength(std::size_t n) noexcept {
  asm("" : "+r"(n));
  return n;
}

// n bytes from src to dst, which do not overlap, sixteen at a time (the last sixteen end at n).
// Forced inline here and below: the fields' entry points are a copy and a fill, and a call of
// their own costs as much as the work (measured in the fields' benchmarks).
[[gnu::always_inline]] inline void CopyBytesInline(unsigned char* dst, const unsigned char* src, std::size_t n) noexcept {
  if (n < bytes::kBlock) {
    detail::CopyTextBytes(dst, src, n);
  } else {
    for (std::size_t i = 0; i + bytes::kBlock < n; i += bytes::kBlock) bytes::Store(dst + i, bytes::Load(src + i));
    bytes::Store(dst + n - bytes::kBlock, bytes::Load(src + n - bytes::kBlock));
  }
}
[[gnu::always_inline]] inline void CopyBytes(unsigned char* dst, const unsigned char* src, std::size_t n) noexcept {
  if (n < kLibcCopyFrom) {
    CopyBytesInline(dst, src, n);
  } else {
    std::memcpy(dst, src, OpaqueLength(n));
  }
}

// The same copy in blocks that end at the end of the n bytes, for bytes a caller has just copied
// into its buffer: a copy stores its last bytes in blocks that end where it ends, and a read that
// falls within one store takes its bytes from it at once, where one across two waits until both
// have reached memory. With kWide, 32 bytes a step while they last (one instruction each way in
// code built for AVX2, as libc's memcpy stores them there).
template <bool kWide = false>
[[gnu::always_inline]] inline void CopyBytesFromTheEnd(unsigned char* dst, const unsigned char* src, std::size_t n) noexcept {
  if (n < bytes::kBlock) {
    detail::CopyTextBytes(dst, src, n);
    return;
  }
  std::size_t i = n;
  if constexpr (kWide) {
    using Wide = unsigned char __attribute__((vector_size(2 * bytes::kBlock)));
    for (; i >= 2 * bytes::kBlock; i -= 2 * bytes::kBlock) {
      Wide w;
      __builtin_memcpy(&w, src + i - 2 * bytes::kBlock, sizeof w);
      __builtin_memcpy(dst + i - 2 * bytes::kBlock, &w, sizeof w);
    }
  }
  for (; i >= bytes::kBlock; i -= bytes::kBlock) bytes::Store(dst + i - bytes::kBlock, bytes::Load(src + i - bytes::kBlock));
  if (i != 0) bytes::Store(dst, bytes::Load(src));
}

// n copies of c at dst, n < kLibcFillFrom, block by block (written as a loop, GCC makes it a call
// of memset); nothing at all for n == 0, which the fields often ask for.
[[gnu::always_inline]] inline void FillFewBytes(unsigned char* dst, unsigned char c, std::size_t n) noexcept {
  if (n == 0) {
    return;
  } else if (n >= bytes::kBlock) {
    const bytes::Block b = bytes::Splat(c);
    bytes::Store(dst, b);
    if (n > 2 * bytes::kBlock) bytes::Store(dst + bytes::kBlock, b);
    if (n > 3 * bytes::kBlock) bytes::Store(dst + 2 * bytes::kBlock, b);
    bytes::Store(dst + n - bytes::kBlock, b);
  } else if (n >= 8) {
    const std::uint64_t word = 0x0101010101010101u * c;
    std::memcpy(dst, &word, 8);
    std::memcpy(dst + n - 8, &word, 8);
  } else if (n >= 4) {
    const std::uint32_t word = 0x01010101u * c;
    std::memcpy(dst, &word, 4);
    std::memcpy(dst + n - 4, &word, 4);
  } else {
    dst[0] = dst[n / 2] = dst[n - 1] = c;
  }
}
[[gnu::always_inline]] inline void FillBytes(unsigned char* dst, unsigned char c, std::size_t n) noexcept {
  if (n >= kLibcFillFrom) {
    std::memset(dst, c, OpaqueLength(n));
  } else {
    FillFewBytes(dst, c, n);
  }
}

// A copy of n bytes from src to copyTo and a fill of m copies of c at fillAt, in places that do
// not overlap. Whichever may call libc goes last, so that the call is the caller's last step, a
// jump that needs no saved registers. (Of at most 255 bytes only one of them can be that long.)
[[gnu::always_inline]] inline void CopyAndFill(unsigned char* copyTo, const unsigned char* src, std::size_t n,
                                               unsigned char* fillAt, unsigned char c, std::size_t m) noexcept {
  if (m < kLibcFillFrom) {
    FillFewBytes(fillAt, c, m);
    CopyBytes(copyTo, src, n);
  } else {
    CopyBytesInline(copyTo, src, n);
    FillBytes(fillAt, c, m);
  }
}

// The n characters at text behind `pad` copies of c, as a text at `result` (length byte first):
// left padding to a width, for the fields and the number texts. pad + n <= 255.
[[gnu::always_inline]] inline void PadLeft(unsigned char* result, std::size_t pad, unsigned char c, const unsigned char* text,
                                           std::size_t n) noexcept {
  result[0] = static_cast<unsigned char>(pad + n);
  CopyAndFill(result + 1 + pad, text, n, result + 1, c, pad);
}


// The first n characters at text, then `pad` copies of c, as a text at `result`: right padding.
[[gnu::always_inline]] inline void PadRight(unsigned char* result, const unsigned char* text, std::size_t n, unsigned char c,
                                            std::size_t pad) noexcept {
  result[0] = static_cast<unsigned char>(n + pad);
  CopyAndFill(result + 1, text, n, result + 1 + n, c, pad);
}

}  // namespace mervant
