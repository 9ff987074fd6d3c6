#include "platform/toolkits/terminal_windows.hpp"

#include <fcntl.h>
#include <poll.h>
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
#include "platform/toolkits/terminal_io.hpp"
#include "platform/toolkits/text_wrap.hpp"

namespace mervant::platform {
namespace {

constexpr int kCursorReportMilliseconds = 200;
constexpr int kGaugeBarWidth = 40;
constexpr int kGaugeBarMinimum = 10;

// Windows-1252 text for the terminal, control bytes shown as "?".
std::string shownOnTerminal(std::string_view text) { return PrintableOnTerminal(WindowsToUtf8(text)); }

struct CursorPlace {
  int row = 0, column = 0;
  friend bool operator==(const CursorPlace&, const CursorPlace&) = default;
};

// Where the terminal's cursor is, asked with the cursor position report; nothing when the
// terminal does not answer, or the process is not in the terminal's foreground (where changing
// the terminal's settings would stop it).
std::optional<CursorPlace> cursorPlace(int fd) {
  if (::tcgetpgrp(fd) != ::getpgrp()) return std::nullopt;
  termios original{};
  if (::tcgetattr(fd, &original) != 0) return std::nullopt;
  termios quiet = original;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &quiet) != 0) return std::nullopt;
  std::optional<CursorPlace> place;
  if (WriteAll(fd, "\x1b[6n")) {
    // The answer is ESC [ row ; column R.
    char answer[32];
    std::size_t got = 0;
    pollfd readable{fd, POLLIN, 0};
    while (got < sizeof answer - 1 && ::poll(&readable, 1, kCursorReportMilliseconds) > 0) {
      const ssize_t n = ::read(fd, answer + got, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (answer[got++] == 'R') break;
    }
    answer[got] = '\0';
    CursorPlace p;
    if (const char* start = std::strstr(answer, "\x1b["); start != nullptr &&
        std::sscanf(start, "\x1b[%d;%dR", &p.row, &p.column) == 2) {
      place = p;
    }
  }
  ::tcsetattr(fd, TCSANOW, &original);
  return place;
}

// The lines the open wait and gauge windows show, as one area of the terminal. It is redrawn in
// place while the cursor is still where the last drawing left it; when something else was
// written meanwhile, the old area stays and a new one starts below.
class TerminalArea {
 public:
  void setWaitLines(std::vector<std::string> lines) {
    const std::lock_guard guard(lock_);
    wait_ = std::move(lines);
    redraw();
  }
  void setGauge(std::optional<std::string> line) {
    const std::lock_guard guard(lock_);
    gauge_ = std::move(line);
    redraw();
  }
  void detach() {
    const std::lock_guard guard(lock_);
    drawn_ = 0;
  }

 private:
  void redraw() {
    const int fd = OpenControllingTerminal();
    if (fd < 0) return;
    std::vector<std::string> lines = wait_;
    if (gauge_) lines.push_back(*gauge_);
    std::string out;
    if (drawn_ > 0) {
      const auto place = reportsCursor_ ? cursorPlace(fd) : std::nullopt;
      if (place && *place == end_) {
        out += '\r';
        for (int i = 1; i < drawn_; ++i) out += "\x1b[A";
        out += "\x1b[J";
      } else if (!lines.empty()) {
        out += "\r\n";
      }
    } else if (!lines.empty()) {
      // A new area starts on a line of its own.
      const auto place = reportsCursor_ ? cursorPlace(fd) : std::nullopt;
      if (!place) reportsCursor_ = false;
      if (!place || place->column != 1) out += "\r\n";
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) out += "\r\n";
      out += lines[i];
    }
    WriteAll(fd, out);
    drawn_ = static_cast<int>(lines.size());
    if (drawn_ > 0 && reportsCursor_) {
      const auto place = cursorPlace(fd);
      if (place) end_ = *place;
      else reportsCursor_ = false;
    }
    ::close(fd);
  }

  std::mutex lock_;
  std::vector<std::string> wait_;
  std::optional<std::string> gauge_;
  int drawn_ = 0;              // lines of the area on the screen
  CursorPlace end_;            // where the last drawing left the cursor
  bool reportsCursor_ = true;  // false once the terminal did not answer
};

// In static storage and never destroyed: windows closed while the library unloads still draw.
TerminalArea& area() {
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
  ~TerminalWaitWindow() override { area().setWaitLines({}); }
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
      shown.push_back(shownOnTerminal(std::string_view(text).substr(0, width)));
    }
    area().setWaitLines(std::move(shown));
  }
};

class TerminalGaugeWindow final : public GaugeWindow {
 public:
  ~TerminalGaugeWindow() override { area().setGauge(std::nullopt); }
  void setLabel(std::string_view text) override { label_ = text; }
  void show() override { paintValue(value()); }

 protected:
  void paintValue(std::int32_t value) override { area().setGauge(GaugeLine(label_, value, ControllingTerminalColumns())); }

 private:
  std::string label_;
};

}  // namespace

std::unique_ptr<WaitWindow> CreateTerminalWaitWindow() { return std::make_unique<TerminalWaitWindow>(); }
std::unique_ptr<GaugeWindow> CreateTerminalGaugeWindow() { return std::make_unique<TerminalGaugeWindow>(); }

void DetachTerminalArea() { area().detach(); }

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
  if (underlined < text.size() && UnderlineWorks()) {
    out = shownOnTerminal(text.substr(0, underlined)) + "\x1b[4m" + shownOnTerminal(text.substr(underlined, 1)) +
          "\x1b[24m" + shownOnTerminal(text.substr(underlined + 1));
  } else {
    out = shownOnTerminal(text);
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
