// The Open and Save As chooser of the desktop helper: FLTK's own file chooser, with the host's
// filters (their descriptions as they are, their patterns matched as the hosts wrote them), in
// German, centred on the screen. A name the rules refuse is told in a box over it, and the chooser
// stays for the next.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkits/chooser.hpp"

class Fl_Choice;
class Fl_File_Browser;
class Fl_File_Chooser;
class Fl_File_Input;
class Fl_Widget;
class Fl_Window;

namespace mervant::desktop {

// The pattern FLTK's name matching reads for a filter's patterns: one group of alternatives,
// "*.*" as "*", FLTK's own special characters taken literally, and a letter beyond ASCII in both
// its cases (FLTK folds only ASCII letters). Every name matches an empty list.
std::string FltkPattern(const std::vector<std::string>& patterns);

class FileChooser {
 public:
  using Closed = std::function<void(std::optional<std::string>)>;

  // `closed` hears the chosen path (absolute, UTF-8), or nothing for a cancelled chooser, once;
  // the chooser deletes itself once the event being handled is done.
  FileChooser(const platform::ChooserRequest& request, Closed closed);
  ~FileChooser();
  FileChooser(const FileChooser&) = delete;
  FileChooser& operator=(const FileChooser&) = delete;

  // Shows the chooser modally, the name field focused; a refusal of the last name comes in an
  // error box over it.
  void open();
  // Whether `window` is the window of a chooser still open.
  static bool isOpenChooser(const Fl_Window* window);

  // What the chooser shows now: the labels of its file types, the one selected, and the names
  // its list holds (directories with their closing slash).
  std::vector<std::string> filterLabels() const;
  int selectedFilter() const;
  std::vector<std::string> shownNames() const;
  // Selects a file type as the user would.
  void selectFilter(int index);
  Fl_File_Chooser& chooser() { return *chooser_; }

 private:
  static void onFilterChosen(Fl_Widget*, void* self);
  static void onNameEdited(Fl_Widget*, void* self);
  static void onOk(Fl_Widget*, void* self);
  static void onCheck(void* self);
  void applyFilter(int index);
  // The name in the field, a relative one taken from the chooser's directory.
  std::string typedPath() const;
  // Tells the user in a box over the chooser when the rules refuse the name in the field.
  bool refused();
  void tell(const std::string& text);
  void finish();

  platform::ChooserRequest request_;
  Closed closed_;
  std::unique_ptr<Fl_File_Chooser> chooser_;
  Fl_Choice* types_ = nullptr;
  Fl_File_Browser* list_ = nullptr;
  Fl_File_Input* name_ = nullptr;
  void (*nameCallback_)(Fl_Widget*, void*) = nullptr;  // the chooser's own handling of the field
  void* nameCallbackData_ = nullptr;
  Fl_Widget* ok_ = nullptr;
  void (*okCallback_)(Fl_Widget*, void*) = nullptr;
  void* okCallbackData_ = nullptr;
  std::vector<std::string> typeLabels_;  // the menu's labels, which it points to
  std::vector<std::string> patterns_;    // FLTK's form, one per file type; the list keeps a pointer
  bool editingName_ = false;
  int nameCallbackDepth_ = 0;
  bool finished_ = false;
};

}  // namespace mervant::desktop
