// The toolkit in use, and the one for a process with neither display nor terminal.
#include "platform/toolkit.hpp"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/codepage.hpp"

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

// No display and no terminal: a box writes its caption and text on standard error, so that no
// message is lost, and gives the answer a closed box gives.
class NoToolkit final : public Toolkit {
 public:
  ToolkitKind kind() const noexcept override { return ToolkitKind::None; }
  BoxAnswer messageBox(BoxKind kind, std::string_view text) override {
    const char* caption = kind == BoxKind::Error ? "Fehler" : kind == BoxKind::Information ? "Information" : "Best\xC3\xA4tigen";
    std::fprintf(stderr, "%s: %s\n", caption, WindowsToUtf8(BoxLines(text)).c_str());
    return kind == BoxKind::Confirmation ? BoxAnswer::Cancel : BoxAnswer::Ok;
  }
  std::uint16_t scrollLockState() override { return 0; }
};

NoToolkit noToolkit;
std::atomic<Toolkit*> installed{nullptr};

}  // namespace

Toolkit& ActiveToolkit() {
  Toolkit* chosen = installed.load(std::memory_order_acquire);
  return chosen != nullptr ? *chosen : noToolkit;
}

ToolkitOverride::ToolkitOverride(Toolkit& toolkit) noexcept
    : previous_(installed.exchange(&toolkit, std::memory_order_acq_rel)) {}
ToolkitOverride::~ToolkitOverride() { installed.store(previous_, std::memory_order_release); }

}  // namespace mervant::platform
