// The terminal toolkit: boxes as framed text on the controlling terminal (/dev/tty), answered by
// keys read in raw mode. Used where no display opens.
#pragma once

#include <mutex>

#include "platform/toolkits/toolkit.hpp"

namespace mervant::platform {

class TerminalToolkit final : public Toolkit {
 public:
  ToolkitKind kind() const noexcept override { return ToolkitKind::Terminal; }
  // The box and its buttons as keys: the accelerator letters, Enter for the Enter button, Escape
  // for the Escape one. The terminal's settings come back on every path, a signal included.
  // Without a controlling terminal the box goes to standard error (the none toolkit).
  BoxAnswer messageBox(BoxKind kind, std::string_view text) override;
  std::uint16_t scrollLockState() override { return 0; }
  // A line prompt with the caption, the directory and the names its first file type shows; the
  // line typed is the name, an empty line or the end of the input cancels.
  std::optional<std::string> chooseFile(const ChooserRequest& request) override;
  // The wait text as its lines and the gauge as a bar line, below the terminal's output.
  std::unique_ptr<WaitWindow> createWaitWindow() override;
  std::unique_ptr<GaugeWindow> createGaugeWindow() override;
  // Read with echo off, a "*" for each character; Escape or the end of input cancels. Without a
  // controlling terminal: cancelled.
  PasswordAnswer askPassword(SecretText& entry) override;
  void setBusyCursor(bool) override {}

  // True when the controlling terminal opens (not so under setsid, in CI, in a daemon).
  static bool available();

 private:
  std::recursive_mutex lock_;
};

}  // namespace mervant::platform
