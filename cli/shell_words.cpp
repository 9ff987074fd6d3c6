#include "shell_words.hpp"

namespace mervant::cli {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isQuoting(char c) { return c == '\\' || c == '\'' || c == '"'; }
// What a backslash escapes inside double quotes (a newline too, but a line holds none).
bool isEscapedInDoubleQuotes(char c) { return c == '$' || c == '`' || c == '"' || c == '\\'; }

}  // namespace

bool ShellWords::split(std::string_view line, std::string& error) {
  words_.clear();
  unquoted_.clear();
  // An unquoted word is never longer than its part of the line: with room for the whole line, the
  // buffer never moves and the views into it stay valid.
  if (unquoted_.capacity() < line.size()) unquoted_.reserve(line.size());
  const std::size_t n = line.size();
  std::size_t i = 0;
  for (;;) {
    while (i < n && isBlank(line[i])) ++i;
    if (i == n) return true;
    const std::size_t start = i;
    while (i < n && !isBlank(line[i]) && !isQuoting(line[i])) ++i;
    if (i == n || isBlank(line[i])) {
      words_.push_back(line.substr(start, i - start));
      continue;
    }
    const std::size_t from = unquoted_.size();
    unquoted_.append(line, start, i - start);
    while (i < n && !isBlank(line[i])) {
      const char c = line[i];
      if (c == '\\') {
        if (i + 1 == n) {
          error = "a backslash at the end of the line";
          return false;
        }
        unquoted_ += line[i + 1];
        i += 2;
      } else if (c == '\'') {
        const std::size_t close = line.find('\'', i + 1);
        if (close == std::string_view::npos) {
          error = "unclosed '";
          return false;
        }
        unquoted_.append(line, i + 1, close - i - 1);
        i = close + 1;
      } else if (c == '"') {
        for (++i; i < n && line[i] != '"'; ++i) {
          if (line[i] == '\\' && i + 1 < n && isEscapedInDoubleQuotes(line[i + 1])) ++i;
          unquoted_ += line[i];
        }
        if (i == n) {
          error = "unclosed \"";
          return false;
        }
        ++i;
      } else {
        unquoted_ += c;
        ++i;
      }
    }
    words_.emplace_back(unquoted_.data() + from, unquoted_.size() - from);
  }
}

}  // namespace mervant::cli
