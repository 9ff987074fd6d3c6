#include "platform/toolkits/terminal_windows.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

#include "platform/system/codepage.hpp"
#include "platform/toolkits/terminal_capabilities.hpp"
#include "platform/toolkits/terminal_io.hpp"
#include "platform/toolkits/text_wrap.hpp"

namespace mervant::platform {
namespace {

constexpr int kGaugeBarWidth = 40;
constexpr int kGaugeBarMinimum = 10;

// Windows-1252 text for the terminal, control bytes shown as "?".
std::string ShownOnTerminal(std::string_view text) { return PrintableOnTerminal(WindowsToUtf8(text)); }

// The terminal's height in rows; 0 when it does not say.
int TerminalRows(int fd) {
  winsize size{};
  return ::ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_row : 0;
}

// A signal that would end the process while the area holds the bottom rows gives them back first,
// so that the terminal does not keep its scroll region after the process. Only signals at their
// default are caught (a host that handles or ignores one goes on, and the area with it); the
// handler writes what it was given beforehand, puts the default back and raises the signal again.
class ScopedRowsGivenBackOnSignal {
 public:
  ScopedRowsGivenBackOnSignal() = default;
  ScopedRowsGivenBackOnSignal(const ScopedRowsGivenBackOnSignal&) = delete;
  ScopedRowsGivenBackOnSignal& operator=(const ScopedRowsGivenBackOnSignal&) = delete;
  ~ScopedRowsGivenBackOnSignal() { set(std::string_view()); }

  // What gives the rows back; empty: nothing held, the handlers go.
  void set(std::string_view release) {
    const std::size_t length = std::min(release.size(), sizeof release_ - 1);
    releaseLength_ = 0;  // not written while it changes
    std::memcpy(release_, release.data(), length);
    releaseLength_ = length;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      struct sigaction current{};
      ::sigaction(kSignals[i], nullptr, &current);
      if (length > 0 && !caught_[i] && current.sa_handler == SIG_DFL) {
        struct sigaction ours{};
        ours.sa_handler = &onSignal;
        sigemptyset(&ours.sa_mask);
        ::sigaction(kSignals[i], &ours, nullptr);
        caught_[i] = true;
      } else if (length == 0 && caught_[i]) {
        // Put back only where the handler is still ours: the host may have set its own since.
        if (current.sa_handler == &onSignal) {
          struct sigaction standard{};
          standard.sa_handler = SIG_DFL;
          ::sigaction(kSignals[i], &standard, nullptr);
        }
        caught_[i] = false;
      }
    }
  }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

  static void onSignal(int signal) {
    const int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      (void)!::write(fd, release_, releaseLength_);
      ::close(fd);
    }
    struct sigaction standard{};
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
  }

  static inline char release_[64] = {};
  static inline volatile std::size_t releaseLength_ = 0;
  bool caught_[std::size(kSignals)] = {};
};

// The lines the open wait and gauge windows show, as one area of the terminal. Where the terminal
// has a scroll region, the area keeps the bottom rows and everything else the terminal shows (the
// command's answers, a started program's output, a box) scrolls above it; closed, the rows are
// cleared and given back. Elsewhere (a dumb terminal, an unknown one) each change is written as
// plain lines.
class TerminalArea {
 public:
  void setWaitLines(std::vector<std::string> lines) {
    const std::lock_guard guard(lock_);
    const bool changed = lines != wait_;
    wait_ = std::move(lines);
    redraw(changed ? Part::Wait : Part::None);
  }
  void setGauge(std::optional<std::string> line) {
    const std::lock_guard guard(lock_);
    const bool changed = line != gauge_;
    gauge_ = std::move(line);
    redraw(changed ? Part::Gauge : Part::None);
  }

 private:
  enum class Part { None, Wait, Gauge };

  void redraw(Part changed) {
    const int fd = OpenControllingTerminal();
    if (fd < 0) return;
    std::vector<std::string> lines = wait_;
    if (gauge_) lines.push_back(*gauge_);
    const int rows = TerminalRows(fd);
    const auto count = static_cast<int>(lines.size());
    // Room for the area and at least two rows of everything else.
    if (CurrentTerminal().scrollRegion && (rows >= count + 2 || reserved_ > 0)) {
      WriteAll(fd, pinned(lines, rows >= count + 2 ? rows : 0));
    } else if (changed == Part::Wait || (changed == Part::Gauge && gauge_)) {
      // Plain lines: the wait text when it changed, the gauge line when it did.
      std::string out;
      for (const std::string& line : changed == Part::Wait ? wait_ : std::vector<std::string>{*gauge_}) out += line + "\r\n";
      WriteAll(fd, out);
    }
    ::close(fd);
  }

