// The wait window: one for the process, opened by the first WAITWINDOW, its text replaced by each
// later one, closed by CLOSEWAIT.
#include <mutex>

#include "mervant/windows.hpp"
#include "windows/message_text.hpp"
#include "platform/toolkits/modal.hpp"
#include "windows/modeless.hpp"
#include "windows/wait_lines.hpp"
#include "windows/window_slots.hpp"

namespace mervant {

void WAITWINDOW(const ShortString& text, const ShortString& detail) {
  // The window lock comes first and the slot's lock second, the same order as in CLOSEWAIT; taking
  // them the other way round in one routine could deadlock two threads.
  const std::lock_guard windows(WindowLock());
  auto& slot = WaitWindowSlot();
  const std::lock_guard guard(slot.lock);
  if (!slot.window) {
    const bool opened = OpenWindow(slot, platform::ActiveToolkit().createWaitWindow(), [](platform::WaitWindow& window) {
      SetWindowCursor(true);
      window.show();
    });
    if (!opened) return;
  }
  // Named, not a temporary: the placed lines are views into this text, which must stay valid until
  // drawLines has run.
  const ShortString message = JoinMessage(text, detail, "\r");
  auto& window = WindowIn<platform::WaitWindow>(slot);
  const WaitLines placed = LayOutWaitLines(message, [&](std::string_view line) { return window.measure(line); });
  window.drawLines(placed.lines());
}

void WWAITWINDOW(const ShortString& first, const ShortString& second, const ShortString& third) {
  // An empty second text adds no line: "A", "", "C" is shown as A above C.
  WAITWINDOW(JoinMessage(first, second, "\r"), third);
}

void CLOSEWAIT() {
  const std::lock_guard windows(WindowLock());
  auto& slot = WaitWindowSlot();
  const std::lock_guard guard(slot.lock);
  slot.window.reset();
  SetWindowCursor(false);
}

}  // namespace mervant
