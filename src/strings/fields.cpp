// Padding, alignment and fixed-width fields.
#include "mervant/strings.hpp"
#include "strings/in_place.hpp"

namespace mervant {

// 16-bit count: zero and negative give the empty string, otherwise only its low byte counts.
ShortString SPACE(std::int16_t count) {
  // Tested before the mask below: -1 & 0xFF would be 255, a full string of blanks.
  if (count <= 0) return ShortString();
  // 300 gives 44 blanks (300 - 256); 256 gives a count of 0.
  return FillStr(' ', static_cast<std::uint8_t>(count & 0xFF));
}

ShortString STROF(char ch, std::uint8_t count) { return FillStr(static_cast<unsigned char>(ch), count); }

// Skips the leading blanks by moving the start forward, without copying the text first.
ShortString in_place::detail::LeftAfterBlanks(TextView text, std::uint8_t width) noexcept {
  const std::size_t front = scan::leadingRun<scan::Blanks>(text.chars(), text.length());
  // For two blanks and "AB", front is 2 and the 2 characters left go to LeftAligned.
  return LeftAligned(text.chars() + front, text.length() - front, width);
}

ShortString F(const ShortString& text, std::uint8_t width) { return in_place::F(text, width); }
ShortString LEFT(const ShortString& text, std::uint8_t width) { return in_place::LEFT(text, width); }
// Width is signed and 16 bits here, so negative values and those above 255 reach in_place::RIGHT
// unchanged.
ShortString RIGHT(const ShortString& text, std::int16_t width) { return in_place::RIGHT(text, width); }
ShortString RIGHTNULL(const ShortString& text, std::uint8_t width) { return in_place::RIGHTNULL(text, width); }
ShortString CENTBLEN(const ShortString& text, std::uint8_t width) { return in_place::CENTBLEN(text, width); }

}  // namespace mervant
