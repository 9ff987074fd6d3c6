// Search, flags, hex and code-page conversion.
#include <cstring>

#include "mervant/strings.hpp"
#include "platform/system/codepage.hpp"

namespace mervant {
namespace {

constexpr char HexDigits[17] = "0123456789ABCDEF";

using ZeroTerminatedConversion = void (*)(const char* source, char* destination) noexcept;

// The text goes through two zero-terminated work areas, so a zero byte in it ends the result.
ShortString ConvertCodePage(bool convert, const ShortString& text, ZeroTerminatedConversion service) noexcept {
  if (!convert || text.empty()) return text;
  char source[256];
  char destination[256];
  ToZeroTerminated(text, source);
  service(source, destination);
  return FromZeroTerminated(destination);
}

}  // namespace

ShortString BOOLSTR(bool flag) { return flag ? ShortString("TRUE") : ShortString("FALSE"); }

std::uint8_t BACKPOS(char ch, const ShortString& text) {
  std::size_t i = text.length();
  while (i > 0 && text.at(i) != static_cast<unsigned char>(ch)) --i;
  return static_cast<std::uint8_t>(i);
}

// Not found gives the position behind the text, modulo 256.
std::uint8_t CPOS(const ShortString& sub, const ShortString& text) {
  const std::uint8_t position = FindStr(sub, text);
  return position != 0 ? position : static_cast<std::uint8_t>(text.length() + 1);
}

ShortString HEX(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  ShortString result;
  result.setLength(8);
  for (int group = 0; group < 8; ++group) result.at(8 - group) = HexDigits[(bits >> (4 * group)) & 0xF];
  return result;
}

std::int32_t MIN(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

ShortString STRING_ANSI2OEM(bool convert, const ShortString& text) {
  return ConvertCodePage(convert, text, platform::AnsiToOem);
}

ShortString STRING_OEM2ANSI(bool convert, const ShortString& text) {
  return ConvertCodePage(convert, text, platform::OemToAnsi);
}

// At most 254 characters; the byte at offset 254 is never read. A null pointer gives the empty
// string.
ShortString ZEROSTRTOSTR(const char* source) {
  if (source == nullptr) return ShortString();
  return ShortString::fromChars(reinterpret_cast<const unsigned char*>(source), strnlen(source, 254));
}

// ext is appended unless the file-name part (behind the last backslash) holds a full stop.
ShortString DEFEXT(const ShortString& name, const ShortString& ext) {
  const std::size_t nameStart = BACKPOS('\\', name);
  if (std::memchr(name.chars() + nameStart, '.', name.length() - nameStart) != nullptr) return name;
  return ConcatStr(name, ext);
}

}  // namespace mervant