  // The rows from `firstRow` down cleared and the whole screen scrolling again, the cursor where
  // it was.
  static std::string rowsGivenBack(int firstRow) {
    return "\x1b" "7\x1b[r\x1b[" + std::to_string(firstRow) + ";1H\x1b[J\x1b" "8";
  }

  // The sequences that keep `lines` in the bottom rows of a terminal `rows` high (0: give the
  // rows back), the cursor back where the rest of the output goes on.
  std::string pinned(const std::vector<std::string>& lines, int rows) {
    const int count = rows > 0 ? static_cast<int>(lines.size()) : 0;
    std::string out;
    if (count != reserved_ || rows != rows_) {
      if (reserved_ > 0) {
        // The old rows cleared and the whole screen scrolling again.
        out += rowsGivenBack(rows_ - reserved_ + 1);
      }
      if (count > 0) {
        // Room below the cursor: as many lines scrolled up as the area needs (an index keeps the
        // cursor's column), the cursor back on its line, then the rows above the area as the
        // scroll region.
        for (int i = 0; i < count; ++i) out += "\x1b" "D";
        out += "\x1b[" + std::to_string(count) + "A";
        out += "\x1b" "7\x1b[1;" + std::to_string(rows - count) + "r\x1b" "8";
      }
      reserved_ = count;
      rows_ = rows;
      // What gives the rows back should the process end by a signal now.
      signals_.set(count > 0 ? rowsGivenBack(rows - count + 1) : std::string());
    }
    if (count == 0) return out;
    out += "\x1b" "7";
    for (int i = 0; i < count; ++i) {
      out += "\x1b[" + std::to_string(rows - count + 1 + i) + ";1H\x1b[2K" + lines[static_cast<std::size_t>(i)];
    }
    return out + "\x1b" "8";
  }

  std::mutex lock_;
  std::vector<std::string> wait_;
  std::optional<std::string> gauge_;
  ScopedRowsGivenBackOnSignal signals_;
  int reserved_ = 0;  // bottom rows the area holds
  int rows_ = 0;      // the terminal's height when they were reserved
};

// In static storage and never destroyed: windows closed while the library unloads still draw.
TerminalArea& SharedArea() {
  alignas(TerminalArea) static unsigned char storage[sizeof(TerminalArea)];
  static TerminalArea* const shared = new (storage) TerminalArea();
  return *shared;
}

int ControllingTerminalColumns() {
  const int fd = OpenControllingTerminal(O_RDONLY);
  if (fd < 0) return 80;
  const int columns = TerminalColumns(fd);
  ::close(fd);
  return columns;
}

class TerminalWaitWindow final : public WaitWindow {
 public:
  ~TerminalWaitWindow() override { SharedArea().setWaitLines({}); }
  void show() override {}
  TextExtent measure(std::string_view line) override {
    return {kTerminalCharWidth * static_cast<int>(line.size()), kTerminalLineHeight};
  }
  // The lines whose rows lie inside the text area, each at its column, cut to the terminal's width.
  void drawLines(std::span<const PlacedLine> lines) override {
    const auto width = static_cast<std::size_t>(ControllingTerminalColumns() - 1);
    std::vector<std::string> shown;
    for (const PlacedLine& line : lines) {
      if (line.y >= kTextHeight || line.y + kTerminalLineHeight <= 0) continue;
      std::string text(static_cast<std::size_t>(std::max(0, line.x / kTerminalCharWidth)), ' ');
      text += line.text;
      shown.push_back(ShownOnTerminal(std::string_view(text).substr(0, width)));
    }
    SharedArea().setWaitLines(std::move(shown));
  }
};

class TerminalGaugeWindow final : public GaugeWindow {
 public:
  ~TerminalGaugeWindow() override { SharedArea().setGauge(std::nullopt); }
  void setLabel(std::string_view text) override { label_ = text; }
  void show() override { paintValue(value()); }

 protected:
  void paintValue(std::int32_t value) override { SharedArea().setGauge(GaugeLine(label_, value, ControllingTerminalColumns())); }

 private:
  std::string label_;
};

}  // namespace

std::unique_ptr<WaitWindow> CreateTerminalWaitWindow() { return std::make_unique<TerminalWaitWindow>(); }
std::unique_ptr<GaugeWindow> CreateTerminalGaugeWindow() { return std::make_unique<TerminalGaugeWindow>(); }

std::string WithoutAccelerators(std::string_view label, std::size_t& underlined) {
  std::string out;
  underlined = std::string_view::npos;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) {
      ++i;
      if (label[i] != '&' && underlined == std::string_view::npos) underlined = out.size();
    }
    out += label[i];
  }
  return out;
}

