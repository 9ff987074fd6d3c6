#include "shell_words.hpp"

#include "platform/system/shell_words.hpp"

namespace mervant::cli {

bool ShellWords::split(std::string_view line, std::string& error) {
  words_.clear();
  unquoted_.clear();
  // An unquoted word is never longer than its part of the line: with room for the whole line, the
  // buffer never moves and the views into it stay valid.
  if (unquoted_.capacity() < line.size()) unquoted_.reserve(line.size());
  struct Sink {
    ShellWords& words;
    std::size_t from = 0;
    void plain(std::string_view word) { words.words_.push_back(word); }
    void begin() { from = words.unquoted_.size(); }
    void append(char c) { words.unquoted_ += c; }
    void end() { words.words_.emplace_back(words.unquoted_.data() + from, words.unquoted_.size() - from); }
  } sink{*this};
  switch (platform::SplitWords(line, sink)) {
    case platform::WordsProblem::None:
      return true;
    case platform::WordsProblem::BackslashAtEnd:
      error = "a backslash at the end of the line";
      return false;
    case platform::WordsProblem::UnclosedApostrophe:
      error = "unclosed '";
      return false;
    case platform::WordsProblem::UnclosedQuote:
      error = "unclosed \"";
      return false;
  }
  return false;
}

}  // namespace mervant::cli
