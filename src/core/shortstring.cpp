/*
 * Copies, joins, slices, searches, compares and edits strings that hold their length in one byte
 * ahead of the characters, so none exceeds 255. Positions count from 1, and out-of-range arguments
 * are clamped or yield an empty or unchanged result rather than an error. Text that does not fit
 * is cut at the end without notice. Inserting is built from slicing and joining, and its result
 * goes back through the truncating store.
 */
#include "mervant/shortstring.hpp"

#include <algorithm>

namespace mervant {

// The capacity leaves out the length byte, so the destination needs capacity + 1 bytes.
void StoreTrunc(const ShortString& source, unsigned char* destination, std::uint8_t capacity) noexcept {
  const std::uint8_t k = std::min(source.length(), capacity);
  // memmove: the destination may be the source's own buffer.
  std::memmove(destination + 1, source.chars(), k);
  destination[0] = k;
}

void StoreTrunc(const ShortString& source, StringVar destination) noexcept {
  StoreTrunc(source, destination.bytes, destination.capacity);
}

ShortString ConcatStr(const ShortString& a, const ShortString& b) noexcept {
  ShortString result = a;
  // With 250 characters in a and 10 in b, only 5 of b are taken.
  const std::size_t taken = std::min<std::size_t>(b.length(), ShortString::kMaxLength - a.length());
  std::memcpy(result.chars() + a.length(), b.chars(), taken);
  result.setLength(a.length() + taken);
  return result;
}

ShortString SubStr(const ShortString& s, std::int16_t index, std::int16_t count) noexcept {
  // Raising the index leaves the count alone: index -2 with count 3 gives the first three
  // characters.
  if (index < 1) index = 1;
  if (index > s.length()) return ShortString();
  const int available = s.length() - index + 1;
  if (count < 0) count = 0;
  return ShortString::fromChars(s.chars() + index - 1, static_cast<std::size_t>(std::min<int>(available, count)));
}

std::uint8_t FindStr(const ShortString& pattern, const ShortString& s) noexcept {
  const std::size_t np = pattern.length(), n = s.length();
  if (np == 0 || np > n) return 0;
  const unsigned char first = pattern.at(1);
  const unsigned char* text = s.chars();
  for (std::size_t p = 0; p + np <= n; ++p) {
    // Scans only positions where the whole pattern still fits, so the memcmp below stays inside
    // the text. For "ab" in "xaab" the first hit, p = 1, fails, the next, p = 2, matches, and the
    // result is 3.
    const void* hit = std::memchr(text + p, first, n - np + 1 - p);
    if (hit == nullptr) return 0;
    p = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - text);
    if (std::memcmp(text + p + 1, pattern.chars() + 1, np - 1) == 0) return static_cast<std::uint8_t>(p + 1);
  }
  return 0;
}

std::strong_ordering CompareStrings(const ShortString& a, const ShortString& b) noexcept {
  // Bytes compare as unsigned values; if the shared part is equal the shorter string is less, so
  // "AB" comes before "ABC".
  const std::size_t common = std::min(a.length(), b.length());
  const int byBytes = std::memcmp(a.chars(), b.chars(), common);
  if (byBytes != 0) return byBytes < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.length() <=> b.length();
}

ShortString CharStr(unsigned char ch) noexcept {
  ShortString s;
  s.setLength(1);
  s.at(1) = ch;
  return s;
}

void DeleteChars(ShortString& s, std::int16_t index, std::int16_t count) noexcept {
  if (count <= 0 || index <= 0 || index > 255) return;
  if (count > 255) count = 255;
  const int n = s.length();
  if (index > n) return;
  const int tailStart = index + count;  // 1-based position of the first kept character behind
  const int tailLength = tailStart > n ? 0 : n - tailStart + 1;
  // The ranges can overlap, hence memmove. Deleting 2 at index 3 of 6 characters moves 2 down from
  // position 5 and leaves length 4.
  std::memmove(s.chars() + index - 1, s.chars() + tailStart - 1, static_cast<std::size_t>(tailLength));
  s.setLength(index - 1 + tailLength);
}

void InsertStr(const ShortString& source, StringVar s, std::int16_t index) noexcept {
  if (index < 1) index = 1;
  // Working on a copy keeps the tail intact until the final store. An index past the end appends.
  const ShortString target = s.read();
  ShortString built = ConcatStr(SubStr(target, 1, static_cast<std::int16_t>(index - 1)), source);
  built = ConcatStr(built, SubStr(target, index, 255));
  StoreTrunc(built, s);
}

void InsertStr(const ShortString& source, ShortString& s, std::int16_t index) noexcept {
  InsertStr(source, StringVar(s), index);
}

ShortString FillStr(unsigned char ch, std::uint8_t count) noexcept {
  ShortString s;
  s.setLength(count);
  std::memset(s.chars(), ch, count);
  return s;
}

ShortString UpperAscii(const ShortString& s) noexcept {
  ShortString result = s;
  for (std::size_t i = 1; i <= result.length(); ++i) result.at(i) = UpCaseChar(result.at(i));
  return result;
}

// The buffer must hold length + 1 bytes, at most 256.
void ToZeroTerminated(const ShortString& s, char* buffer) noexcept {
  std::memcpy(buffer, s.chars(), s.length());
  buffer[s.length()] = '\0';
}

ShortString FromZeroTerminated(const char* p) noexcept {
  // Without a zero in the first 256 bytes, the first 255 are taken.
  const void* zero = std::memchr(p, 0, 256);
  const std::size_t k = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : 255;
  return ShortString::fromChars(reinterpret_cast<const unsigned char*>(p), k);
}

}  // namespace mervant
