// The window toolkit: what the window routines need of a user interface. One implementation a
// kind of user interface (the desktop helper program, the controlling terminal, none at all) and
// a scripted one for the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window.hpp"

namespace mervant::platform {

// The three modal message boxes: caption, icon and buttons follow the kind.
//   Error         "Fehler"       stop sign      "&OK"             Enter: OK   Escape: OK
//   Information   "Information"  information    "&OK"             Enter: OK   Escape: OK
//   Confirmation  "Bestätigen"   question mark  "&Ja", "&Nein"    Enter: Ja   Escape: Nein
enum class BoxKind { Error, Information, Confirmation };

// Which button closed a box; Cancel when it was closed through its close box (or could not be
// shown at all).
enum class BoxAnswer { Ok, Yes, No, Cancel };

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
};

// A box's text with each carriage return, and each CR LF pair, as one line feed.
std::string BoxLines(std::string_view text);

// The toolkit the window routines use now: the installed one, or else the automatic choice.
Toolkit& ActiveToolkit();

// Installs `toolkit` for every thread until the guard ends (tests, and the command line's
// --toolkit choice); the previous one comes back afterwards.
class ToolkitOverride {
 public:
  explicit ToolkitOverride(Toolkit& toolkit) noexcept;
  ~ToolkitOverride();
  ToolkitOverride(const ToolkitOverride&) = delete;
  ToolkitOverride& operator=(const ToolkitOverride&) = delete;

 private:
  Toolkit* previous_;
};

}  // namespace mervant::platform
