// The wait window, the gauge window and the password dialog of the desktop toolkit: requests to
// the helper program, which shows them.
#include <poll.h>
#include <unistd.h>

#include "platform/system/codepage.hpp"
#include "platform/toolkits/desktop_toolkit.hpp"

namespace mervant::platform {
namespace {

using desktop::Message;
using desktop::MessageType;

// The helper's windows, named by their numbers; a window of a helper that has ended does
// nothing.
class HelperWindow {
 public:
  // Makes no request itself: `number` was already given to the helper by createWindow, and
  // `connection` says which helper that was.
  HelperWindow(DesktopToolkit& toolkit, std::int32_t number, std::uint64_t connection)
      : toolkit_(toolkit), number_(number), connection_(connection) {}
  // Waits for the helper's answer like any other request and then ignores it. The catch is needed
  // because an exception leaving a destructor would end the host process.
  ~HelperWindow() {
    Message answer;
    try {
      toolkit_.askWindow(connection_, {MessageType::DestroyWindow, 0, {number_}, {}}, answer);
    } catch (...) {
      // Out of memory while taking a window down: the helper's end takes it with it.
    }
  }
  HelperWindow(const HelperWindow&) = delete;
  HelperWindow& operator=(const HelperWindow&) = delete;

  // The window's own number always goes first, so a request's own numbers start at index 1: lines
  // at (10, 20) and (10, 40) for window 7 travel as {7, 10, 20, 10, 40}. False means the helper
  // was lost and `answer` must not be used.
  bool ask(MessageType type, std::vector<std::int32_t> numbers, std::vector<std::string> texts, Message& answer) {
    numbers.insert(numbers.begin(), number_);
    Message request{type, 0, std::move(numbers), {}};
    for (const std::string& text : texts) request.texts.push_back(desktop::ToBytes(text));
    return toolkit_.askWindow(connection_, std::move(request), answer);
  }
  // Still a full round trip: it returns once the helper has answered or is lost, and only the
  // answer's content is dropped.
  void tell(MessageType type, std::vector<std::int32_t> numbers = {}, std::vector<std::string> texts = {}) {
    Message answer;
    ask(type, std::move(numbers), std::move(texts), answer);
  }
  DesktopToolkit& toolkit() { return toolkit_; }
  std::uint64_t connection() const { return connection_; }

 private:
  // Must outlive the window, whose destructor still calls it.
  DesktopToolkit& toolkit_;
  std::int32_t number_;
  std::uint64_t connection_;
};

class DesktopWaitWindow final : public WaitWindow {
 public:
  DesktopWaitWindow(DesktopToolkit& toolkit, std::int32_t number, std::uint64_t connection)
      : helper_(toolkit, number, connection) {}
  void show() override { helper_.tell(MessageType::ShowWindow); }
  TextExtent measure(std::string_view line) override {
    Message answer;
    // Goes past HelperWindow::ask because this request carries no window number. A lost helper or
    // an unexpected answer gives an empty extent.
    if (helper_.toolkit().askWindow(helper_.connection(), {MessageType::MeasureText, 0, {}, {desktop::ToBytes(WindowsToUtf8(line))}},
                                    answer) &&
        answer.type == MessageType::TextSize) {
      return {answer.number(0), answer.number(1)};
    }
    return {};
  }
  void drawLines(std::span<const PlacedLine> lines) override {
    std::vector<std::int32_t> corners;
    std::vector<std::string> texts;
    for (const PlacedLine& line : lines) {
      corners.push_back(line.x);
      corners.push_back(line.y);
      texts.push_back(WindowsToUtf8(line.text));
    }
    helper_.tell(MessageType::DrawWaitLines, std::move(corners), std::move(texts));
  }

 private:
  HelperWindow helper_;
};

class DesktopGaugeWindow final : public GaugeWindow {
 public:
  DesktopGaugeWindow(DesktopToolkit& toolkit, std::int32_t number, std::uint64_t connection)
      : helper_(toolkit, number, connection) {}
  void setLabel(std::string_view text) override { helper_.tell(MessageType::SetGaugeLabel, {}, {WindowsToUtf8(text)}); }
  void show() override { helper_.tell(MessageType::ShowWindow); }

 protected:
  void paintValue(std::int32_t value) override { helper_.tell(MessageType::SetGaugeValue, {value}); }

