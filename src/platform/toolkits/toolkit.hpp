// The window toolkit: what the window routines need of a user interface. One implementation a
// kind of user interface (the desktop helper program, the controlling terminal, none at all) and
// a scripted one for the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/toolkits/box_kinds.hpp"
#include "platform/toolkits/chooser.hpp"
#include "platform/system/secret.hpp"
#include "platform/toolkits/window.hpp"

namespace mervant::platform {

// How the password dialog was closed: OK with an entry, OK with an entry holding a character the
// Windows character set lacks (it matches nothing), or Cancel, Escape or the close box.
enum class PasswordAnswer { Ok, OkUnmatchable, Cancel };

enum class ToolkitKind { Desktop, Terminal, None, Scripted };

class Toolkit {
 public:
  virtual ~Toolkit() = default;
  virtual ToolkitKind kind() const noexcept = 0;

  // Shows a modal message box with `text` (Windows-1252; carriage returns and CR LF break lines)
  // and returns which button closed it.
  virtual BoxAnswer messageBox(BoxKind kind, std::string_view text) = 0;

  // The Scroll Lock key's state as the platform's key-state query gives it (low bit: toggled on,
  // high bit: held down); 0 where the toolkit cannot tell.
  virtual std::uint16_t scrollLockState() = 0;

  // The wait window and the gauge window, built hidden.
  virtual std::unique_ptr<WaitWindow> createWaitWindow() = 0;
  virtual std::unique_ptr<GaugeWindow> createGaugeWindow() = 0;

  // The password dialog, modal: the typed entry into `entry` and how the dialog was closed. The
  // toolkit wipes every copy of the entry it makes.
  virtual PasswordAnswer askPassword(SecretText& entry) = 0;

  // The hourglass (true) or the arrow over the toolkit's windows.
  virtual void setBusyCursor(bool busy) = 0;

  // Runs a modal file chooser: the name the user chose (UTF-8; a relative one is taken from the
  // request's directory), or nothing when the chooser was cancelled or cannot be shown. The
  // caller checks every name it is given and asks again with the refusal.
  virtual std::optional<std::string> chooseFile(const ChooserRequest& request) = 0;
};

// A box's text with each carriage return, and each CR LF pair, as one line feed.
std::string BoxLines(std::string_view text);

// The toolkit the window routines use now: the installed one, or else the chosen one that can
// serve: the desktop if a display opens, else the terminal if there is one, else none.
Toolkit& ActiveToolkit();

// The toolkit for a process without a display: the terminal if it has one, else none.
Toolkit& ToolkitWithoutDisplay();
// The one for neither display nor terminal: caption and text on standard error.
Toolkit& NoToolkit();

// What a program or the command line asks for; automatic means the desktop if a display opens.
enum class ToolkitChoice { Automatic, Desktop, Terminal, None };
// Chooses the toolkit for the windows from now on, without opening anything yet; a display that
// did not open before is tried again.
void ChooseToolkit(ToolkitChoice choice);
// The kind that serves the choice now (the desktop's helper is started to find out).
ToolkitKind ServingToolkit();

// What the none toolkit could not do for a user, counted since the process started: questions it
// answered as a closed box because nobody could be asked (yes/no boxes, the password dialog, the
// file chooser), and messages standard error did not take (closed or full).
struct UnseenWindows {
  std::uint64_t unaskedQuestions = 0;
  std::uint64_t unwrittenMessages = 0;
};
UnseenWindows NoneToolkitRecord() noexcept;

// Ends the desktop helper and its windows (the library's exit); the next window starts anew.
void EndToolkits();

// The "Anwendungsfehler" box of a failure that ends the process: `utf8Text` through the toolkit in
// use, on standard error when there is none. The host's queue is not served while it is open.
void ShowApplicationError(std::string_view utf8Text);

// Installs `toolkit` for every thread until the guard ends (tests, and the command line's
// --toolkit choice); the previous one comes back afterwards.
class ScopedToolkit {
 public:
  explicit ScopedToolkit(Toolkit& toolkit) noexcept;
  ~ScopedToolkit();
  ScopedToolkit(const ScopedToolkit&) = delete;
  ScopedToolkit& operator=(const ScopedToolkit&) = delete;

 private:
  Toolkit* previous_;
};

}  // namespace mervant::platform
