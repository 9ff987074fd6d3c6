// The command line's form of arguments and answers: texts between the terminal (UTF-8, with
// backslash escapes) and the library (Windows-1252), numbers in their slots' ranges, and the
// answer line whose fields are separated by TAB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mervant/shortstring.hpp"

namespace mervant::abi {

// Bad input on the command line: the message names what is wrong.
struct UsageError {
  std::string message;
};

struct CommandOptions {
  // Texts printed as their Windows-1252 bytes, not converted and escaped; only the backslash, TAB,
  // LF and CR are still escaped, so that the line and its fields keep their layout.
  bool raw = false;
};

// UTF-8 as typed, with the escapes \\ \t \r \n \0 and \xHH (one byte, as is), into Windows-1252,
// appended to `out`; at most `limit` bytes are stored, the rest only counted. Returns the length
// of the whole decoded text; throws UsageError naming `what` for malformed input.
std::size_t DecodeInto(char* out, std::size_t limit, std::string_view typed, const std::string& what);

// Windows-1252 bytes as UTF-8 with \\ \t \r \n \0 and \xHH for the backslash, control bytes and
// bytes the character set leaves undefined; with `raw`, the bytes as they are but for \\ \t \n \r.
void AppendOutput(std::string& out, std::string_view bytes, bool raw);

// Typed input (UTF-8, perhaps malformed) as an error message shows it: control bytes, the
// backslash, C1 controls and bytes of malformed UTF-8 as the escapes above, so that no byte of it
// can break the line or reach the terminal as a control.
void AppendTyped(std::string& out, std::string_view typed);
// The same between single quotes: 'what was typed'.
std::string QuotedForError(std::string_view typed);

// One answer: its fields in order, separated by one TAB. Cleared and filled again for each call,
// so that its buffer is reused.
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
    AppendOutput(line_, windows1252, options.raw);
  }
  // A field of a number in decimal, after an ASCII label ("LastValError=").
  void integerField(std::int64_t value, std::string_view label = {});
  const std::string& text() const noexcept { return line_; }

 private:
  void separate() {
    if (fields_++ != 0) line_ += '\t';
  }
  std::string line_;
  std::size_t fields_ = 0;
};

// Integers: decimal with an optional sign, or 0x hexadecimal, within [lowest, highest].
std::int64_t ParseInteger(std::string_view text, std::int64_t lowest, std::int64_t highest, const std::string& what);

// A text argument decoded into the Windows character set; at most 255 characters for a
// ShortString.
std::string DecodeText(std::string_view typed, const std::string& what);
ShortString ParseShortString(std::string_view typed, const std::string& what);

}  // namespace mervant::abi
