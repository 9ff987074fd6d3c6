// Padding, alignment and fixed-width fields.
#include "mervant/strings.hpp"
#include "strings/fields.hpp"

namespace mervant {

// 16-bit count: zero and negative give the empty string, otherwise only its low byte counts.
ShortString SPACE(std::int16_t count) {
  // Tested while the count is still signed: cut to its low byte first, -1 would become 255 blanks.
  if (count <= 0) return ShortString();
  // 300 gives 44 blanks, and 256 gives none although the count is positive.
  return FillStr(' ', static_cast<std::uint8_t>(count & 0xFF));
}

ShortString STROF(char ch, std::uint8_t count) { return FillStr(static_cast<unsigned char>(ch), count); }

[[gnu::aligned(64)]] void in_place::detail::LeftAfterBlanks(unsigned char* result, TextView text, std::uint8_t width) noexcept {
  // A text of blanks alone leaves n at 0, so the field is filled entirely.
  const std::size_t front = scan::LeadingRun<scan::Blanks>(text.chars(), text.length());
  const std::size_t n = text.length() - front;
  // Capping at width keeps the unsigned width - kept below from wrapping. Two blanks and "ab" at
  // width 5: front 2, kept 2, fill 3.
  const std::size_t kept = n < width ? n : width;
  PadRight(result, text.chars() + front, kept, ' ', width - kept);
}

[[gnu::aligned(64)]] ShortString F(const ShortString& text, std::uint8_t width) { return ReturnedText<&in_place::F>::call(text, width); }
[[gnu::aligned(64)]] ShortString LEFT(const ShortString& text, std::uint8_t width) { return ReturnedText<&in_place::LEFT>::call(text, width); }
// The width stays signed up to the clamp in in_place::RIGHT; as a byte, -1 would ask for 255
// characters instead of none.
[[gnu::aligned(64)]] ShortString RIGHT(const ShortString& text, std::int16_t width) { return ReturnedText<&in_place::RIGHT>::call(text, width); }
[[gnu::aligned(64)]] ShortString RIGHTNULL(const ShortString& text, std::uint8_t width) { return ReturnedText<&in_place::RIGHTNULL>::call(text, width); }
[[gnu::aligned(64)]] ShortString CENTBLEN(const ShortString& text, std::uint8_t width) { return ReturnedText<&in_place::CENTBLEN>::call(text, width); }

}  // namespace mervant
