// The length-prefixed string of the library and the primitives every text routine is built on.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if !defined(MERVANT_VISIBLE)
#define MERVANT_VISIBLE __attribute__((visibility("default")))
#endif

namespace mervant MERVANT_VISIBLE {

template <auto Form>
struct ReturnedText;

namespace detail {
// Copies the n bytes (at most 256) of a text that does not overlap its destination. Up to 16
// bytes go as two overlapping moves, which costs less than a call; longer texts call libc's
// memcpy with the length hidden from the compiler, since for a length it knows to be that small
// GCC expands memcpy as `rep movsq`, several times slower than libc's memcpy on these sizes.
// Always inline: made a call of its own, the short moves would cost the call they save.
[[gnu::always_inline]] inline void CopyTextBytes(void* to, const void* from, std::size_t n) noexcept {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  const auto moveTwo = [&](auto word) {
    decltype(word) head, tail;
    std::memcpy(&head, s, sizeof word);
    std::memcpy(&tail, s + n - sizeof word, sizeof word);
    std::memcpy(d, &head, sizeof word);
    std::memcpy(d + n - sizeof word, &tail, sizeof word);
  };
  if (n > 16) {
#if defined(__GNUC__)
    asm("" : "+r"(n));
#endif
    std::memcpy(d, s, n);
  } else if (n >= 8) {
    moveTwo(std::uint64_t{});
  } else if (n >= 4) {
    moveTwo(std::uint32_t{});
  } else if (n > 0) {
    const unsigned char first = s[0], middle = s[n / 2], last = s[n - 1];
    d[0] = first;
    d[n / 2] = middle;
    d[n - 1] = last;
  }
}
}  // namespace detail

// One length byte (0-255) followed by that many 8-bit characters of the Windows character set.
// Bytes behind the length are not part of the text and never change a result: a copy moves only
// the length byte and the characters.
class ShortString {
 public:
  static constexpr std::size_t kMaxLength = 255;

  ShortString() noexcept { bytes_[0] = 0; }
  // Cut to 255 characters.
  ShortString(std::string_view text) noexcept { assign(text); }
  // A null pointer gives the empty text.
  ShortString(const char* text) noexcept : ShortString(text ? std::string_view(text) : std::string_view()) {}
  ShortString(const ShortString& other) noexcept { detail::CopyTextBytes(bytes_, other.bytes_, other.bytes_[0] + 1u); }
  ShortString& operator=(const ShortString& other) noexcept {
    std::memmove(bytes_, other.bytes_, other.bytes_[0] + 1u);
    return *this;
  }

  // The text held in the first bytes of a length-prefixed buffer (length byte first).
  static ShortString fromBytes(const unsigned char* lengthPrefixed) noexcept {
    ShortString s;
    detail::CopyTextBytes(s.bytes_, lengthPrefixed, lengthPrefixed[0] + 1u);
    return s;
  }
  // The text of `length` characters at `chars`, cut to 255.
  static ShortString fromChars(const unsigned char* chars, std::size_t length) noexcept {
    ShortString s;
    s.setLength(length > kMaxLength ? kMaxLength : length);
    detail::CopyTextBytes(s.chars(), chars, s.length());
    return s;
  }

  void assign(std::string_view text) noexcept {
    const std::size_t n = text.size() > kMaxLength ? kMaxLength : text.size();
    bytes_[0] = static_cast<unsigned char>(n);
    if (n != 0) detail::CopyTextBytes(bytes_ + 1, text.data(), n);  // an empty view may hold a null pointer
  }

  std::uint8_t length() const noexcept { return bytes_[0]; }
  bool empty() const noexcept { return bytes_[0] == 0; }
  void setLength(std::size_t n) noexcept { bytes_[0] = static_cast<unsigned char>(n); }

  // 1-based, as every position of the library.
  unsigned char& at(std::size_t position) noexcept { return bytes_[position]; }
  unsigned char at(std::size_t position) const noexcept { return bytes_[position]; }

  // The length byte followed by the characters: the layout at the interface.
  const unsigned char* data() const noexcept { return bytes_; }
  unsigned char* data() noexcept { return bytes_; }
  // The first character (position 1).
  const unsigned char* chars() const noexcept { return bytes_ + 1; }
  unsigned char* chars() noexcept { return bytes_ + 1; }

