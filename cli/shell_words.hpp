// Splitting a --batch line into words as a POSIX shell does.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervant::cli {

// Blanks and tabs separate words; '...' and "..." keep their content as it is; a backslash outside
// quotes keeps the next character. Nothing, with `error` set, for an unclosed quotation.
std::optional<std::vector<std::string>> splitWords(std::string_view line, std::string& error);

}  // namespace mervant::cli
