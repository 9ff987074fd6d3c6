// The command line's form of arguments and answers: texts between the terminal (UTF-8, with
// backslash escapes) and the library (Windows-1252), numbers in their slots' ranges, and the
// answer line whose fields are separated by TAB.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mervant/shortstring.hpp"

namespace mervant::abi {

// Bad input on the command line: the message names what is wrong.
struct UsageError {
  std::string message;
};

struct CommandOptions {
  bool raw = false;  // texts printed as their bytes, not escaped
};

// UTF-8 as typed, with the escapes \\ \t \r \n \0 and \xHH (one byte, as is), into Windows-1252.
// On failure returns nothing and says why in `error`.
std::optional<std::string> decodeArgument(std::string_view typed, std::string& error);

// Windows-1252 bytes as UTF-8 with \\ \t \r \n \0 and \xHH for the backslash, control bytes and
// bytes the character set leaves undefined; with `raw`, the bytes as they are.
std::string encodeOutput(std::string_view bytes, bool raw);
void appendOutput(std::string& out, std::string_view bytes, bool raw);

// One answer: its fields in order, separated by one TAB.
class AnswerLine {
 public:
  void clear() noexcept {
    line_.clear();
    fields_ = 0;
  }
  // A field of ASCII text (numbers, true/false).
  void field(std::string_view ascii) {
    separate();
    line_ += ascii;
  }
  // A field holding a text of the library, shown as the command line shows texts.
  void textField(std::string_view windows1252, const CommandOptions& options) {
    separate();
    appendOutput(line_, windows1252, options.raw);
  }
  void integerField(std::int64_t value);
  const std::string& text() const noexcept { return line_; }
  std::size_t fields() const noexcept { return fields_; }

 private:
  void separate() {
    if (fields_++ != 0) line_ += '\t';
  }
  std::string line_;
  std::size_t fields_ = 0;
};

// Integers: decimal with an optional sign, or 0x hexadecimal, within [lowest, highest].
std::int64_t parseInteger(std::string_view text, std::int64_t lowest, std::int64_t highest, const std::string& what);

// A text argument decoded into the Windows character set; at most 255 characters for a
// ShortString.
std::string decodeText(std::string_view typed, const std::string& what);
ShortString parseShortString(std::string_view typed, const std::string& what);

}  // namespace mervant::abi