std::string GaugeLine(std::string_view label, std::int32_t value, int columns) {
  std::size_t underlined = 0;
  std::string text = WithoutAccelerators(label.substr(0, label.find('\0')), underlined);
  // The label's first line only: what wraps below it is cut off by its height.
  text = text.substr(0, text.find_first_of("\r\n"));
  const int room = std::max(columns - 1, 20);
  const int percentWidth = 5;  // " 100%"
  int barWidth = std::clamp(room - static_cast<int>(text.size()) - 3 - percentWidth, kGaugeBarMinimum, kGaugeBarWidth);
  const std::size_t labelRoom = static_cast<std::size_t>(std::max(0, room - barWidth - 3 - percentWidth));
  if (text.size() > labelRoom) text.resize(labelRoom);
  const int filled = barWidth * value / GaugeWindow::kMaximum;

  std::string out;
  if (underlined < text.size() && CurrentTerminal().underline) {
    out = ShownOnTerminal(text.substr(0, underlined)) + "\x1b[4m" + ShownOnTerminal(text.substr(underlined, 1)) +
          "\x1b[24m" + ShownOnTerminal(text.substr(underlined + 1));
  } else {
    out = ShownOnTerminal(text);
  }
  out += " [" + std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(barWidth - filled), '-') + "]";
  char percent[8];
  std::snprintf(percent, sizeof percent, " %3d%%", static_cast<int>(value));
  return out + percent;
}

PasswordTyping::Outcome PasswordTyping::feed(unsigned char byte) noexcept {
  echo_ = {};
  added_ = 0;
  if (pendingNeeded_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      pending_[pendingLength_++] = byte;
      if (pendingLength_ == pendingNeeded_) addCharacter();
      return Outcome::More;
    }
    if (byte == 0x7F || byte == 0x08) {
      // Backspace takes back the character being typed, which shows no star yet.
      WipeMemory(pending_, sizeof pending_);
      pendingLength_ = pendingNeeded_ = 0;
      return Outcome::More;
    }
    addCharacter();  // a sequence cut short: one character that matches nothing
  }
  if (byte == '\r' || byte == '\n') return Outcome::Confirmed;
  if (byte == 0x04) return Outcome::Cancelled;
  if (byte == 0x7F || byte == 0x08) {
    if (!entry_.empty()) {
      foreign_.reset(entry_.size() - 1);
      entry_.pop();
      echo_ = "\b \b";
    }
    return Outcome::More;
  }
  if (byte < 0x20) return Outcome::More;
  pending_[0] = byte;
  pendingLength_ = 1;
  pendingNeeded_ = Utf8SequenceLength(byte);
  if (pendingLength_ == pendingNeeded_) addCharacter();
  return Outcome::More;
}

void PasswordTyping::addCharacter() noexcept {
  std::size_t at = 0;
  const std::string_view bytes(reinterpret_cast<const char*>(pending_), pendingLength_);
  const auto codePoint = ReadUtf8(bytes, at);
  const auto windows = codePoint && at == bytes.size() ? WindowsByteOf(*codePoint) : std::nullopt;
  WipeMemory(pending_, sizeof pending_);
  pendingLength_ = pendingNeeded_ = 0;
  if (!entry_.push(windows ? static_cast<char>(*windows) : '?')) return;
  if (!windows) foreign_.set(entry_.size() - 1);
  // A sequence cut short by the next character adds two at once.
  echo_ = std::string_view("**", ++added_);
}

PasswordAnswer ReadTerminalPassword(int fd, SecretText& entry, const std::function<void(int fd)>& untilReadable) {
  PasswordTyping typing(entry);
  if (!WriteAll(fd, "\r\nPasswort - Passswort eingeben (Enter: OK, Escape: Abbruch): ")) return PasswordAnswer::Cancel;
  PasswordTyping::Outcome outcome = PasswordTyping::Outcome::More;
  while (outcome == PasswordTyping::Outcome::More) {
    untilReadable(fd);
    unsigned char byte = 0;
    const ssize_t got = ::read(fd, &byte, 1);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      outcome = PasswordTyping::Outcome::Cancelled;
      break;
    }
    if (byte == 0x1b) {
      // Escape alone cancels; a key's sequence (arrows, function keys) is dropped.
      if (EscapeCameAlone(fd)) {
        outcome = PasswordTyping::Outcome::Cancelled;
        break;
      }
      continue;
    }
    outcome = typing.feed(byte);
    WipeMemory(&byte, sizeof byte);
    WriteAll(fd, typing.echo());
  }
  WriteAll(fd, "\r\n");
  if (outcome != PasswordTyping::Outcome::Confirmed) return PasswordAnswer::Cancel;
  return typing.unmatchable() ? PasswordAnswer::OkUnmatchable : PasswordAnswer::Ok;
}

}  // namespace mervant::platform
