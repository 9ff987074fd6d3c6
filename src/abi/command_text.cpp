#include "abi/command_text.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "core/integer_reading.hpp"
#include "platform/system/codepage.hpp"

namespace mervant::abi {
namespace {

using platform::AppendUtf8;
using platform::ReadUtf8;
using platform::WindowsByteOf;
using platform::WindowsCodePoint;

void AppendHexEscape(std::string& out, unsigned char byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const char escape[4] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
  out.append(escape, 4);
}

// The escape of the backslash and of the bytes that would break a line or its fields; nullptr
// for any other byte.
const char* LineEscape(unsigned char byte) {
  switch (byte) {
    case '\\': return "\\\\";
    case '\t': return "\\t";
    case '\r': return "\\r";
    case '\n': return "\\n";
    case 0: return "\\0";
    default: return nullptr;
  }
}

// Printable ASCII other than the backslash: shown as it is in every form.
// Characters that show as nothing or as a blank, or turn the text's direction: typed by mistake
// (a byte order mark an editor put at a file's start, a no-break space) they would make an error
// line name something that looks right.
bool IsInvisible(char32_t c) {
  return c == 0xA0 || c == 0xAD || c == 0x34F || c == 0x61C || (c >= 0x115F && c <= 0x1160) ||
         (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) || (c >= 0x2000 && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

bool IsPlain(unsigned char byte) { return byte >= 0x20 && byte < 0x7F && byte != '\\'; }

[[noreturn]] void Refuse(const std::string& what, std::string_view problem) {
  std::string message = what;
  message += ": ";
  message += problem;
  throw UsageError{std::move(message)};
}

}  // namespace

std::size_t DecodeInto(char* out, std::size_t limit, std::string_view typed, const std::string& what) {
  std::size_t n = 0;
  const auto put = [&](char byte) {
    if (n < limit) out[n] = byte;
    ++n;
  };
  std::size_t i = 0;
  while (i < typed.size()) {
    const auto c = static_cast<unsigned char>(typed[i]);
    if (c < 0x80 && c != '\\') {  // ASCII is the same byte in the Windows character set
      put(static_cast<char>(c));
      ++i;
      continue;
    }
    if (c == '\\') {
      if (i + 1 >= typed.size()) Refuse(what, "a backslash at the end of a text");
      switch (typed[i + 1]) {
        case '\\': put('\\'); break;
        case 't': put('\t'); break;
        case 'r': put('\r'); break;
        case 'n': put('\n'); break;
        case '0': put('\0'); break;
        case 'x': {
          const int high = i + 2 < typed.size() ? HexDigitValue(static_cast<unsigned char>(typed[i + 2])) : -1;
          const int low = i + 3 < typed.size() ? HexDigitValue(static_cast<unsigned char>(typed[i + 3])) : -1;
          if (high < 0 || low < 0) Refuse(what, "\\x needs two hexadecimal digits");
          put(static_cast<char>(high * 16 + low));
          i += 4;
          continue;
        }
        default: {
          // The character after the backslash, whole, as typed input is shown.
          std::size_t end = i + 1;
          if (!ReadUtf8(typed, end)) end = i + 2;
          std::string problem = "unknown escape \\";
          AppendTyped(problem, typed.substr(i + 1, end - i - 1));
          Refuse(what, problem);
        }
      }
      i += 2;
      continue;
    }
    const auto codePoint = ReadUtf8(typed, i);
    if (!codePoint) Refuse(what, "malformed UTF-8");
    const auto byte = WindowsByteOf(*codePoint);
    if (!byte) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "U+%04X is not in the Windows character set",
                    static_cast<unsigned>(*codePoint));
      Refuse(what, buffer);
    }
    put(static_cast<char>(*byte));
  }
  return n;
}

void AppendOutput(std::string& out, std::string_view bytes, bool raw) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // A run of printable ASCII goes in at once: most texts are nothing else.
    std::size_t plain = i;
    while (plain < bytes.size() && IsPlain(static_cast<unsigned char>(bytes[plain]))) ++plain;
    out.append(bytes.data() + i, plain - i);
    if (plain == bytes.size()) return;
    i = plain;
    const auto byte = static_cast<unsigned char>(bytes[i++]);
    if (raw) {
      const char* escape = byte == 0 ? nullptr : LineEscape(byte);
      if (escape != nullptr) {
        out += escape;
      } else {
        out += static_cast<char>(byte);
      }
      continue;
    }
    if (const char* escape = LineEscape(byte)) {
      out += escape;
      continue;
    }
    const char32_t c = WindowsCodePoint(byte);
    if (byte < 0x20 || byte == 0x7F || c == 0) {
      AppendHexEscape(out, byte);
    } else {
      AppendUtf8(out, c);
    }
  }
}

void AppendTyped(std::string& out, std::string_view typed) {
  std::size_t i = 0;
  while (i < typed.size()) {
    const auto byte = static_cast<unsigned char>(typed[i]);
    if (IsPlain(byte)) {
      out += static_cast<char>(byte);
      ++i;
    } else if (const char* escape = LineEscape(byte)) {
      out += escape;
      ++i;
    } else if (byte < 0x80) {
      AppendHexEscape(out, byte);
      ++i;
    } else {
      std::size_t end = i;
      const auto codePoint = ReadUtf8(typed, end);
      const bool shown = codePoint && *codePoint >= 0xA0 && !(*codePoint >= 0xD800 && *codePoint <= 0xDFFF);
      if (shown && !IsInvisible(*codePoint)) {
        out.append(typed.data() + i, end - i);
        i = end;
      } else if (shown) {
        for (; i < end; ++i) AppendHexEscape(out, static_cast<unsigned char>(typed[i]));
      } else {
        AppendHexEscape(out, byte);
        ++i;
      }
    }
  }
}

std::string QuotedForError(std::string_view typed) {
  std::string out = "'";
  AppendTyped(out, typed);
  out += '\'';
  return out;
}

void AnswerLine::integerField(std::int64_t value, std::string_view label) {
  separate();
  line_ += label;
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room and status needs no check.
  char digits[24];
  const auto [end, status] = std::to_chars(digits, digits + sizeof digits, value);
  line_.append(digits, static_cast<std::size_t>(end - digits));
}

std::int64_t ParseInteger(std::string_view text, std::int64_t lowest, std::int64_t highest, const std::string& what) {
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
    Refuse(what, "malformed number " + QuotedForError(text));
  }
  const bool fits = status == std::errc() && magnitude <= (negative ? static_cast<std::uint64_t>(-lowest)
                                                                     : static_cast<std::uint64_t>(highest));
  if (!fits) {
    Refuse(what, std::string(text) + " is outside " + std::to_string(lowest) + " to " + std::to_string(highest));
  }
  return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

std::string DecodeText(std::string_view typed, const std::string& what) {
  // Every escape and every UTF-8 sequence decodes to fewer bytes than it takes.
  std::string bytes(typed.size(), '\0');
  bytes.resize(DecodeInto(bytes.data(), bytes.size(), typed, what));
  return bytes;
}

ShortString ParseShortString(std::string_view typed, const std::string& what) {
  ShortString text;
  const std::size_t length = DecodeInto(reinterpret_cast<char*>(text.chars()), ShortString::kMaxLength, typed, what);
  if (length > ShortString::kMaxLength) {
    Refuse(what, "a text holds at most 255 characters, this one " + std::to_string(length));
  }
  text.setLength(length);
  return text;
}

}  // namespace mervant::abi
