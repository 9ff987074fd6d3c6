// Word wrapping of a box's text, shared by the desktop helper (widths in pixels) and the terminal
// (widths in characters).
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mervant::platform {

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
constexpr std::size_t Utf8SequenceLength(unsigned char lead) noexcept {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The characters of a UTF-8 text.
inline std::size_t Utf8Length(std::string_view text) noexcept {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// A tab goes to the next multiple of eight characters.
inline std::string ExpandTabs(std::string_view line) {
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\t') {
      do out += ' ', ++column;
      while (column % 8 != 0);
      ++i;
      continue;
    }
    const std::size_t n = std::min(Utf8SequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
    out.append(line, i, n);
    i += n;
    ++column;
  }
  return out;
}

// `text` ("\n" breaks lines) in lines no wider than `maxWidth` as `width(std::string_view)`
// measures them: broken between words, the blanks at a break dropped; a word wider than a line is
// cut between characters.
template <class Width>
std::vector<std::string> WrapText(std::string_view text, int maxWidth, Width width) {
  std::vector<std::string> lines;
  for (bool more = true; more;) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string paragraph = ExpandTabs(text.substr(0, end));
    more = end < text.size();
    if (more) text.remove_prefix(end + 1);
    std::string line;
    for (std::size_t i = 0; i < paragraph.size();) {
      const std::size_t wordStart = paragraph.find_first_not_of(' ', i);
      if (wordStart == std::string::npos) {
        line.append(paragraph, i);  // trailing blanks stay on their line
        break;
      }
      const std::size_t wordEnd = std::min(paragraph.find(' ', wordStart), paragraph.size());
      const std::string_view blanks = std::string_view(paragraph).substr(i, wordStart - i);
      std::string_view word = std::string_view(paragraph).substr(wordStart, wordEnd - wordStart);
      i = wordEnd;
      if (width(line + std::string(blanks) + std::string(word)) <= maxWidth) {
        line.append(blanks).append(word);
        continue;
      }
      if (!line.empty()) lines.push_back(line);
      while (width(word) > maxWidth) {
        std::size_t cut = std::min(Utf8SequenceLength(static_cast<unsigned char>(word[0])), word.size());
        while (cut < word.size()) {
          const std::size_t next = std::min(cut + Utf8SequenceLength(static_cast<unsigned char>(word[cut])), word.size());
          if (width(word.substr(0, next)) > maxWidth) break;
          cut = next;
        }
        lines.emplace_back(word.substr(0, cut));
        word.remove_prefix(cut);
      }
      line.assign(word);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace mervant::platform
