// Padding, alignment and fixed-width fields.
#include "mervant/strings.hpp"
#include "strings/byte_scan.hpp"
#include "strings/in_place.hpp"

namespace mervant {

// 16-bit count: zero and negative give the empty string, otherwise only its low byte counts.
ShortString SPACE(std::int16_t count) {
  if (count <= 0) return ShortString();
  return FillStr(' ', static_cast<std::uint8_t>(count & 0xFF));
}

ShortString STROF(char ch, std::uint8_t count) { return FillStr(static_cast<unsigned char>(ch), count); }

// Exactly width characters: cut on the right or filled with blanks on the right.
namespace {

// The first `width` of the n characters at text, filled with blanks on the right up to width.
ShortString LeftAligned(const unsigned char* text, std::size_t n, std::uint8_t width) noexcept {
  ShortString result;
  const std::size_t kept = n < width ? n : width;
  scan::copyBytes(result.chars(), text, kept);
  scan::fillBytes(result.chars() + kept, ' ', width - kept);
  result.setLength(width);
  return result;
}

}  // namespace

ShortString in_place::F(TextView text, std::uint8_t width) noexcept { return LeftAligned(text.chars(), text.length(), width); }

// Leading blanks removed as SPDEL does, then as F.
ShortString in_place::LEFT(TextView text, std::uint8_t width) noexcept {
  const std::size_t front = scan::leadingRun<scan::Blanks>(text.chars(), text.length());
  return LeftAligned(text.chars() + front, text.length() - front, width);
}

// Trailing blanks removed, then the last width characters, filled with blanks on the left.
// A width above 255 is taken as 255: no text can be longer, so the text right-aligned in 255
// characters is the widest field there is (filling towards a larger width could never finish).
ShortString in_place::RIGHT(TextView text, std::int16_t width) noexcept {
  const std::size_t field = width < 1 ? 0 : width > 255 ? 255 : static_cast<std::size_t>(width);
  const std::size_t n = field == 0 ? 0 : scan::withoutTrailingRun<scan::Blanks>(text.chars(), text.length());
  const std::size_t kept = n < field ? n : field;
  ShortString result;
  scan::fillBytes(result.chars(), ' ', field - kept);
  scan::copyBytes(result.chars() + field - kept, text.chars() + n - kept, kept);
  result.setLength(field);
  return result;
}

// Zeros in front until the text is width long; never cuts.
ShortString in_place::RIGHTNULL(TextView text, std::uint8_t width) noexcept {
  const std::size_t zeros = text.length() < width ? width - text.length() : 0;
  ShortString result;
  scan::fillBytes(result.chars(), '0', zeros);
  scan::copyBytes(result.chars() + zeros, text.chars(), text.length());
  result.setLength(zeros + text.length());
  return result;
}

// A shorter text gets half the missing width (rounded down) as leading blanks and nothing
// behind; a text at least width long is cut to width.
ShortString in_place::CENTBLEN(TextView text, std::uint8_t width) noexcept {
  const std::size_t kept = text.length() < width ? text.length() : width;
  const std::size_t blanks = text.length() < width ? (width - text.length()) / 2u : 0;
  ShortString result;
  scan::fillBytes(result.chars(), ' ', blanks);
  scan::copyBytes(result.chars() + blanks, text.chars(), kept);
  result.setLength(blanks + kept);
  return result;
}

ShortString F(const ShortString& text, std::uint8_t width) { return in_place::F(text, width); }
ShortString LEFT(const ShortString& text, std::uint8_t width) { return in_place::LEFT(text, width); }
ShortString RIGHT(const ShortString& text, std::int16_t width) { return in_place::RIGHT(text, width); }
ShortString RIGHTNULL(const ShortString& text, std::uint8_t width) { return in_place::RIGHTNULL(text, width); }
ShortString CENTBLEN(const ShortString& text, std::uint8_t width) { return in_place::CENTBLEN(text, width); }

}  // namespace mervant
