// The desktop toolkit: windows on the X display, shown by the helper program mervant-desktop,
// which the library starts on first use and talks to over a socket pair. The host process itself
// never opens the display: X11's process-wide handlers and FLTK stay in the helper, and a lost
// X server or an X error ends only the helper. A helper that stops answering (a frozen X server
// holds it in Xlib) counts as lost after a bound, and is ended.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkits/desktop_protocol.hpp"
#include "platform/toolkits/toolkit.hpp"

namespace mervant::platform {

// The helper program next to the module that holds the library (a build tree), or in the
// libexec directory beside its library directory (an installation); empty when neither is there.
std::string FindDesktopHelper();

// How long the helper may stay silent while the library waits for an answer before it is asked
// whether it is still there, and how long it then has to say so; past both it counts as lost. A
// box the user thinks about for an hour is fine: the helper answers while the box is open.
inline constexpr std::chrono::milliseconds kQuietBeforePing{1000};
inline constexpr std::chrono::milliseconds kPingAnswerTime{3000};
// After a display that accepted the helper's connection and never answered, no helper is started
// for this long: each try costs the whole start-up wait.
inline constexpr std::chrono::seconds kSilentDisplayPause{30};

class DesktopToolkit final : public Toolkit {
 public:
  // The helper at `helperPath`; empty: the one FindDesktopHelper finds.
  explicit DesktopToolkit(std::string helperPath = {});
  // Ends the helper: its windows go with it.
  ~DesktopToolkit() override;
  DesktopToolkit(const DesktopToolkit&) = delete;
  DesktopToolkit& operator=(const DesktopToolkit&) = delete;

  ToolkitKind kind() const noexcept override { return ToolkitKind::Desktop; }
  // Without a helper the box goes to the toolkit for no display (terminal or none); a helper
  // that ends while the box is open gives Cancel.
  BoxAnswer messageBox(BoxKind kind, std::string_view text) override;
  std::uint16_t scrollLockState() override;
  // The helper's chooser; without a helper the terminal's or none's, and nothing when the helper
  // ends while the chooser is open.
  std::optional<std::string> chooseFile(const ChooserRequest& request) override;
  // The wait and gauge windows live in the helper; without one they are the terminal's or none.
  // A window whose helper has ended does nothing, and its routines go on.
  std::unique_ptr<WaitWindow> createWaitWindow() override;
  std::unique_ptr<GaugeWindow> createGaugeWindow() override;
  // The entry comes back over the socket as UTF-8 and is converted into `entry`.
  PasswordAnswer askPassword(SecretText& entry) override;
  // Over the helper's windows; starts no helper.
  void setBusyCursor(bool busy) override;

  // A request about a window of the helper that `connection` started: false, and nothing sent,
  // when that helper has ended.
  bool askWindow(std::uint64_t connection, desktop::Message request, desktop::Message& answer);

  // True when a helper runs or one started now has opened the display. A display that refused
  // the helper is tried again at the next window; one that never answered, not for a while
  // (kSilentDisplayPause); a helper of another protocol version, not until retry().
  bool available();
  void retry();
  // Ends the helper, if one runs; the next window starts another.
  void shutDown();
  // The running helper's process id, -1 when none runs. Does not wait for an open box.
  pid_t helperPid() const;

 private:
  enum class Asked { Answered, Lost, NotStarted };
  bool start();
  // Ends the helper: it ends itself when its socket closes, or is killed (at once when it has
  // stopped answering).
  void stop(bool killAtOnce = false);
  Asked ask(desktop::Message request, bool serveHost, desktop::Message& answer);
  bool readInto();
  // Takes the whole frames received off the buffer into answers_; false for a broken frame.
  bool takeFrames();
  bool takeAnswer(std::uint32_t id, desktop::Message& answer);
  // True while the helper runs; one seen to have ended is reaped now.
  bool helperRunning();
  template <class Kind>
  std::unique_ptr<Kind> createWindow(desktop::MessageType type);

  std::string helperPath_;
  std::recursive_mutex lock_;  // recursive: a host window procedure may open a box inside a box
  pid_t owner_ = -1;           // the process that started the helper (a forked child has none)
  std::atomic<pid_t> pid_ = -1;  // read without the lock, by a test that ends the helper
  int pidfd_ = -1;             // names the helper even once a host that reaps every child took it
  int socket_ = -1;
  std::uint64_t connection_ = 0;  // counts helpers started, so a nested call can tell it changed
  bool refused_ = false;          // the helper speaks another protocol version
  std::chrono::steady_clock::time_point retryAt_{};  // no start before then (a silent display)
  // The helper's last word (or the last request sent), and the ping sent since, if any.
  std::chrono::steady_clock::time_point heardAt_{};
  std::optional<std::chrono::steady_clock::time_point> pingedAt_;
  std::uint32_t nextId_ = 1;
  desktop::Bytes received_;
  std::vector<desktop::Message, WipingAllocator<desktop::Message>> answers_;  // arrived, not yet taken by their caller
  std::int32_t nextWindow_ = 1;
};

}  // namespace mervant::platform
