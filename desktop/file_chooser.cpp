#include "desktop/file_chooser.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_ask.H>

#include <cstring>
#include <set>

#include "platform/system/codepage.hpp"
#include "desktop/message_dialog.hpp"
#include "platform/system/paths.hpp"

namespace mervant::desktop {
namespace {

// More alternatives than this for one pattern: the letters and '?' after that stay as the host
// wrote them (a letter in its case, '?' matching one byte).
constexpr std::size_t kMostAlternatives = 256;

// FLTK matches bytes, the host's patterns characters: '?' becomes one UTF-8 sequence of each
// length. Plain alternatives, since FLTK does not take a group inside a group.
const std::vector<std::string> kOneCharacter = {"[\x01-\x7F]", "[\xC0-\xDF]?", "[\xE0-\xEF]??", "[\xF0-\xF7]???"};

// The alternatives FLTK needs for one pattern: both cases of each letter, every length of
// character for '?', special characters escaped.
void AddAlternatives(std::string_view pattern, std::vector<std::string>& out) {
  std::vector<std::string> variants{""};
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t start = i;
    const auto c = platform::ReadUtf8(pattern, i);
    if (!c) {
      for (std::string& v : variants) v += pattern[i];
      ++i;
      continue;
    }
    const std::string_view bytes = pattern.substr(start, i - start);
    std::vector<std::string> choices;
    if (*c == '?') {
      choices = kOneCharacter;
    } else if (*c >= 0x80 && platform::OtherCase(*c) != *c) {
      // Both cases of a letter beyond ASCII (FLTK matches ASCII letters in either case itself).
      platform::AppendUtf8(choices.emplace_back(), *c);
      platform::AppendUtf8(choices.emplace_back(), platform::OtherCase(*c));
    }
    if (!choices.empty() && variants.size() * choices.size() <= kMostAlternatives) {
      std::vector<std::string> multiplied;
      for (const std::string& v : variants) {
        for (const std::string& choice : choices) multiplied.push_back(v + choice);
      }
      variants = std::move(multiplied);
      continue;
    }
    const bool special = bytes.size() == 1 && std::string_view("\\[]{},|").find(bytes[0]) != std::string_view::npos;
    for (std::string& v : variants) {
      if (special) v += '\\';
      v += bytes;
    }
  }
  for (std::string& v : variants) out.push_back(std::move(v));
}

// A file type's label in the menu: its '&' and '@' shown as they are.
std::string MenuLabel(std::string_view description) {
  std::string label;
  for (const char c : description) {
    if (c == '&' || c == '@') label += c;
    label += c;
  }
  return label;
}

// The first widget of a type among a group's descendants.
template <class W>
W* FindWidget(Fl_Group* group) {
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (auto* found = dynamic_cast<W*>(child)) return found;
    if (Fl_Group* inner = child->as_group()) {
      if (W* found = FindWidget<W>(inner)) return found;
    }
  }
  return nullptr;
}

// The chooser's texts in German; FLTK keeps them in its statics.
void UseGermanLabels() {
  Fl_File_Chooser::add_favorites_label = "Zu den Favoriten";
  Fl_File_Chooser::all_files_label = "Alle Dateien (*)";
  Fl_File_Chooser::custom_filter_label = "Eigener Filter";
  Fl_File_Chooser::existing_file_label = "Bitte eine vorhandene Datei w\xC3\xA4hlen!";
  Fl_File_Chooser::favorites_label = "Favoriten";
  Fl_File_Chooser::filename_label = "Dateiname:";
  Fl_File_Chooser::filesystems_label = "Dateisysteme";
  Fl_File_Chooser::manage_favorites_label = "Favoriten verwalten";
  Fl_File_Chooser::new_directory_label = "Neues Verzeichnis?";
  Fl_File_Chooser::new_directory_tooltip = "Neues Verzeichnis anlegen";
  Fl_File_Chooser::preview_label = "Vorschau";
  Fl_File_Chooser::save_label = "Speichern";
  Fl_File_Chooser::show_label = "Typ:";
  Fl_File_Chooser::hidden_label = "Versteckte Dateien zeigen";
  fl_cancel = "Abbrechen";
}

std::set<const Fl_Window*> openChoosers;

}  // namespace

bool FileChooser::isOpenChooser(const Fl_Window* window) { return openChoosers.count(window) != 0; }