  std::string_view view() const noexcept {
    return {reinterpret_cast<const char*>(bytes_ + 1), bytes_[0]};
  }
  std::string str() const { return std::string(view()); }

  friend bool operator==(const ShortString& a, const ShortString& b) noexcept { return a.view() == b.view(); }

 private:
  // For ReturnedText, whose form writes the length byte and the characters: nothing is written
  // here. A length byte 0 written first would have to stay, since the form reads the caller's
  // text, which as far as the compiler knows may lie in the result (SPDEL and CENTBLEN through
  // the C++ API 1.2 times slower with it).
  struct Unwritten {};
  explicit ShortString(Unwritten) noexcept {}
  template <auto Form>
  friend struct ReturnedText;

  unsigned char bytes_[256];
};
static_assert(sizeof(ShortString) == 256);

// A caller's string passed by reference with the capacity of its buffer (capacity + 1 bytes).
// The routines change it in place and never store more than `capacity` characters into it.
struct StringVar {
  unsigned char* bytes;    // length byte first
  std::uint8_t capacity;   // 0-255

  StringVar(unsigned char* lengthPrefixed, std::uint8_t bufferCapacity) noexcept
      : bytes(lengthPrefixed), capacity(bufferCapacity) {}
  StringVar(ShortString& s, std::uint8_t bufferCapacity = 255) noexcept
      : bytes(s.data()), capacity(bufferCapacity) {}

  // The length of the caller's text; a length byte above the capacity is read as the capacity, so
  // that no byte outside the caller's buffer is ever read.
  std::uint8_t length() const noexcept { return bytes[0] > capacity ? capacity : bytes[0]; }
  const unsigned char* chars() const noexcept { return bytes + 1; }
  // A copy of the caller's text.
  ShortString read() const noexcept { return ShortString::fromChars(chars(), length()); }
};

// Blank (32) and white space (9-13 and 32), the two sets the text routines speak of.
constexpr bool IsBlank(unsigned char c) noexcept { return c == 32; }
constexpr bool IsWhiteSpace(unsigned char c) noexcept { return c == 32 || (c >= 9 && c <= 13); }

// destination := the first min(length of source, capacity) characters of source. Source and
// destination may be the same buffer.
void StoreTrunc(const ShortString& source, StringVar destination) noexcept;
void StoreTrunc(const ShortString& source, unsigned char* destination, std::uint8_t capacity) noexcept;

// a followed by b, cut to 255 characters.
ShortString ConcatStr(const ShortString& a, const ShortString& b) noexcept;

// Up to `count` characters of s from `index`; index below 1 counts as 1, a negative count as 0,
// an index beyond the end gives the empty string.
ShortString SubStr(const ShortString& s, std::int16_t index, std::int16_t count) noexcept;

// First position of pattern in s, 0 when it does not occur or pattern is empty.
std::uint8_t FindStr(const ShortString& pattern, const ShortString& s) noexcept;

// Byte-wise comparison; on a common prefix the shorter string is less.
std::strong_ordering CompareStrings(const ShortString& a, const ShortString& b) noexcept;

ShortString CharStr(unsigned char ch) noexcept;

// Removes count characters at index; index <= 0, index > 255 or count <= 0 change nothing,
// a count reaching beyond the end removes everything from index on.
void DeleteChars(ShortString& s, std::int16_t index, std::int16_t count) noexcept;

// Puts source in front of position index of s (index below 1 counts as 1, beyond the end appends),
// keeping at most the capacity of s.
void InsertStr(const ShortString& source, StringVar s, std::int16_t index) noexcept;
void InsertStr(const ShortString& source, ShortString& s, std::int16_t index) noexcept;

// count copies of ch.
ShortString FillStr(unsigned char ch, std::uint8_t count) noexcept;

// a-z to A-Z; every other code, the German letters included, unchanged.
constexpr unsigned char UpCaseChar(unsigned char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
ShortString UpperAscii(const ShortString& s) noexcept;

// The characters followed by one zero byte; `buffer` holds at least length + 1 bytes.
void ToZeroTerminated(const ShortString& s, char* buffer) noexcept;
// The characters before the first zero byte among the first 256 bytes at p; the first 255 bytes
// when none of them is zero.
ShortString FromZeroTerminated(const char* p) noexcept;

}  // namespace mervant
