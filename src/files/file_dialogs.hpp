// The file-name dialogs' preparation of what the host passes and of what the user chose: pure
// functions of their inputs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mervant/dialogs.hpp"
#include "mervant/shortstring.hpp"
#include "platform/toolkits/chooser.hpp"

namespace mervant {

// The starting directory as the host gave it: up to its zero and at most 255 characters, one
// trailing backslash removed ("C:\DATEN\" is "C:\DATEN", "C:\" is "C:").
ShortString PreparedDirectory(const char* directory) noexcept;

// A prepared directory as a Linux path (UTF-8, absolute, without "." and ".." or a trailing
// slash). Backslashes are slashes, and a drive prefix "X:" stands for the one file tree, as if it
// were every drive: "X:\A" is "/A", while "X:A", "X:" and a name without a leading slash are
// taken from `current`, the current directory.
std::string LinuxDirectory(const ShortString& prepared, std::string_view current);

// A path as LinuxDirectory makes it, a relative one taken from `base`.
std::string AbsolutePath(std::string_view path, std::string_view base);

// The filter list's pairs, read to its empty text or to 1024 bytes as the 16-bit frame copies
// it: the description, and the patterns separated by semicolons, blanks around them dropped. A
// last description without its patterns is left out; a null list has no pairs.
std::vector<platform::ChooserFilter> FilterEntries(FilterList filter);

// The caption in UTF-8, at most 255 characters; empty for a null pointer.
std::string CaptionText(const char* caption);

// Fills the whole answer buffer: the name (at most 255 characters), then zeros.
void WriteAnswer(AnswerBuffer answer, std::string_view name) noexcept;

}  // namespace mervant
