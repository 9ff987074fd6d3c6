// Texts between the terminal (UTF-8, with backslash escapes) and the library (Windows-1252).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mervant::cli {

// UTF-8 as typed, with the escapes \\ \t \r \n \0 and \xHH (one byte, as is), into Windows-1252.
// On failure returns nothing and says why in `error`.
std::optional<std::string> decodeArgument(std::string_view typed, std::string& error);

// Windows-1252 bytes as UTF-8 with \\ \t \r \n \0 and \xHH for the backslash, control bytes and
// bytes the character set leaves undefined; with `raw`, the bytes as they are.
std::string encodeOutput(std::string_view bytes, bool raw);

}  // namespace mervant::cli
