// The kinds of message box and what each looks like: caption, icon, buttons, and the buttons that
// Enter and Escape press. Shared by every toolkit, the desktop helper program included.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mervant::platform {

//   Error            "Fehler"            stop sign      "&OK"            Enter: OK   Escape: OK
//   Information      "Information"       information    "&OK"            Enter: OK   Escape: OK
//   Confirmation     "Bestätigen"        question mark  "&Ja", "&Nein"   Enter: Ja   Escape: Nein
//   ApplicationError "Anwendungsfehler"  stop sign      "OK"             Enter: OK   Escape: OK
// The last is the system-modal box of a failure that ends the process.
enum class BoxKind : std::uint8_t { Error, Information, Confirmation, ApplicationError };
inline constexpr int kBoxKindCount = 4;

// Which button closed a box; Cancel when it was closed through its close box (or could not be
// shown at all).
enum class BoxAnswer : std::uint8_t { Ok, Yes, No, Cancel };

enum class BoxIcon : std::uint8_t { Stop, Information, Question };

struct BoxButton {
  const char* label;  // "&" marks the accelerator letter
  BoxAnswer answer;
};

struct BoxLook {
  const char* caption;  // UTF-8
  BoxIcon icon;
  BoxButton buttons[2];
  std::size_t buttonCount;
  BoxAnswer enter, escape;
};

inline constexpr BoxLook kBoxLooks[kBoxKindCount] = {
    {"Fehler", BoxIcon::Stop, {{"&OK", BoxAnswer::Ok}, {}}, 1, BoxAnswer::Ok, BoxAnswer::Ok},
    {"Information", BoxIcon::Information, {{"&OK", BoxAnswer::Ok}, {}}, 1, BoxAnswer::Ok, BoxAnswer::Ok},
    {"Best\xC3\xA4tigen", BoxIcon::Question, {{"&Ja", BoxAnswer::Yes}, {"&Nein", BoxAnswer::No}}, 2, BoxAnswer::Yes,
     BoxAnswer::No},
    {"Anwendungsfehler", BoxIcon::Stop, {{"OK", BoxAnswer::Ok}, {}}, 1, BoxAnswer::Ok, BoxAnswer::Ok},
};

constexpr const BoxLook& LookOf(BoxKind kind) noexcept { return kBoxLooks[static_cast<int>(kind)]; }

}  // namespace mervant::platform
