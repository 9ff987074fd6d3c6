// What the terminal box and the terminal windows both do with the controlling terminal.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/system/codepage.hpp"

namespace mervant::platform {

// The controlling terminal, opened anew for each use (the host may have none); -1 when there is
// none.
inline int OpenControllingTerminal(int access = O_RDWR) { return ::open("/dev/tty", access | O_NOCTTY | O_CLOEXEC); }

// Read after an Escape byte: true when it came alone (the Escape key); false when it started a
// key's sequence (arrows, function keys, Alt+key), which is read to its final byte (into `final`
// where given: 'A' to 'D' for the arrows, 'Z' for Shift+Tab) so that none of it counts as typed.
// The rest of a sequence comes at once.
inline bool EscapeCameAlone(int fd, unsigned char* final = nullptr) {
  constexpr int kSequenceMilliseconds = 40;
  const auto readSoon = [fd](unsigned char& byte) {
    pollfd more{fd, POLLIN, 0};
    return ::poll(&more, 1, kSequenceMilliseconds) > 0 && ::read(fd, &byte, 1) == 1;
  };
  unsigned char next = 0;
  if (!readSoon(next)) return true;
  if (next == '[' || next == 'O') {
    while (readSoon(next) && (next < 0x40 || next > 0x7E)) {
    }
  }
  if (final != nullptr) *final = next;
  return false;
}

// Writes all of text, going on after an interrupted or partial write; false when the terminal
// takes no more.
inline bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The terminal's width in columns; 80 when it does not say or says less than 20.
inline int TerminalColumns(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20) return size.ws_col;
  return 80;
}

// UTF-8 text as the terminal may be given it: control characters (C0, DEL and C1) and bytes that
// are no UTF-8 show as "?", so that nothing a host's text or a file name holds moves the cursor
// or starts an escape sequence; the control characters in `kept` (line feed, tab) stay for the
// layout to deal with.
inline std::string PrintableOnTerminal(std::string_view utf8, std::string_view kept = {}) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t at = i;
    const auto c = ReadUtf8(utf8, i);
    if (i == at) ++i;
    const bool control = !c || *c < 0x20 || (*c >= 0x7F && *c < 0xA0);
    if (control && !(c && *c < 0x20 && kept.find(static_cast<char>(*c)) != std::string_view::npos)) {
      out += '?';
    } else {
      out.append(utf8.substr(at, i - at));
    }
  }
  return out;
}

}  // namespace mervant::platform
