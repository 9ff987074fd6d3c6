#include "platform/toolkits/terminal_toolkit.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/codepage.hpp"
#include "platform/system/host_wait.hpp"
#include "platform/system/paths.hpp"
#include "platform/toolkits/terminal_capabilities.hpp"
#include "platform/toolkits/terminal_io.hpp"
#include "platform/toolkits/terminal_windows.hpp"
#include "platform/toolkits/text_wrap.hpp"

namespace mervant::platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGTSTP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// What a signal handler needs to give the terminal back: set up before the handlers go in.
struct RawTerminal {
  int fd = -1;
  termios original{};
  termios raw{};
  struct sigaction previous[kSignalCount]{};
  bool installed[kSignalCount]{};
  int depth = 0;  // boxes open on the terminal (a host window procedure may open one inside one)
};
RawTerminal terminal;

int SignalIndex(int signal) {
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == signal) return i;
  }
  return -1;
}

// The terminal as it was, the host's handler back, and the signal once more, now unblocked. If the
// process goes on (its handler returned, or it was stopped and continued), the box goes on too.
void OnSignal(int signal) {
  const int savedErrno = errno;
  const int i = SignalIndex(signal);
  ::tcsetattr(terminal.fd, TCSANOW, &terminal.original);
  struct sigaction ours{};
  ::sigaction(signal, &terminal.previous[i], &ours);
  sigset_t only, before;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, &before);
  ::raise(signal);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(signal, &ours, nullptr);
  ::tcsetattr(terminal.fd, TCSANOW, &terminal.raw);
  errno = savedErrno;
}

// Raw mode for the box's keys, with the handlers that undo it; the outermost box alone changes
// them.
bool EnterRaw(int fd) {
  if (terminal.depth++ > 0) return true;
  termios original{};
  if (::tcgetattr(fd, &original) != 0) {
    --terminal.depth;
    return false;
  }
  terminal.fd = fd;
  terminal.original = original;
  terminal.raw = original;
  terminal.raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  terminal.raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  terminal.raw.c_cc[VMIN] = 1;
  terminal.raw.c_cc[VTIME] = 0;
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction current{};
    ::sigaction(kSignals[i], nullptr, &current);
    terminal.installed[i] = current.sa_handler != SIG_IGN;  // a signal the host ignores stays ignored
    if (!terminal.installed[i]) continue;
    struct sigaction handler{};
    handler.sa_handler = &OnSignal;
    sigemptyset(&handler.sa_mask);
    ::sigaction(kSignals[i], &handler, &terminal.previous[i]);
  }
  // Keys typed before the box was shown do not answer it.
  ::tcsetattr(fd, TCSAFLUSH, &terminal.raw);
  return true;
}

void LeaveRaw() {
  if (--terminal.depth > 0) return;
  ::tcsetattr(terminal.fd, TCSANOW, &terminal.original);
  for (int i = 0; i < kSignalCount; ++i) {
    if (terminal.installed[i]) ::sigaction(kSignals[i], &terminal.previous[i], nullptr);
  }
  terminal.fd = -1;
}

// "&Ja" as "[ Ja ]" with the J underlined where the terminal can; the focused button as
// "[>Ja<]", in reverse where the terminal can.
std::string ButtonText(const char* label, bool focused, const TerminalCapabilities& can) {
  std::string out = focused ? "[>" : "[ ";
  if (focused && can.reverse) out += "\x1b[7m";
  for (const char* c = label; *c != '\0'; ++c) {
    if (*c == '&' && c[1] != '\0') {
      ++c;
      if (can.underline) out += "\x1b[4m";
      out += *c;
      if (can.underline) out += "\x1b[24m";
    } else {
      out += *c;
    }
  }
  if (focused && can.reverse) out += "\x1b[27m";
  return out + (focused ? "<]" : " ]");
}

std::string VisibleLabel(const char* label) {
  std::string out;
  for (const char* c = label; *c != '\0'; ++c) {
    if (*c != '&') out += *c;
  }
  return out;
}

