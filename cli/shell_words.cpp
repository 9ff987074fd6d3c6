#include "shell_words.hpp"

namespace mervant::cli {

std::optional<std::vector<std::string>> splitWords(std::string_view line, std::string& error) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word)), word.clear(), inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\\') {
      if (i + 1 < line.size()) word += line[++i];
      continue;
    }
    if (c == '\'' || c == '"') {
      const std::size_t close = line.find(c, i + 1);
      if (close == std::string_view::npos) {
        error = std::string("unclosed ") + c;
        return std::nullopt;
      }
      word.append(line.substr(i + 1, close - i - 1));
      i = close;
      continue;
    }
    word += c;
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace mervant::cli
