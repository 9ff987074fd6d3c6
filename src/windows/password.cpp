// The password prompt: a new modal dialog each call; true when the user confirmed an entry equal
// to the expected password but for the case of the letters a to z.
#include "mervant/windows.hpp"
#include "platform/system/secret.hpp"
#include "platform/toolkits/modal.hpp"

namespace mervant {
namespace {

// A ShortString that held a password, wiped when it ends.
struct WipedShortString {
  ShortString text;
  ~WipedShortString() { platform::WipeMemory(text.data(), sizeof text); }
};

}  // namespace

bool PASSWORD(const ShortString& expected) {
  return RunModal([&](platform::Toolkit& toolkit) {
    platform::SecretText entry;
    if (toolkit.askPassword(entry) != platform::PasswordAnswer::Ok) return false;
    WipedShortString entered{ShortString(entry.view())};
    const WipedShortString enteredCapitals{UpperAscii(entered.text)};
    const WipedShortString expectedCapitals{UpperAscii(expected)};
    return CompareStrings(enteredCapitals.text, expectedCapitals.text) == 0;
  });
}

}  // namespace mervant
