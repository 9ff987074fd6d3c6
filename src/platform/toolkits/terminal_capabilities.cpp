/*
 * Turns the compiled terminfo entry for a terminal name into four yes/no flags. CurrentTerminal
 * keeps the last result for the current TERM and otherwise asks CapabilitiesOf, which tries one
 * directory after another through ReadEntry until one yields bytes. CapabilitiesOfEntry then looks
 * the strings up through Entry. A failed search or a malformed entry ends as empty strings, so the
 * flags stay false.
 */
#include "platform/toolkits/terminal_capabilities.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace mervant::platform {
namespace {

// The strings' places in a compiled entry, in the order of the terminfo standard.
enum StringCapability : int {
  kScrollRegion = 3,    // csr
  kClearToEnd = 7,      // ed
  kCursorAddress = 10,  // cup
  kCursorDown = 11,     // cud1
  kCursorUp = 19,       // cuu1
  kReverse = 34,        // rev
  kUnderline = 36,      // smul
  kCursorDowns = 107,   // cud
  kCursorUps = 114,     // cuu
  kRestoreCursor = 126, // rc
  kSaveCursor = 128,    // sc
};

constexpr std::size_t kLongestEntry = 32768;  // the format's own limit

// Sign-extended, so the bytes FF FF give -1; callers take negative values as absent or invalid.
// The caller must make sure that at + 1 is inside bytes.
int Little16(std::string_view bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The bytes of the entry's string `which`, empty when it is absent or cancelled.
class Entry {
 public:
  // Members are set only after the last check, so a rejected entry keeps count_ at 0 and string()
  // answers empty.
  explicit Entry(std::string_view bytes) noexcept {
    if (bytes.size() < 12) return;
    const int magic = Little16(bytes, 0);
    const int numberSize = magic == 0432 ? 2 : magic == 01036 ? 4 : 0;
    if (numberSize == 0) return;
    const int names = Little16(bytes, 2), bools = Little16(bytes, 4), numbers = Little16(bytes, 6), strings = Little16(bytes, 8),
              table = Little16(bytes, 10);
    if (names < 0 || bools < 0 || numbers < 0 || strings < 0 || table < 0) return;
    // With 20 name bytes and 37 flags the sum is 69, padded to 70; ten 2-byte numbers put the
    // offsets at 90, and 30 strings put the table at 150.
    std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(bools);
    at += at % 2;  // the numbers start on an even byte
    at += static_cast<std::size_t>(numbers) * static_cast<std::size_t>(numberSize);
    const std::size_t tableAt = at + 2 * static_cast<std::size_t>(strings);
    // This check also covers the offsets before the table, which string() reads without checking
    // again.
    if (tableAt + static_cast<std::size_t>(table) > bytes.size()) return;
    bytes_ = bytes;
    offsetsAt_ = at;
    count_ = strings;
    table_ = bytes.substr(tableAt, static_cast<std::size_t>(table));
  }

  // The view points into the caller's bytes and must not outlive them. A string lacking its NUL
  // ends with the table.
  std::string_view string(int which) const noexcept {
    if (which >= count_) return {};
    const int offset = Little16(bytes_, offsetsAt_ + 2 * static_cast<std::size_t>(which));
    if (offset < 0 || static_cast<std::size_t>(offset) >= table_.size()) return {};
    const std::string_view rest = table_.substr(static_cast<std::size_t>(offset));
    return rest.substr(0, rest.find('\0'));
  }
  bool is(int which, std::string_view value) const noexcept { return string(which) == value; }
  // Only the start and the final byte are compared; the parameters between them are not.
  bool startsAnsi(int which, char final) const noexcept {
    const std::string_view s = string(which);
    return s.size() >= 3 && s.substr(0, 2) == "\x1b[" && s.back() == final;
  }

 private:
  std::string_view bytes_, table_;
  std::size_t offsetsAt_ = 0;
  int count_ = 0;
};

// Reads `directory`/t/term (or the hexadecimal directory some systems use) into `buffer`.
std::size_t ReadEntry(const char* directory, const char* term, std::array<char, kLongestEntry>& buffer) noexcept {
  if (directory == nullptr || *directory == '\0') return 0;
  char path[1024];
  for (const char* form : {"%s/%c/%s", "%s/%02x/%s"}) {
    // snprintf returns the full length even when it truncates, so a path that does not fit is
    // skipped, not opened cut short.
    if (std::snprintf(path, sizeof path, form, directory, form[4] == 'c' ? term[0] : static_cast<unsigned char>(term[0]), term) >=
        static_cast<int>(sizeof path)) {
      continue;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    std::size_t got = 0;
    for (ssize_t n; got < buffer.size() && (n = ::read(fd, buffer.data() + got, buffer.size() - got)) != 0;) {
      if (n < 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > 0) return got;
  }
  return 0;
}

}  // namespace

TerminalCapabilities CapabilitiesOfEntry(std::string_view bytes) noexcept {
  const Entry entry(bytes);
  TerminalCapabilities can;
  // The drawing code writes these sequences literally instead of taking them from the entry, so
  // the entry must agree with them. The split literals keep the digit out of the hex escape.
  can.scrollRegion = entry.startsAnsi(kScrollRegion, 'r') && entry.startsAnsi(kCursorAddress, 'H') &&
                     entry.is(kClearToEnd, "\x1b[J") && entry.is(kSaveCursor, "\x1b" "7") && entry.is(kRestoreCursor, "\x1b" "8");
  can.cursorUpDown = entry.is(kCursorUp, "\x1b[A") && entry.startsAnsi(kCursorUps, 'A') && entry.startsAnsi(kCursorDowns, 'B') &&
                     !entry.string(kCursorDown).empty();
  can.underline = !entry.string(kUnderline).empty();
  can.reverse = !entry.string(kReverse).empty();
  return can;
}

TerminalCapabilities CapabilitiesOf(const char* term) noexcept {
  // The name becomes part of a path, where a '/' would lead out of the database directory.
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0 || std::strchr(term, '/') != nullptr) return {};
  std::array<char, kLongestEntry> buffer;
  std::size_t got = ReadEntry(std::getenv("TERMINFO"), term, buffer);
  if (got == 0 && std::getenv("HOME") != nullptr) {
    char own[1024];
    if (std::snprintf(own, sizeof own, "%s/.terminfo", std::getenv("HOME")) < static_cast<int>(sizeof own)) {
      got = ReadEntry(own, term, buffer);
    }
  }
  // $TERMINFO_DIRS: directories separated by ':', an empty one for the system's.
  if (const char* dirs = std::getenv("TERMINFO_DIRS"); got == 0 && dirs != nullptr) {
    // For "/a::/b" this tries /a, skips the empty item and tries /b; the system's directories
    // follow after the loop.
    for (const char* start = dirs; got == 0 && *start != '\0';) {
      const char* end = std::strchr(start, ':');
      const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - start) : std::strlen(start);
      char directory[1024];
      if (length > 0 && length < sizeof directory) {
        std::memcpy(directory, start, length);
        directory[length] = '\0';
        got = ReadEntry(directory, term, buffer);
      }
      start += length + (end != nullptr ? 1 : 0);
    }
  }
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/usr/lib/terminfo"}) {
    if (got == 0) got = ReadEntry(system, term, buffer);
  }
  return CapabilitiesOfEntry(std::string_view(buffer.data(), got));
}

TerminalCapabilities CurrentTerminal() noexcept {
  static std::mutex lock;
  static char lastTerm[256] = {};
  static bool known = false;
  static TerminalCapabilities last;
  const std::lock_guard guard(lock);
  const char* term = std::getenv("TERM");
  const char* name = term != nullptr ? term : "";
  // Only a change of TERM causes a new read. A name of 256 bytes or more never equals its
  // shortened copy, so each call lands here and gets no capabilities.
  if (!known || std::strncmp(lastTerm, name, sizeof lastTerm) != 0) {
    last = std::strlen(name) < sizeof lastTerm ? CapabilitiesOf(term) : TerminalCapabilities{};
    std::strncpy(lastTerm, name, sizeof lastTerm - 1);
    known = true;
  }
  return last;
}

}  // namespace mervant::platform
