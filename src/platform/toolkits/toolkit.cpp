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

// No display and no terminal: a box writes its caption and text on standard error, so that no
// message is lost, and gives the answer a closed box gives.
class NoneToolkit final : public Toolkit {
 public:
  ToolkitKind kind() const noexcept override { return ToolkitKind::None; }
  BoxAnswer messageBox(BoxKind kind, std::string_view text) override {
    const std::string shown = WindowsToUtf8(BoxLines(text));
    // The failure's box keeps its text's own line breaks, the caption on a line of its own.
    if (kind == BoxKind::ApplicationError) {
      std::fprintf(stderr, "%s\n%s", LookOf(kind).caption, shown.c_str());
    } else {
      std::fprintf(stderr, "%s: %s\n", LookOf(kind).caption, shown.c_str());
    }
    std::fflush(stderr);
    return kind == BoxKind::Confirmation ? BoxAnswer::Cancel : BoxAnswer::Ok;
  }
  std::uint16_t scrollLockState() override { return 0; }
  std::unique_ptr<WaitWindow> createWaitWindow() override { return std::make_unique<NoWaitWindow>(); }
  std::unique_ptr<GaugeWindow> createGaugeWindow() override { return std::make_unique<NoGaugeWindow>(); }
  // Nobody can answer: as if the dialog were cancelled.
  PasswordAnswer askPassword(SecretText&) override { return PasswordAnswer::Cancel; }
  void setBusyCursor(bool) override {}
  std::optional<std::string> chooseFile(const ChooserRequest&) override { return std::nullopt; }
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

DesktopToolkit& desktopToolkit() {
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
      if (desktopToolkit().available()) return desktopToolkit();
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
