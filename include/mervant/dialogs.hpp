// The file-name dialogs, and their parameter types beyond texts and numbers.
#pragma once

#include <cstdint>

#include "mervant/shortstring.hpp"

namespace mervant MERVANT_VISIBLE {

// A 16-bit window handle of the host (0 for none).
enum class WindowHandle : std::uint16_t {};

// The host's answer buffer: the dialogs always write exactly kSize bytes into it, the chosen name
// zero-terminated first.
struct AnswerBuffer {
  static constexpr std::size_t kSize = 256;
  char* bytes;
};

// A filter list in the platform's format: pairs of zero-terminated texts (a description, then
// patterns separated by semicolons), ended by an empty text. A null pointer is no filter.
struct FilterList {
  const char* pairs;
};

// The Open dialog: the user picks an existing file in an existing directory. The chooser starts
// in `directory` (zero-terminated, Windows character set, one trailing backslash dropped;
// backslashes are slashes and a drive prefix "X:" stands for the file tree itself, so "C:\DATEN"
// is /DATEN and "C:" or "" the current directory; one that is not there gives the current
// directory), with the filter pairs, the first selected, and the caption ("Öffnen" when null or
// empty). A name the rules Refuse (missing, a directory, not Windows text, longer than 255
// characters) is told to the user, who is asked again. Writes all 256 bytes of `answer`: the
// chosen absolute path in the Windows character set, zero-terminated, then zeros; the empty name
// when cancelled. True when a name was chosen. `owner` has no meaning here.
bool DOFILEOPEN(WindowHandle owner, AnswerBuffer answer, const char* directory, FilterList filter, const char* caption);
// The Save As dialog, as DOFILEOPEN but the file need not exist, and an existing one is taken
// without a question; the caption is "Speichern unter" when null or empty.
bool DOFILESAVE(WindowHandle owner, AnswerBuffer answer, const char* directory, FilterList filter, const char* caption);

}  // namespace mervant
