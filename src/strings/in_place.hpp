// The text routines in the form that reads the text where it lies, no further than its length
// byte and characters: the C entry points hand them the caller's bytes, the C++ API its
// ShortString (RSTRIP's, STRIP's and NOSPACE's forms take the caller's string as the C++ API
// does). None of them can fail; those that write exactly their result's length byte and
// characters may have it built straight in a caller's buffer (see the export table). Namespace
// in_place also holds the inline entry forms of INTSTR and STRINT.
//
// The forms that are little more than a scan and a copy are defined here and forced inline, so
// that the C entry points take them into themselves: a call more costs about as much as their work
// (GCC would make some of them calls again, which measured slower).
#pragma once

#include <cstdint>

#include "core/text_view.hpp"
#include "mervant/shortstring.hpp"
#include "strings/byte_scan.hpp"

namespace mervant::in_place {

// Trimming only shortens the text, so the caller's characters are already in place: only its
// length byte changes. RSTRIPWide is the form for processors with AVX2 (see WideForm).
template <bool kWide>
[[gnu::always_inline]] inline ShortString RightStripped(StringVar s) noexcept {
  const std::size_t kept = scan::withoutTrailingRun<scan::WhiteSpace>(s.chars(), s.length());
  s.bytes[0] = static_cast<unsigned char>(kept);
  ShortString result;
  result.setLength(kept);
  scan::copyBytesFromTheEnd<kWide>(result.chars(), s.chars(), kept);
  return result;
}
[[gnu::always_inline]] inline ShortString RSTRIP(StringVar s) noexcept { return RightStripped<false>(s); }
[[gnu::always_inline]] inline ShortString RSTRIPWide(StringVar s) noexcept { return RightStripped<true>(s); }

// The routines too large to be taken into their entry points come in a form that builds the
// result in the 256 bytes at `result`, so that an entry point can make the call its last step, a
// jump: GCC makes no jump of a call that returns a ShortString into somebody else's buffer. The
// form that returns it is built on that one.
void STRIPInto(void* __restrict result, StringVar s) noexcept;
void NOSPACEInto(void* __restrict result, StringVar s) noexcept;
void DOWNSTRInto(void* __restrict result, TextView text) noexcept;
void UPGANSInto(void* __restrict result, TextView text) noexcept;
void EXGANSInto(void* __restrict result, TextView text) noexcept;

template <auto Into, class Text>
[[gnu::always_inline]] inline ShortString BuiltBy(Text text) noexcept {
  ShortString result;
  Into(&result, text);
  return result;
}

inline ShortString STRIP(StringVar s) noexcept { return BuiltBy<&STRIPInto>(s); }
inline ShortString NOSPACE(StringVar s) noexcept { return BuiltBy<&NOSPACEInto>(s); }

[[gnu::always_inline]] inline ShortString SPDEL(TextView s) noexcept {
  const std::size_t front = scan::leadingRun<scan::Blanks>(s.chars(), s.length());
  const std::size_t kept = s.length() - front;
  ShortString result;
  result.setLength(kept);
  scan::copyBytes(result.chars(), s.chars() + front, kept);
  return result;
}

ShortString DELSPACE(TextView s) noexcept;

// UPSTR returns its result: built at a given place, GCC gave its code for ß other registers and
// made it slower (23 to 26-31 ns on 255 ß).
ShortString UPSTR(TextView text) noexcept;
// The same for processors with AVX2 (see WideForm).
void UPSTRWideInto(void* __restrict result, TextView text) noexcept;
inline ShortString UPSTRWide(TextView text) noexcept { return BuiltBy<&UPSTRWideInto>(text); }
inline ShortString DOWNSTR(TextView text) noexcept { return BuiltBy<&DOWNSTRInto>(text); }
void DOWNSTRWideInto(void* __restrict result, TextView text) noexcept;
inline ShortString DOWNSTRWide(TextView text) noexcept { return BuiltBy<&DOWNSTRWideInto>(text); }
ShortString LOWSERCASE(TextView text) noexcept;
inline ShortString UPGANS(TextView text) noexcept { return BuiltBy<&UPGANSInto>(text); }
inline ShortString EXGANS(TextView text) noexcept { return BuiltBy<&EXGANSInto>(text); }

namespace detail {

// The first `width` of the n characters at text, filled with blanks on the right up to width.
// (The fields set their length byte first, so that a copy or fill that calls libc is their last
// step.)
[[gnu::always_inline]] inline ShortString LeftAligned(const unsigned char* text, std::size_t n, std::uint8_t width) noexcept {
  const std::size_t kept = n < width ? n : width;
  ShortString result;
  result.setLength(width);
  scan::copyAndFill(result.chars(), text, kept, result.chars() + kept, ' ', width - kept);
  return result;
}

}  // namespace detail

// Exactly width characters: cut on the right or filled with blanks on the right.
[[gnu::always_inline]] inline ShortString F(TextView text, std::uint8_t width) noexcept {
  return detail::LeftAligned(text.chars(), text.length(), width);
}

namespace detail {
// LEFT of a text that starts with a blank, apart: taken into LEFT's entry point, the scan for the
// blanks made it save registers on every call.
[[gnu::noinline]] ShortString LeftAfterBlanks(TextView text, std::uint8_t width) noexcept;
}  // namespace detail

// Leading blanks removed as SPDEL does, then as F.
[[gnu::always_inline]] inline ShortString LEFT(TextView text, std::uint8_t width) noexcept {
  if (text.length() != 0 && text.chars()[0] == ' ') return detail::LeftAfterBlanks(text, width);
  return detail::LeftAligned(text.chars(), text.length(), width);
}

// Trailing blanks removed, then the last width characters, filled with blanks on the left.
// A width above 255 is taken as 255: no text can be longer, so the text right-aligned in 255
// characters is the widest field there is (filling towards a larger width could never finish).
[[gnu::always_inline]] inline ShortString RIGHT(TextView text, std::int16_t width) noexcept {
  const std::size_t field = width < 1 ? 0 : width > 255 ? 255 : static_cast<std::size_t>(width);
  const std::size_t n = field == 0 ? 0 : scan::withoutTrailingRun<scan::Blanks>(text.chars(), text.length());
  const std::size_t kept = n < field ? n : field;
  ShortString result;
  result.setLength(field);
  scan::copyAndFill(result.chars() + field - kept, text.chars() + n - kept, kept, result.chars(), ' ', field - kept);
  return result;
}

// Zeros in front until the text is width long; never cuts.
[[gnu::always_inline]] inline ShortString RIGHTNULL(TextView text, std::uint8_t width) noexcept {
  const std::size_t n = text.length();
  const std::size_t zeros = n < width ? width - n : 0;
  ShortString result;
  result.setLength(zeros + n);
  scan::copyAndFill(result.chars() + zeros, text.chars(), n, result.chars(), '0', zeros);
  return result;
}

// A shorter text gets half the missing width (rounded down) as leading blanks and nothing
// behind; a text at least width long is cut to width.
[[gnu::always_inline]] inline ShortString CENTBLEN(TextView text, std::uint8_t width) noexcept {
  const std::size_t kept = text.length() < width ? text.length() : width;
  const std::size_t blanks = text.length() < width ? (width - text.length()) / 2u : 0;
  ShortString result;
  result.setLength(blanks + kept);
  scan::copyAndFill(result.chars() + blanks, text.chars(), kept, result.chars(), ' ', blanks);
  return result;
}

}  // namespace mervant::in_place
