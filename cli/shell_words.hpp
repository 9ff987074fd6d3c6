// Splitting a --batch line into words as a POSIX shell does, without its expansions.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mervant::cli {

// The words of one line. A word without quotes or backslashes is a view of the line itself; the
// others are unquoted into a buffer of this object, reused from line to line.
class ShellWords {
 public:
  std::span<const std::string_view> all() const noexcept { return words_; }
  std::size_t size() const noexcept { return words_.size(); }

  // The words as platform::SplitWords splits them. False, with `error` set, for an unclosed
  // quotation or a backslash at the end of the line. The words stay valid while `line` does and
  // until the next split.
  bool split(std::string_view line, std::string& error);

 private:
  std::vector<std::string_view> words_;
  std::string unquoted_;
};

}  // namespace mervant::cli
