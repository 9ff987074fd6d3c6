// Splitting a line into words as a POSIX shell does, without its expansions: the --batch lines of
// the command line and the command lines WAITEXEC starts are split alike.
#pragma once

#include <cstddef>
#include <string_view>

namespace mervant::platform {

enum class WordsProblem { None, BackslashAtEnd, UnclosedApostrophe, UnclosedQuote };

// Blanks (space and TAB) separate words. Outside quotes a backslash keeps the next character as it
// is; '...' keeps its content as it is; inside "..." a backslash keeps the next character when that
// is $ ` " or \, and is itself kept before any other. Nothing else is special.
// The sink hears each word: plain(view of the line) for a word without quotes or backslashes, or
// begin(), append(c) for each of its characters, end() for the others. An unclosed quotation or a
// backslash at the end of the line ends the split with its problem.
template <class Sink>
WordsProblem SplitWords(std::string_view line, Sink& sink) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto quoting = [](char c) { return c == '\\' || c == '\'' || c == '"'; };
  const auto escapedInQuotes = [](char c) { return c == '$' || c == '`' || c == '"' || c == '\\'; };
  const std::size_t n = line.size();
  std::size_t i = 0;
  for (;;) {
    while (i < n && blank(line[i])) ++i;
    if (i == n) return WordsProblem::None;
    const std::size_t start = i;
    while (i < n && !blank(line[i]) && !quoting(line[i])) ++i;
    if (i == n || blank(line[i])) {
      sink.plain(line.substr(start, i - start));
      continue;
    }
    sink.begin();
    for (std::size_t k = start; k < i; ++k) sink.append(line[k]);
    while (i < n && !blank(line[i])) {
      const char c = line[i];
      if (c == '\\') {
        if (i + 1 == n) return WordsProblem::BackslashAtEnd;
        sink.append(line[i + 1]);
        i += 2;
      } else if (c == '\'') {
        const std::size_t close = line.find('\'', i + 1);
        if (close == std::string_view::npos) return WordsProblem::UnclosedApostrophe;
        for (++i; i < close; ++i) sink.append(line[i]);
        ++i;
      } else if (c == '"') {
        for (++i; i < n && line[i] != '"'; ++i) {
          if (line[i] == '\\' && i + 1 < n && escapedInQuotes(line[i + 1])) ++i;
          sink.append(line[i]);
        }
        if (i == n) return WordsProblem::UnclosedQuote;
        ++i;
      } else {
        sink.append(c);
        ++i;
      }
    }
    sink.end();
  }
}

}  // namespace mervant::platform
