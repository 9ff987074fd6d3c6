// The fields in the form the C entry points and the C++ API both call: each builds its result at
// `result` (see ReturnedText) from a text read where it lies. Each is a scan at most, a copy and a
// fill; forced inline, so that the entry point takes it into itself and makes the copy or fill
// that may call libc its own last step, a jump (a call more costs about as much as their work,
// and GCC made some of them calls again, which measured slower).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_copy.hpp"
#include "core/text_view.hpp"
#include "strings/scan.hpp"

namespace mervant::in_place {

// Exactly width characters: cut on the right or filled with blanks on the right.
[[gnu::always_inline]] inline void F(unsigned char* result, TextView text, std::uint8_t width) noexcept {
  const std::size_t n = text.length();
  const std::size_t kept = n < width ? n : width;
  PadRight(result, text.chars(), kept, ' ', width - kept);
}

namespace detail {
// LEFT of a text that starts with a blank, apart: taken into LEFT's entry point, the scan for the
// blanks made it save registers on every call.
[[gnu::noinline]] void LeftAfterBlanks(unsigned char* result, TextView text, std::uint8_t width) noexcept;
}  // namespace detail

// Leading blanks removed as SPDEL does, then as F.
[[gnu::always_inline]] inline void LEFT(unsigned char* result, TextView text, std::uint8_t width) noexcept {
  if (text.length() != 0 && text.chars()[0] == ' ') return detail::LeftAfterBlanks(result, text, width);
  F(result, text, width);
}

// Trailing blanks removed, then the last width characters, filled with blanks on the left.
// A width above 255 is taken as 255: no text can be longer, so the text right-aligned in 255
// characters is the widest field there is (filling towards a larger width could never finish).
[[gnu::always_inline]] inline void RIGHT(unsigned char* result, TextView text, std::int16_t width) noexcept {
  const std::size_t field = width < 1 ? 0 : width > 255 ? 255 : static_cast<std::size_t>(width);
  const std::size_t n = field == 0 ? 0 : scan::WithoutTrailingRun<scan::Blanks>(text.chars(), text.length());
  const std::size_t kept = n < field ? n : field;
  PadLeft(result, field - kept, ' ', text.chars() + n - kept, kept);
}

// Zeros in front until the text is width long; never cuts.
[[gnu::always_inline]] inline void RIGHTNULL(unsigned char* result, TextView text, std::uint8_t width) noexcept {
  const std::size_t n = text.length();
  PadLeft(result, n < width ? width - n : 0, '0', text.chars(), n);
}

// A shorter text gets half the missing width (rounded down) as leading blanks and nothing
// behind; a text at least width long is cut to width.
[[gnu::always_inline]] inline void CENTBLEN(unsigned char* result, TextView text, std::uint8_t width) noexcept {
  const std::size_t n = text.length();
  PadLeft(result, n < width ? (width - n) / 2u : 0, ' ', text.chars(), n < width ? n : width);
}

}  // namespace mervant::in_place