// The framed box, the focus on "Ja":
//   +- Bestätigen ----------------+
//   | (?)  Weiter?                |
//   |                             |
//   |     [>Ja<]   [ Nein ]       |
//   |  Enter: Ja   Escape: Nein   |
//   +-----------------------------+
// Tab and the arrows move the focus, which Enter presses; its two rows are drawn again in place.
class TerminalBox {
 public:
  TerminalBox(BoxKind kind, std::string_view utf8Text, int columns) : look_(LookOf(kind)), can_(CurrentTerminal()) {
    const int textWidth = std::max(10, std::min(columns - 11, 72));
    lines_ = WrapText(PrintableOnTerminal(utf8Text, "\n\t"), textWidth, [](std::string_view s) { return static_cast<int>(Utf8Length(s)); });
    for (std::size_t i = 0; i < look_.buttonCount; ++i) {
      if (look_.buttons[i].answer == look_.enter) focus_ = i;
    }
    inner_ = Utf8Length(look_.caption) + 4;
    for (const std::string& line : lines_) inner_ = std::max(inner_, Utf8Length(line) + 7);
    inner_ = std::max(inner_, buttonsWidth() + 4);
    for (std::size_t i = 0; i < look_.buttonCount; ++i) inner_ = std::max(inner_, keys(i).size() + 4);
  }

  std::string frame() const {
    const char* icon = look_.icon == BoxIcon::Stop ? "(X)" : look_.icon == BoxIcon::Information ? "(i)" : "(?)";
    std::string out = "\r\n+- " + std::string(look_.caption) + " " + std::string(inner_ - Utf8Length(look_.caption) - 3, '-') + "+\r\n";
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string content = std::string(i == 0 ? icon : "   ") + "  " + lines_[i];
      out += "| " + content + std::string(inner_ - 1 - Utf8Length(content), ' ') + "|\r\n";
    }
    out += "|" + std::string(inner_, ' ') + "|\r\n";
    out += focusRows();
    return out + "+" + std::string(inner_, '-') + "+\r\n";
  }

  // Moves the focus by `step` buttons, round; what the terminal is sent to show it.
  std::string moveFocus(int step) {
    const auto count = static_cast<int>(look_.buttonCount);
    focus_ = static_cast<std::size_t>(((static_cast<int>(focus_) + step) % count + count) % count);
    // In place three rows up where the cursor moves; else the two rows again below the box.
    if (can_.cursorUpDown) return "\x1b[3A\r" + focusRows() + "\x1b[1B\r";
    return focusRows();
  }
  BoxAnswer focused() const { return look_.buttons[focus_].answer; }
  const BoxLook& look() const { return look_; }

 private:
  std::size_t buttonsWidth() const {
    std::size_t width = 0;
    for (std::size_t i = 0; i < look_.buttonCount; ++i) width += (i > 0 ? 3 : 0) + 4 + Utf8Length(VisibleLabel(look_.buttons[i].label));
    return width;
  }
  std::string keys(std::size_t focus) const {
    std::string text = "Enter: " + VisibleLabel(look_.buttons[focus].label);
    if (look_.buttonCount > 1) {
      for (std::size_t i = 0; i < look_.buttonCount; ++i) {
        if (look_.buttons[i].answer == look_.escape) text += "   Escape: " + VisibleLabel(look_.buttons[i].label);
      }
    }
    return text;
  }
  std::string centred(const std::string& content, std::size_t shownLength) const {
    const std::size_t left = (inner_ - shownLength) / 2;
    return "|" + std::string(left, ' ') + content + std::string(inner_ - left - shownLength, ' ') + "|\r\n";
  }
  std::string focusRows() const {
    std::string buttons;
    for (std::size_t i = 0; i < look_.buttonCount; ++i) buttons += (i > 0 ? "   " : "") + ButtonText(look_.buttons[i].label, i == focus_, can_);
    const std::string keysText = keys(focus_);
    return centred(buttons, buttonsWidth()) + centred(keysText, keysText.size());
  }

  const BoxLook& look_;
  TerminalCapabilities can_;
  std::vector<std::string> lines_;
  std::size_t inner_ = 0;
  std::size_t focus_ = 0;
};

