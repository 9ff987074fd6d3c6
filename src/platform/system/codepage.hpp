// The code-page service: byte-for-byte conversion between the Windows character set
// (Windows-1252, "ANSI") and the DOS one (code page 850, "OEM").
//
// Every byte maps to exactly one byte, so a converted text keeps its length; byte 0 maps to 0 and
// the codes 1-127 map to themselves. A character the other set lacks becomes its nearest
// look-alike there (box drawing to + - |, curly quotes to straight ones, ...).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mervant::platform {

unsigned char AnsiToOemChar(unsigned char c) noexcept;
unsigned char OemToAnsiChar(unsigned char c) noexcept;

// Convert the zero-terminated text at source, its terminating zero included, into destination,
// which holds at least as many bytes. Source and destination may be the same buffer.
void AnsiToOem(const char* source, char* destination) noexcept;
void OemToAnsi(const char* source, char* destination) noexcept;

// Windows-1252 and Unicode: the code point of a byte (0 for the five bytes the set leaves
// undefined, 81 8D 8F 90 9D) and the byte of a code point (nothing when the set lacks it).
char32_t WindowsCodePoint(unsigned char byte) noexcept;
std::optional<unsigned char> WindowsByteOf(char32_t codePoint) noexcept;

// Code page 850 and Unicode: the code point of a byte. Every byte is defined; box drawing,
// shades and the other characters Windows-1252 lacks keep their own code points here.
char32_t OemCodePoint(unsigned char byte) noexcept;

// The UTF-8 form of an OEM text and a terminating zero, written to `out`, which holds at least
// 3 * oem.size() + 1 bytes; returns the number of bytes before the zero. No allocation.
std::size_t OemToUtf8(std::string_view oem, char* out) noexcept;

// UTF-8: writes one code point (at most four bytes) to `out` and returns its length; appends one
// code point; reads the sequence at text[i] and advances i past it (nothing for a malformed or
// overlong sequence, or one beyond U+10FFFF).
std::size_t EncodeUtf8(char32_t codePoint, char* out) noexcept;
void AppendUtf8(std::string& out, char32_t codePoint);
std::optional<char32_t> ReadUtf8(std::string_view text, std::size_t& i) noexcept;

// Whole texts: Windows-1252 to UTF-8 (an undefined byte shows as U+FFFD), and UTF-8 to
// Windows-1252 (nothing when the text is malformed or holds a character the set lacks).
std::string WindowsToUtf8(std::string_view bytes);
std::optional<std::string> Utf8ToWindows(std::string_view text);

// Each character of UTF-8 text as its Windows-1252 byte, in order, or nothing for a character the
// set lacks and for a byte that is no UTF-8; stops when `each` returns false.
template <class Each>
void ForEachWindowsByte(std::string_view utf8, Each&& each) {
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    const auto codePoint = ReadUtf8(utf8, i);
    if (i == at) ++i;
    if (!each(codePoint ? WindowsByteOf(*codePoint) : std::nullopt)) return;
  }
}

}  // namespace mervant::platform