std::string FltkPattern(const std::vector<std::string>& patterns) {
  std::vector<std::string> alternatives;
  for (const std::string& pattern : patterns) {
    if (pattern == "*.*" || pattern == "*") return "*";
    AddAlternatives(pattern, alternatives);
  }
  if (alternatives.empty()) return "*";
  if (alternatives.size() == 1) return alternatives[0];
  std::string group = "{";
  for (std::size_t i = 0; i < alternatives.size(); ++i) group += (i > 0 ? "," : "") + alternatives[i];
  return group + "}";
}

FileChooser::FileChooser(const platform::ChooserRequest& request, Closed closed)
    : request_(request), closed_(std::move(closed)) {
  UseGermanLabels();
  const std::string caption =
      request_.caption.empty() ? std::string(platform::DefaultChooserCaption(request_.kind)) : request_.caption;
  const bool save = request_.kind == platform::ChooserKind::Save;
  chooser_ = std::make_unique<Fl_File_Chooser>(request_.directory.c_str(), "*",
                                               save ? Fl_File_Chooser::CREATE : Fl_File_Chooser::SINGLE,
                                               caption.c_str());
  chooser_->newButton->window()->copy_label(caption.c_str());
  chooser_->ok_label(save ? "Speichern" : "\xC3\x96" "ffnen");
  chooser_->preview(0);
  Fl_Group* window = chooser_->newButton->window();
  types_ = FindWidget<Fl_Choice>(window);
  list_ = FindWidget<Fl_File_Browser>(window);
  name_ = FindWidget<Fl_File_Input>(window);

  // The host's file types in place of FLTK's, which it reads from the labels' parentheses. The
  // menu is copied from an array: add() would merge two types of the same description, and reads
  // '/' and '_' in a label as a submenu and a divider.
  if (request_.filters.empty()) {
    typeLabels_.push_back("Alle Dateien");
    patterns_.push_back("*");
  }
  for (const platform::ChooserFilter& filter : request_.filters) {
    typeLabels_.push_back(MenuLabel(filter.description));
    patterns_.push_back(FltkPattern(filter.patterns));
  }
  std::vector<Fl_Menu_Item> items(typeLabels_.size() + 1, Fl_Menu_Item{});  // the last one ends the menu
  for (std::size_t i = 0; i < typeLabels_.size(); ++i) items[i].text = typeLabels_[i].c_str();
  types_->copy(items.data());
  types_->callback(&FileChooser::onFilterChosen, this);
  types_->value(0);
  list_->filter(patterns_[0].c_str());

  nameCallback_ = name_->callback();
  nameCallbackData_ = name_->user_data();
  name_->callback(&FileChooser::onNameEdited, this);
  ok_ = FindWidget<Fl_Return_Button>(window);
  okCallback_ = ok_->callback();
  okCallbackData_ = ok_->user_data();
  ok_->callback(&FileChooser::onOk, this);
  // "Abbrechen" is wider than the "Cancel" the layout was made for.
  for (int i = 0; i < ok_->parent()->children(); ++i) {
    Fl_Widget* button = ok_->parent()->child(i);
    if (button->label() != nullptr && std::strcmp(button->label(), fl_cancel) == 0) {
      constexpr int kWider = 14;
      button->resize(button->x() - kWider, button->y(), button->w() + kWider, button->h());
      ok_->position(ok_->x() - kWider, ok_->y());
    }
  }
}

std::string FileChooser::typedPath() const {
  std::string path = name_->value();
  const char* directory = chooser_->directory();
  if (!path.empty() && path[0] != '/' && directory != nullptr && directory[0] != '\0') {
    path = std::string(directory) + (directory[std::strlen(directory) - 1] == '/' ? "" : "/") + path;
  }
  return path;
}

bool FileChooser::refused() {
  const std::string path = typedPath();
  if (path.empty()) return false;
  const platform::ChoiceCheck refusal = platform::CheckChosenPath(request_.kind, path, &platform::TypeOfPath);
  if (refusal == platform::ChoiceCheck::Accepted) return false;
  tell(platform::RefusalMessage(refusal, path));
  return true;
}

void FileChooser::tell(const std::string& text) {
  // Once the box is closed, the name in the field is selected, so that the next one typed
  // replaces it.
  auto* box = new MessageDialog(platform::BoxKind::Error, text, Fl::w(), Fl::h(), [this](platform::BoxAnswer) {
    name_->take_focus();
    name_->position(name_->size(), 0);
  });
  box->open();
}

