// The progress gauge window: one for the process, opened by the first GAUGEWINDOW with its label,
// its bar moved by every call, closed by CLOSEGAUGE.
#include <mutex>

#include "mervant/windows.hpp"
#include "platform/toolkits/modal.hpp"
#include "windows/modeless.hpp"
#include "windows/window_slots.hpp"

namespace mervant {

void GAUGEWINDOW(const ShortString& text, std::int16_t progress) {
  const std::lock_guard windows(WindowLock());
  auto& slot = GaugeWindowSlot();
  const std::lock_guard guard(slot.lock);
  if (!slot.window) {
    const bool opened = OpenWindow(slot, platform::ActiveToolkit().createGaugeWindow(), [&](platform::GaugeWindow& window) {
      SetWindowCursor(true);
      // The label gets a zero-terminated copy: a zero byte ends it.
      char label[256];
      ToZeroTerminated(text, label);
      window.setLabel(label);
      window.show();
    });
    if (!opened) return;
  }
  WindowIn<platform::GaugeWindow>(slot).setValue(progress);
}

void CLOSEGAUGE() {
  const std::lock_guard windows(WindowLock());
  SetWindowCursor(false);
  auto& slot = GaugeWindowSlot();
  const std::lock_guard guard(slot.lock);
  slot.window.reset();
}

}  // namespace mervant
