/*
 * Converts text in both directions by way of Unicode code points. Typed text is walked from left
 * to right: a backslash escape yields its byte directly, anything else is read as one UTF-8
 * sequence and mapped to a byte, and the first failure discards the whole result. Going out, each
 * byte is escaped or written as UTF-8, and what the non-raw form writes decodes back to the same
 * bytes.
 */
#include "text_codec.hpp"

#include <cstdint>
#include <cstdio>

namespace mervant::cli {
namespace {

// Unicode code points of Windows-1252 bytes 0x80-0x9F; 0 where the byte is undefined. Every other
// byte is the code point of the same value.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t codePointOf(unsigned char byte) {
  return (byte >= 0x80 && byte <= 0x9F) ? kHighControls[byte - 0x80] : byte;
}

std::optional<unsigned char> byteOf(char32_t codePoint) {
  // Code points U+0080 to U+009F get no byte: these ranges leave them out and the table holds none
  // of them.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<unsigned char>(codePoint);
  for (int i = 0; i < 32; ++i) {
    // The index is the offset from 0x80: U+20AC is entry 0 and gives 0x80, U+0178 is entry 31 and
    // gives 0x9F.
    if (kHighControls[i] != 0 && kHighControls[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

// Three bytes are enough because the values come from codePointOf, whose largest is 0x2122. U+20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One UTF-8 sequence at text[i]; advances i. Nothing for a malformed sequence.
std::optional<char32_t> readUtf8(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  int extra = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // i + extra is the index of the sequence's last byte, so a sequence cut off by the end is
  // refused before reading past it.
  if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // The smallest value that needs each length, indexed by extra. C0 80 yields 0, below 0x80, and
  // is refused as an overlong form.
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[extra] || c > 0x10FFFF) return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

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
          // A digit beyond the end counts as -1, like a character that is no digit, so one test
          // covers both.
          const int high = i + 2 < typed.size() ? hexValue(typed[i + 2]) : -1;
          const int low = i + 3 < typed.size() ? hexValue(typed[i + 3]) : -1;
          if (high < 0 || low < 0) {
            error = "\\x needs two hexadecimal digits";
            return std::nullopt;
          }
          // The byte does not pass through byteOf, so \x81 can be typed although the character set
          // leaves it undefined.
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
    const auto codePoint = readUtf8(typed, i);
    if (!codePoint) {
      error = "malformed UTF-8";
      return std::nullopt;
    }
    const auto byte = byteOf(*codePoint);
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
  if (raw) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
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
    const char32_t c = codePointOf(byte);
    // A zero byte was already written as \0, so c == 0 here means a byte without a character: 0x81
    // becomes \x81.
    if (byte < 0x20 || byte == 0x7F || c == 0) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
      out += buffer;
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace mervant::cli
