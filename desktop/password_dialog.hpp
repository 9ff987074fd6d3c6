// The desktop helper's password dialog: the hand, "Passswort eingeben", an entry that shows a "*"
// for each character, and the OK and "Abbruch" buttons. Modal; the entry lives in a buffer of its
// own that is wiped when the dialog goes.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <string_view>

#include "desktop/screen.hpp"

namespace mervant::desktop {

class SecretInput;

class PasswordDialog final : public Fl_Double_Window {
 public:
  static constexpr int kClientWidth = 310, kClientHeight = 138;
  // `closed` hears once whether OK closed the dialog, and the entry (UTF-8) while it is called.
  using Closed = std::function<void(bool ok, std::string_view entry)>;
  // Centred in the work area.
  PasswordDialog(const Area& workArea, Closed closed);

  void open();
  // Closes the dialog: tells the listener, wipes the entry, deletes the window once the event
  // being handled is done.
  void finish(bool ok);
  bool finished() const { return finished_; }

  int handle(int event) override;

 protected:
  void draw() override;

 private:
  SecretInput* entry_;
  Fl_Widget* ok_;
  Fl_Widget* cancel_;
  Closed closed_;
  bool finished_ = false;
};

}  // namespace mervant::desktop
