// The toolkit in use, and the one for a process with neither display nor terminal.
#include "platform/toolkits/toolkit.hpp"
#include "platform/toolkits/modal.hpp"

#include <atomic>
#include <mutex>
#include <new>
#include <cstdio>
#include <string>

#include "mervant/mervant.h"
#include "platform/system/codepage.hpp"
#include "platform/toolkits/desktop_toolkit.hpp"
#include "platform/toolkits/terminal_toolkit.hpp"

namespace mervant::platform {
std::string BoxLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      lines += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      lines += text[i];
    }
  }
  return lines;
}

namespace {

// The windows of the none toolkit: they exist, so that the routines keep their states, and show
// nothing.
class NoWaitWindow final : public WaitWindow {
 public:
  void show() override {}
  TextExtent measure(std::string_view) override { return {}; }
  void drawLines(std::span<const PlacedLine>) override {}
};

class NoGaugeWindow final : public GaugeWindow {
 public:
  void setLabel(std::string_view) override {}
  void show() override {}

 protected:
  void paintValue(std::int32_t) override {}
};

// A text of the Windows character set as standard error shows it: UTF-8, each line break kept,
// with the backslash, the other control characters and the bytes the character set leaves undefined
// escaped as the command line escapes its error lines, so that no byte reaches the terminal as a
// control sequence.
std::string EscapedForErrorStream(std::string_view windows1252) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(windows1252.size());
  for (const char c : windows1252) {
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '\n': shown += '\n'; continue;
      case '\\': shown += "\\\\"; continue;
      case '\t': shown += "\\t"; continue;
      case '\r': shown += "\\r"; continue;
      case 0: shown += "\\0"; continue;
      default: break;
    }
    if (byte < 0x20 || byte == 0x7F || WindowsCodePoint(byte) == 0) {
      const char escape[4] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
      shown.append(escape, 4);
    } else {
      shown += WindowsToUtf8(std::string_view(&c, 1));
    }
  }
  return shown;
}

std::atomic<std::uint64_t> unaskedQuestions{0};
std::atomic<std::uint64_t> unwrittenMessages{0};

// No display and no terminal: a box writes its caption and text on standard error, so that no
// message is lost, and gives the answer a closed box gives. A question so answered, and a message
// that standard error did not take, are counted for the command line's exit status.
class NoneToolkit final : public Toolkit {
 public:
  ToolkitKind kind() const noexcept override { return ToolkitKind::None; }
  BoxAnswer messageBox(BoxKind kind, std::string_view text) override {
    std::string shown = LookOf(kind).caption;
    // The failure's box keeps its text's own line breaks, the caption on a line of its own.
    shown += kind == BoxKind::ApplicationError ? "\n" : ": ";
    shown += EscapedForErrorStream(BoxLines(text));
    if (kind != BoxKind::ApplicationError) shown += '\n';
    const bool written = std::fwrite(shown.data(), 1, shown.size(), stderr) == shown.size();
    if ((std::fflush(stderr) != 0 || !written)) unwrittenMessages.fetch_add(1, std::memory_order_relaxed);
    if (kind != BoxKind::Confirmation) return BoxAnswer::Ok;
    unaskedQuestions.fetch_add(1, std::memory_order_relaxed);
    return BoxAnswer::Cancel;
  }
  std::uint16_t scrollLockState() override { return 0; }
  std::unique_ptr<WaitWindow> createWaitWindow() override { return std::make_unique<NoWaitWindow>(); }
  std::unique_ptr<GaugeWindow> createGaugeWindow() override { return std::make_unique<NoGaugeWindow>(); }
  // Nobody can answer: as if the dialog were cancelled.
  PasswordAnswer askPassword(SecretText&) override {
    unaskedQuestions.fetch_add(1, std::memory_order_relaxed);
    return PasswordAnswer::Cancel;
  }
  void setBusyCursor(bool) override {}
  std::optional<std::string> chooseFile(const ChooserRequest&) override {
    unaskedQuestions.fetch_add(1, std::memory_order_relaxed);
    return std::nullopt;
  }
};

NoneToolkit noneToolkit;
TerminalToolkit terminalToolkit;
std::atomic<Toolkit*> installed{nullptr};
std::atomic<ToolkitChoice> chosen{ToolkitChoice::Automatic};

// Made when a window first asks for it and never destroyed: the exit step closes the windows
// still open, which speak to it, after the static objects are gone (in a program that links the
// library in, those go first), and then ends its helper (EndToolkits).
std::atomic<DesktopToolkit*> desktopInstance{nullptr};
std::mutex desktopCreation;

DesktopToolkit& SharedDesktopToolkit() {
  if (DesktopToolkit* desktop = desktopInstance.load(std::memory_order_acquire)) return *desktop;
  const std::lock_guard guard(desktopCreation);
  if (desktopInstance.load(std::memory_order_relaxed) == nullptr) {
    alignas(DesktopToolkit) static unsigned char storage[sizeof(DesktopToolkit)];
    desktopInstance.store(new (storage) DesktopToolkit(), std::memory_order_release);
  }
  return *desktopInstance.load(std::memory_order_relaxed);
}

}  // namespace

Toolkit& NoToolkit() { return noneToolkit; }

Toolkit& ToolkitWithoutDisplay() {
  if (TerminalToolkit::available()) return terminalToolkit;
  return noneToolkit;
}

Toolkit& ActiveToolkit() {
  if (Toolkit* override = installed.load(std::memory_order_acquire)) return *override;
  switch (chosen.load(std::memory_order_acquire)) {
    case ToolkitChoice::Automatic:
    case ToolkitChoice::Desktop:
      if (SharedDesktopToolkit().available()) return SharedDesktopToolkit();
      return ToolkitWithoutDisplay();
    case ToolkitChoice::Terminal:
      return ToolkitWithoutDisplay();
    case ToolkitChoice::None:
      break;
  }
  return noneToolkit;
}

void ChooseToolkit(ToolkitChoice choice) {
  chosen.store(choice, std::memory_order_release);
  if (DesktopToolkit* desktop = desktopInstance.load(std::memory_order_acquire)) desktop->retry();
}

ToolkitKind ServingToolkit() { return ActiveToolkit().kind(); }

UnseenWindows NoneToolkitRecord() noexcept {
  return {unaskedQuestions.load(std::memory_order_relaxed), unwrittenMessages.load(std::memory_order_relaxed)};
}

void EndToolkits() {
  if (DesktopToolkit* desktop = desktopInstance.load(std::memory_order_acquire)) desktop->shutDown();
}

void ShowApplicationError(std::string_view utf8Text) {
  // The box takes the Windows character set; what it lacks shows as "?".
  std::string text;
  ForEachWindowsByte(utf8Text, [&text](std::optional<unsigned char> byte) {
    text += byte ? static_cast<char>(*byte) : '?';
    return true;
  });
  ActiveToolkit().messageBox(BoxKind::ApplicationError, text);
}

ScopedToolkit::ScopedToolkit(Toolkit& toolkit) noexcept
    : previous_(installed.exchange(&toolkit, std::memory_order_acq_rel)) {}
ScopedToolkit::~ScopedToolkit() { installed.store(previous_, std::memory_order_release); }

}  // namespace mervant::platform

namespace mervant {

std::recursive_mutex& WindowLock() noexcept {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace mervant