// OK on a directory opens it, as Enter does; on a name only when the rules take it.
void FileChooser::onOk(Fl_Widget* widget, void* self) {
  auto* chooser = static_cast<FileChooser*>(self);
  const std::string path = chooser->typedPath();
  if (platform::TypeOfPath(path) == platform::PathType::Directory) {
    chooser->chooser_->directory(path.c_str());
    chooser->chooser_->rescan();
    return;
  }
  if (!chooser->refused()) chooser->okCallback_(widget, chooser->okCallbackData_);
}

FileChooser::~FileChooser() {
  Fl::remove_check(&FileChooser::onCheck, this);
  openChoosers.erase(chooser_->newButton->window());
}

void FileChooser::open() {
  chooser_->show();
  Fl_Window* window = chooser_->newButton->window();
  SetLatin1WindowName(window);
  window->position((Fl::w() - window->w()) / 2, (Fl::h() - window->h()) / 2);
  openChoosers.insert(window);
  Fl::add_check(&FileChooser::onCheck, this);
  if (!request_.refusal.empty()) tell(request_.refusal);
}

std::vector<std::string> FileChooser::filterLabels() const {
  std::vector<std::string> labels;
  for (int i = 0; i < types_->size() - 1; ++i) labels.emplace_back(types_->text(i));
  return labels;
}

int FileChooser::selectedFilter() const { return types_->value(); }

std::vector<std::string> FileChooser::shownNames() const {
  std::vector<std::string> names;
  for (int line = 1; line <= list_->size(); ++line) names.emplace_back(list_->text(line));
  return names;
}

void FileChooser::selectFilter(int index) {
  types_->value(index);
  applyFilter(index);
}

void FileChooser::applyFilter(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= patterns_.size()) return;
  list_->filter(patterns_[static_cast<std::size_t>(index)].c_str());
  chooser_->rescan_keep_filename();
}

void FileChooser::onFilterChosen(Fl_Widget*, void* self) {
  auto* chooser = static_cast<FileChooser*>(self);
  chooser->applyFilter(chooser->types_->value());
}

// FLTK's field takes a relative name from the process's current directory and then leaves the
// cursor where the text was replaced, so that the next key lands in the middle: names typed are
// taken from the chooser's directory, the cursor goes to the end after each change the chooser
// makes, and in Save As no completion is offered (Enter would otherwise take an existing file for
// a new name).
void FileChooser::onNameEdited(Fl_Widget* widget, void* self) {
  auto* chooser = static_cast<FileChooser*>(self);
  if (chooser->editingName_) return;
  if (chooser->nameCallbackDepth_ > 0) {  // the chooser's own change of the field
    chooser->nameCallback_(widget, chooser->nameCallbackData_);
    return;
  }
  Fl_File_Input* field = chooser->name_;
  const std::string typed = field->value(), path = chooser->typedPath();
  if (path != typed) {
    const int cursor = field->position() + static_cast<int>(path.size() - typed.size());
    field->value(path.c_str());
    field->position(cursor);
  }
  // Enter takes the name as OK does: only a name the rules take.
  const bool enter = Fl::event() == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter);
  if (enter && platform::TypeOfPath(path) != platform::PathType::Directory && chooser->refused()) return;
  const std::string before = field->value();
  ++chooser->nameCallbackDepth_;
  chooser->nameCallback_(widget, chooser->nameCallbackData_);
  --chooser->nameCallbackDepth_;
  if (chooser->finished_ || before == field->value()) return;
  chooser->editingName_ = true;
  if (field->mark() == field->position()) {
    field->position(field->size());
  } else if (chooser->request_.kind == platform::ChooserKind::Save) {
    field->cut();
  }
  chooser->editingName_ = false;
}

void FileChooser::onCheck(void* self) {
  auto* chooser = static_cast<FileChooser*>(self);
  if (!chooser->finished_ && !chooser->chooser_->shown()) chooser->finish();
}

void FileChooser::finish() {
  finished_ = true;
  openChoosers.erase(chooser_->newButton->window());
  Fl::remove_check(&FileChooser::onCheck, this);
  const char* chosen = chooser_->value();
  closed_(chosen != nullptr ? std::optional<std::string>(chosen) : std::nullopt);
  // Gone once the event being handled is done, as the boxes go.
  Fl::add_timeout(0.0, [](void* chooser) { delete static_cast<FileChooser*>(chooser); }, this);
}

}  // namespace mervant::desktop
