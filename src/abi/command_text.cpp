#include "abi/command_text.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "platform/codepage.hpp"

namespace mervant::abi {
namespace {

using platform::AppendUtf8;
using platform::ReadUtf8;
using platform::WindowsByteOf;
using platform::WindowsCodePoint;


int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> decodeArgument(std::string_view typed, std::string& error) {
  std::string out;
  std::size_t i = 0;
  while (i < typed.size()) {
    if (typed[i] == '\\') {
      if (i + 1 >= typed.size()) {
        error = "a backslash at the end of a text";
        return std::nullopt;
      }
      const char kind = typed[i + 1];
      switch (kind) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case '0': out += '\0'; break;
        case 'x': {
          const int high = i + 2 < typed.size() ? hexValue(typed[i + 2]) : -1;
          const int low = i + 3 < typed.size() ? hexValue(typed[i + 3]) : -1;
          if (high < 0 || low < 0) {
            error = "\\x needs two hexadecimal digits";
            return std::nullopt;
          }
          out += static_cast<char>(high * 16 + low);
          i += 4;
          continue;
        }
        default:
          error = std::string("unknown escape \\") + kind;
          return std::nullopt;
      }
      i += 2;
      continue;
    }
    const auto codePoint = ReadUtf8(typed, i);
    if (!codePoint) {
      error = "malformed UTF-8";
      return std::nullopt;
    }
    const auto byte = WindowsByteOf(*codePoint);
    if (!byte) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "U+%04X is not in the Windows character set",
                    static_cast<unsigned>(*codePoint));
      error = buffer;
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

std::string encodeOutput(std::string_view bytes, bool raw) {
  std::string out;
  appendOutput(out, bytes, raw);
  return out;
}

void appendOutput(std::string& out, std::string_view bytes, bool raw) {
  if (raw) {
    out += bytes;
    return;
  }
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (byte) {
      case '\\': out += "\\\\"; continue;
      case '\t': out += "\\t"; continue;
      case '\r': out += "\\r"; continue;
      case '\n': out += "\\n"; continue;
      case 0: out += "\\0"; continue;
      default: break;
    }
    const char32_t c = WindowsCodePoint(byte);
    if (byte < 0x20 || byte == 0x7F || c == 0) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
      out += buffer;
    } else {
      AppendUtf8(out, c);
    }
  }
}

void AnswerLine::integerField(std::int64_t value) {
  char digits[24];
  const auto [end, status] = std::to_chars(digits, digits + sizeof digits, value);
  field(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

std::int64_t parseInteger(std::string_view text, std::int64_t lowest, std::int64_t highest, const std::string& what) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  std::uint64_t magnitude = 0;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (digits.empty() || (status != std::errc() && status != std::errc::result_out_of_range) ||
      end != digits.data() + digits.size()) {
    throw UsageError{what + ": malformed number '" + std::string(text) + "'"};
  }
  const bool fits = status == std::errc() && magnitude <= (negative ? static_cast<std::uint64_t>(-lowest)
                                                                     : static_cast<std::uint64_t>(highest));
  const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (!fits || value < lowest || value > highest) {
    throw UsageError{what + ": " + std::string(text) + " is outside " + std::to_string(lowest) + " to " +
                     std::to_string(highest)};
  }
  return value;
}

std::string decodeText(std::string_view typed, const std::string& what) {
  std::string error;
  auto decoded = decodeArgument(typed, error);
  if (!decoded) throw UsageError{what + ": " + error};
  return *decoded;
}

ShortString parseShortString(std::string_view typed, const std::string& what) {
  const std::string bytes = decodeText(typed, what);
  if (bytes.size() > ShortString::kMaxLength) {
    throw UsageError{what + ": a text holds at most 255 characters, this one " + std::to_string(bytes.size())};
  }
  return ShortString(bytes);
}

}  // namespace mervant::abi
