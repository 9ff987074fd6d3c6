// The message boxes: information, error, the error shown only under Scroll Lock, and the yes/no
// question. Each joins its text and detail into one message of at most 255 characters.
#include <mutex>

#include "mervant/windows.hpp"
#include "platform/system/host.hpp"
#include "platform/toolkits/toolkit.hpp"
#include "windows/message_text.hpp"
#include "platform/toolkits/modal.hpp"

namespace mervant {
namespace {

constexpr std::uint16_t kScrollLockKey = 0x91;

platform::BoxAnswer ShowBox(platform::BoxKind kind, const ShortString& message) {
  return RunModal([&](platform::Toolkit& toolkit) { return toolkit.messageBox(kind, message.view()); });
}

}  // namespace

void MELDEWINDOW(const ShortString&, const ShortString& text, const ShortString& detail) {
  ShowBox(platform::BoxKind::Information, JoinMessage(text, detail, "\r"));
}

void ERRORWINDOW(const ShortString& text, const ShortString& detail) {
  ShowBox(platform::BoxKind::Error, JoinMessage(text, detail, "\r"));
}

void SERRORWINDOW(const ShortString& text, const ShortString& detail) {
  std::uint16_t state = 0;
  if (!platform::HostKeyState(kScrollLockKey, state)) state = platform::ActiveToolkit().scrollLockState();
  if (state != 0) ERRORWINDOW(text, detail);
}

bool JANEIN(const ShortString& question, const ShortString& detail) {
  return ShowBox(platform::BoxKind::Confirmation, JoinMessage(question, detail, "\r\n")) == platform::BoxAnswer::Yes;
}

}  // namespace mervant
