// What the terminal named by TERM can do, read from its entry in the terminfo database (the
// compiled entries, read here without a library). The terminal forms use the ANSI sequences only
// where the entry gives them; a dumb or unknown terminal gets plain lines.
#pragma once

#include <string_view>

namespace mervant::platform {

struct TerminalCapabilities {
  bool scrollRegion = false;  // a scroll region, cursor addressing and a saved cursor, ANSI's
  bool cursorUpDown = false;  // the cursor moved up and down a number of lines, ANSI's
  bool underline = false;
  bool reverse = false;
};

// The capabilities of a compiled terminfo entry (the legacy format and the one with 32-bit
// numbers); none for anything else.
TerminalCapabilities CapabilitiesOfEntry(std::string_view entry) noexcept;
// The entry of `term` in the terminfo database ($TERMINFO, ~/.terminfo, $TERMINFO_DIRS and the
// system's directories); none for no name, "dumb", a name with a '/' or one without an entry.
TerminalCapabilities CapabilitiesOf(const char* term) noexcept;
// The capabilities of the terminal TERM names now, read once for each name.
TerminalCapabilities CurrentTerminal() noexcept;

}  // namespace mervant::platform