// The answer of an accelerator key, or nothing for a key that answers nothing.
std::optional<BoxAnswer> AnswerOf(const BoxLook& look, unsigned char key) {
  for (std::size_t i = 0; i < look.buttonCount; ++i) {
    const char* amp = std::strchr(look.buttons[i].label, '&');
    if (amp != nullptr && amp[1] != '\0' && std::tolower(key) == std::tolower(static_cast<unsigned char>(amp[1]))) {
      return look.buttons[i].answer;
    }
  }
  return std::nullopt;
}

// Reads keys until one answers the box; Cancel when the terminal goes away.
BoxAnswer ReadAnswer(int fd, TerminalBox& box, bool serveHost) {
  HostServingWait wait(serveHost);
  for (;;) {
    if (!wait.turn(fd)) continue;
    unsigned char key = 0;
    const ssize_t got = ::read(fd, &key, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return BoxAnswer::Cancel;
    if (key == '\r' || key == '\n') return box.focused();
    int step = key == '\t' ? 1 : 0;
    if (key == 0x1b) {
      unsigned char final = 0;
      if (EscapeCameAlone(fd, &final)) return box.look().escape;
      // Right and down move on, left, up and Shift+Tab back; any other sequence answers nothing.
      step = final == 'C' || final == 'B' ? 1 : final == 'D' || final == 'A' || final == 'Z' ? -1 : 0;
    }
    if (step != 0) {
      WriteAll(fd, box.moveFocus(step));
      continue;
    }
    if (const auto answer = AnswerOf(box.look(), key)) return *answer;
  }
}

constexpr std::size_t kListedNames = 60;
constexpr std::size_t kLongestLine = 4096;  // far beyond any name the rules take

// The names the chooser's directory holds for its first file type, as the desktop's chooser lists
// them, without "../" (a name typed is taken from the directory anyway).
std::vector<std::string> ListedNames(const ChooserRequest& request, std::size_t& total) {
  const std::vector<std::string> noPatterns;
  std::vector<std::string> names =
      DirectoryEntries(request.directory, request.filters.empty() ? noPatterns : request.filters[0].patterns);
  if (!names.empty() && names.front() == "../") names.erase(names.begin());
  total = names.size();
  if (names.size() > kListedNames) names.resize(kListedNames);
  return names;
}

// The prompt:
//   Öffnen
//   Verzeichnis: /home/kasse/daten
//   Dateityp: Daten (*.DAT)
//     archiv/  kunden.dat  lieferanten.dat
//   Dateiname:
std::string ChooserPrompt(const ChooserRequest& request, int columns) {
  // Names, directories and the host's texts may hold anything: each line is made printable.
  const auto lines = [](std::string_view text) { return PrintableOnTerminal(text, "\n") + "\n"; };
  std::string out = "\n" + lines(request.caption.empty() ? DefaultChooserCaption(request.kind) : request.caption);
  if (!request.refusal.empty()) out += lines(request.refusal);
  out += lines("Verzeichnis: " + request.directory);
  if (!request.filters.empty()) out += lines("Dateityp: " + request.filters[0].description);
  std::size_t total = 0;
  const std::vector<std::string> names = ListedNames(request, total);
  std::string row;
  for (const std::string& name : names) {
    if (!row.empty() && Utf8Length(row) + 2 + Utf8Length(name) >= static_cast<std::size_t>(columns)) {
      out += lines(row);
      row.clear();
    }
    row += "  " + name;
  }
  if (total > names.size()) row += "  ... (" + std::to_string(total - names.size()) + " weitere)";
  if (!row.empty()) out += lines(row);
  return out + "Dateiname: ";
}

// One line typed on the terminal, without its line end; nothing at the end of the input.
std::optional<std::string> ReadLine(int fd) {
  HostServingWait wait;
  std::string line;
  for (;;) {
    if (!wait.turn(fd)) continue;
    char chunk[256];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return std::nullopt;
    for (ssize_t i = 0; i < got; ++i) {
      if (chunk[i] == '\n') return line;
      if (line.size() < kLongestLine) line += chunk[i];
    }
  }
}

}  // namespace

