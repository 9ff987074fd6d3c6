// The Open and Save As chooser of the desktop helper, built from FLTK's plain widgets in the look
// of the boxes: the window font, the directory's entries in German order ("..", the folders, the
// files of the selected file type), an empty name field, the host's file types with the first
// selected. A name the rules refuse is told in a box over it, and the chooser stays for the next;
// Save takes an existing file without asking. Nothing is written to disk.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/screen.hpp"
#include "platform/toolkits/chooser.hpp"

class Fl_Box;
class Fl_Choice;
class Fl_Hold_Browser;
class Fl_Input;

namespace mervant::desktop {

class GlyphButton;

class FileChooser final : public Fl_Double_Window {
 public:
  using Closed = std::function<void(std::optional<std::string>)>;

  // `closed` hears the chosen path (absolute, UTF-8), or nothing for a cancelled chooser, once;
  // the chooser deletes itself once the event being handled is done.
  FileChooser(const platform::ChooserRequest& request, const Area& workArea, Closed closed);

  // Shows the chooser modally, centred in the work area, the name field focused; a refusal of
  // the last name comes in an error box over it.
  void open();

  // What the chooser shows now: the labels of its file types (in the menu's form: "&&" shows one
  // "&"), the one selected, the directory,
  // the entries of its list (folders with their closing slash) and the name field.
  std::vector<std::string> filterLabels() const;
  int selectedFilter() const;
  const std::string& directory() const { return directory_; }
  std::vector<std::string> shownNames() const;
  std::string typedName() const;
  // Selects a file type, or opens an entry of the list (a folder, or a file as if chosen), as
  // the user would.
  void selectFilter(int index);
  void openEntry(const std::string& shownName);
  bool finished() const { return finished_; }

  int handle(int event) override;

 private:
  static void onFilterChosen(Fl_Widget*, void* self);
  static void onList(Fl_Widget*, void* self);
  static void onOk(Fl_Widget*, void* self);
  static void onCancel(Fl_Widget*, void* self);
  // Lists the directory for the selected file type.
  void fill();
  void enter(const std::string& directory);
  // Takes the name in the field: a folder is opened, a name the rules take is the answer, any
  // other is told in a box.
  void accept();
  void tell(const std::string& text);
  void finish(std::optional<std::string> chosen);

  platform::ChooserRequest request_;
  Area workArea_;
  Closed closed_;
  std::string caption_;
  std::string directory_;
  std::vector<std::string> typeLabels_;  // the menu's labels, which it points to
  Fl_Box* place_ = nullptr;              // the directory shown
  Fl_Input* name_ = nullptr;
  Fl_Hold_Browser* list_ = nullptr;
  Fl_Choice* types_ = nullptr;
  GlyphButton* ok_ = nullptr;
  bool finished_ = false;
};

}  // namespace mervant::desktop