 private:
  HelperWindow helper_;
};

// Lets createWindow, written once for both kinds, find the class to build from the interface it
// returns.
template <class Kind>
struct DesktopFormOf;
template <>
struct DesktopFormOf<WaitWindow> {
  using Type = DesktopWaitWindow;
};
template <>
struct DesktopFormOf<GaugeWindow> {
  using Type = DesktopGaugeWindow;
};

}  // namespace

bool DesktopToolkit::helperRunning() {
  // A forked child fails here, so it neither polls nor stops its parent's helper through the
  // copied descriptors.
  if (socket_ < 0 || owner_ != ::getpid()) return false;
  // Its socket closed, or its process ended (its pidfd readable): reaped now, not left a zombie
  // until the next window.
  pollfd watched[2] = {{socket_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
  // With no pidfd only the first entry is polled, and the second keeps its zero revents. The zero
  // timeout makes this a check, not a wait.
  const int ready = ::poll(watched, pidfd_ >= 0 ? 2 : 1, 0);
  // POLLIN alone on the socket is no end: it may be a frame not read yet.
  const bool ended = ready > 0 && ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 || watched[1].revents != 0);
  if (ended) stop();
  return !ended;
}

bool DesktopToolkit::askWindow(std::uint64_t connection, Message request, Message& answer) {
  const std::lock_guard guard(lock_);
  // Checked before ask, which would otherwise start a new helper that knows nothing of this
  // window.
  if (connection != connection_ || !helperRunning()) return false;
  // ask may still replace the helper when sending fails. connection_ has then moved on, and the
  // new helper's answer is not passed off as the window's.
  return ask(std::move(request), false, answer) == Asked::Answered && connection == connection_;
}

template <class Kind>
std::unique_ptr<Kind> DesktopToolkit::createWindow(MessageType type) {
  const std::lock_guard guard(lock_);
  // Never reset when a helper is replaced, so a number is not used again for a later window.
  const std::int32_t number = nextWindow_++;
  Message answer;
  // Only NotStarted falls back. After Lost a window is still returned, but its askWindow calls
  // give false, so it does nothing.
  if (ask({type, 0, {number}, {}}, false, answer) == Asked::NotStarted) {
    if constexpr (std::is_same_v<Kind, WaitWindow>) return ToolkitWithoutDisplay().createWaitWindow();
    else return ToolkitWithoutDisplay().createGaugeWindow();
  }
  // connection_ is read after ask, which may have started the helper and raised it.
  return std::make_unique<typename DesktopFormOf<Kind>::Type>(*this, number, connection_);
}

std::unique_ptr<WaitWindow> DesktopToolkit::createWaitWindow() { return createWindow<WaitWindow>(MessageType::CreateWaitWindow); }

std::unique_ptr<GaugeWindow> DesktopToolkit::createGaugeWindow() {
  return createWindow<GaugeWindow>(MessageType::CreateGaugeWindow);
}

void DesktopToolkit::setBusyCursor(bool busy) {
  const std::lock_guard guard(lock_);
  // Needed because ask would start a helper just for a cursor.
  if (!helperRunning()) return;
  Message answer;
  ask({MessageType::SetBusyCursor, 0, {busy ? 1 : 0}, {}}, false, answer);
}

PasswordAnswer DesktopToolkit::askPassword(SecretText& entry) {
  const std::lock_guard guard(lock_);
  Message answer;
  const Asked asked = ask({MessageType::AskPassword, 0, {}, {}}, true, answer);
  if (asked == Asked::NotStarted) return ToolkitWithoutDisplay().askPassword(entry);
  // The frame of the entry went through the receive buffer, where its bytes stay behind.
  WipeSpareCapacity(received_);
  // Stands for a lost helper, an unexpected answer and a dialog closed without OK alike.
  PasswordAnswer result = PasswordAnswer::Cancel;
  if (asked == Asked::Answered && answer.type == MessageType::PasswordClosed && answer.number(0) == 1) {
    // UTF-8 into Windows-1252 a character at a time, into the entry and nowhere else.
    result = PasswordAnswer::Ok;
    // A character without a Windows-1252 form is stored as '?' and the rest still follows: "a",
    // such a character and "b" give "a?b" with OkUnmatchable. The capacity test comes first, so
    // what lies beyond a full entry neither is stored nor changes the result.
    ForEachWindowsByte(answer.text(0), [&](std::optional<unsigned char> byte) {
      if (entry.size() == SecretText::kCapacity) return false;
      if (!byte) result = PasswordAnswer::OkUnmatchable;
      entry.push(byte ? static_cast<char>(*byte) : '?');
      return true;
    });
  }
  // Last, because the loop above reads the entry from these bytes.
  for (desktop::Bytes& text : answer.texts) WipeString(text);
  return result;
}

}  // namespace mervant::platform