std::optional<std::string> TerminalToolkit::chooseFile(const ChooserRequest& request) {
  const std::lock_guard guard(lock_);
  const int fd = OpenControllingTerminal();
  if (fd < 0) return NoToolkit().chooseFile(request);
  // A line as the terminal edits it, whatever mode the host left it in; lines typed before the
  // prompt showed do not answer it.
  termios original{};
  const bool settable = ::tcgetattr(fd, &original) == 0;
  if (settable) {
    termios lineMode = original;
    lineMode.c_lflag |= ICANON | ECHO | ECHOE;
    lineMode.c_iflag |= ICRNL;
    lineMode.c_oflag |= OPOST | ONLCR;
    ::tcsetattr(fd, TCSAFLUSH, &lineMode);
  }
  std::optional<std::string> line;
  if (WriteAll(fd, ChooserPrompt(request, TerminalColumns(fd)))) line = ReadLine(fd);
  if (settable) ::tcsetattr(fd, TCSANOW, &original);
  if (!line) WriteAll(fd, "\n");  // the end of the input leaves the cursor on the prompt's line
  ::close(fd);
  if (!line || line->empty()) return std::nullopt;
  return line;
}

bool TerminalToolkit::available() {
  const int fd = OpenControllingTerminal();
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

namespace {

// The controlling terminal in raw mode for a box or a prompt: its settings and our signal
// handlers go back however the reading ends, a failure of the host's queue included.
struct RawModeScope {
  int fd;
  bool raw;
  explicit RawModeScope(int terminal) : fd(terminal), raw(EnterRaw(terminal)) {}
  ~RawModeScope() {
    if (raw) LeaveRaw();
    ::close(fd);
  }
  RawModeScope(const RawModeScope&) = delete;
  RawModeScope& operator=(const RawModeScope&) = delete;
};

}  // namespace

BoxAnswer TerminalToolkit::messageBox(BoxKind kind, std::string_view text) {
  const std::lock_guard guard(lock_);
  const int fd = OpenControllingTerminal();
  if (fd < 0) return NoToolkit().messageBox(kind, text);
  BoxAnswer answer = BoxAnswer::Cancel;
  // Raw first: keys typed before the box shows are dropped, the ones typed after it count.
  const RawModeScope terminal(fd);
  if (!terminal.raw) return NoToolkit().messageBox(kind, text);
  TerminalBox box(kind, WindowsToUtf8(BoxLines(text)), TerminalColumns(fd));
  if (WriteAll(fd, box.frame())) answer = ReadAnswer(fd, box, kind != BoxKind::ApplicationError);
  return answer;
}

std::unique_ptr<WaitWindow> TerminalToolkit::createWaitWindow() { return CreateTerminalWaitWindow(); }

std::unique_ptr<GaugeWindow> TerminalToolkit::createGaugeWindow() { return CreateTerminalGaugeWindow(); }

PasswordAnswer TerminalToolkit::askPassword(SecretText& entry) {
  const std::lock_guard guard(lock_);
  const int fd = OpenControllingTerminal();
  if (fd < 0) return NoToolkit().askPassword(entry);
  const RawModeScope terminal(fd);
  if (!terminal.raw) return PasswordAnswer::Cancel;
  HostServingWait wait;
  return ReadTerminalPassword(fd, entry, [&wait](int readable) {
    while (!wait.turn(readable)) {
    }
  });
}

}  // namespace mervant::platform
