#include "desktop/file_chooser.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "desktop/glyph_button.hpp"
#include "desktop/message_dialog.hpp"
#include "platform/system/paths.hpp"

namespace mervant::desktop {
namespace {

// The layout, in the layouts' pixels: a column of labels, a column of fields, the list between
// the name and the file types, the buttons at the bottom right.
constexpr int kWidth = 440, kHeight = 381;
constexpr int kMargin = 12, kLabelWidth = 88, kFieldX = kMargin + kLabelWidth + 4, kFieldWidth = kWidth - kFieldX - kMargin;
constexpr int kRowHeight = 22;
constexpr int kPlaceY = 12, kNameY = 36, kListY = 66, kListHeight = 232, kTypesY = 306, kButtonsY = 342;
constexpr int kButtonGap = 8;
constexpr int kChooserButtonWidth = 96;  // "Speichern" with its picture needs more than the boxes' 77

// A file type's label in the menu: its '&' and '@' shown as they are (a label reads them as an
// accelerator and a symbol). The menu is copied from items, so '/' and '_' are no submenu or
// divider.
std::string MenuLabel(std::string_view description) {
  std::string label;
  for (const char c : description) {
    if (c == '&' || c == '@') label += c;
    label += c;
  }
  return label;
}

// The window font on a widget's label, and on its text where it has one.
template <class W>
W* InWindowFont(W* widget) {
  widget->labelfont(FL_HELVETICA_BOLD);
  widget->labelsize(WindowFontSize());
  if constexpr (requires { widget->textfont(FL_HELVETICA_BOLD); }) {
    widget->textfont(FL_HELVETICA_BOLD);
    widget->textsize(WindowFontSize());
  }
  return widget;
}

Fl_Box* Label(int y, const char* text) {
  auto* label = InWindowFont(new Fl_Box(Scaled(kMargin), y, Scaled(kLabelWidth), Scaled(kRowHeight), text));
  label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  return label;
}

std::string Joined(const std::string& directory, const std::string& name) {
  return directory + (directory.ends_with('/') ? "" : "/") + name;
}

// The path without "." and "..", as the user reads it in the strip.
std::string Normal(const std::string& path) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string normal;
  for (const std::string& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

}  // namespace

FileChooser::FileChooser(const platform::ChooserRequest& request, const Area& workArea, Closed closed)
    : Fl_Double_Window(Scaled(kWidth), Scaled(kHeight)), request_(request), workArea_(workArea), closed_(std::move(closed)) {
  caption_ = request_.caption.empty() ? std::string(platform::DefaultChooserCaption(request_.kind)) : request_.caption;
  label(caption_.c_str());
  const bool save = request_.kind == platform::ChooserKind::Save;
  begin();
  // On a work area lower than the layout the list gives up rows (keeping five), so that the file
  // types and the buttons stay on the screen.
  const int mostHeight = workArea.height - FrameTop() - FrameSide();
  const int shorter = std::clamp(h() - mostHeight, 0, Scaled(kListHeight - 5 * 16));
  size(w(), h() - shorter);
  const int typesY = Scaled(kTypesY) - shorter, buttonsY = Scaled(kButtonsY) - shorter;
  Label(Scaled(kPlaceY), "Verzeichnis:");
  place_ = InWindowFont(new Fl_Box(Scaled(kFieldX), Scaled(kPlaceY), Scaled(kFieldWidth), Scaled(kRowHeight)));
  place_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  Label(Scaled(kNameY), "Dateiname:");
  name_ = InWindowFont(new Fl_Input(Scaled(kFieldX), Scaled(kNameY), Scaled(kFieldWidth), Scaled(kRowHeight)));
  list_ = InWindowFont(new Fl_Hold_Browser(Scaled(kMargin), Scaled(kListY), Scaled(kWidth - 2 * kMargin), Scaled(kListHeight) - shorter));
  list_->format_char(0);  // a name is shown as it is, whatever its first character
  list_->scrollbar_size(Scaled(16));
  list_->callback(&FileChooser::onList, this);
  list_->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);  // a double click on the selected entry too
  Label(typesY, "Dateityp:");
  types_ = InWindowFont(new Fl_Choice(Scaled(kFieldX), typesY, Scaled(kFieldWidth), Scaled(kRowHeight)));
  const int cancelX = kWidth - kMargin - kChooserButtonWidth;
  ok_ = new GlyphButton(Scaled(cancelX - kButtonGap - kChooserButtonWidth), buttonsY,
                        save ? "Speichern" : "\xC3\x96" "ffnen", Glyph::Tick, kChooserButtonWidth);
  ok_->setDefault(true);
  ok_->callback(&FileChooser::onOk, this);
  auto* cancel = new GlyphButton(Scaled(cancelX), buttonsY, "Abbruch", Glyph::Cross, kChooserButtonWidth);
  cancel->callback(&FileChooser::onCancel, this);
  end();

  // The host's file types, each its own entry (add() would merge two of the same label).
  if (request_.filters.empty()) request_.filters.push_back({"Alle Dateien", {}});
  for (const platform::ChooserFilter& filter : request_.filters) typeLabels_.push_back(MenuLabel(filter.description));
  std::vector<Fl_Menu_Item> items(typeLabels_.size() + 1, Fl_Menu_Item{});  // the last one ends the menu
  for (std::size_t i = 0; i < typeLabels_.size(); ++i) {
    items[i].text = typeLabels_[i].c_str();
    items[i].labelfont_ = FL_HELVETICA_BOLD;
    items[i].labelsize_ = static_cast<Fl_Fontsize>(WindowFontSize());
  }
  types_->copy(items.data());
  types_->value(0);
  types_->callback(&FileChooser::onFilterChosen, this);

  callback([](Fl_Widget* window, void*) { static_cast<FileChooser*>(window)->finish(std::nullopt); });
  const Area place = CentredIn(workArea_, w(), h());
  position(place.x, place.y);
  size_range(w(), h(), w(), h());
  set_modal();
  enter(request_.directory.empty() ? std::string("/") : request_.directory);
}

void FileChooser::open() {
  ShowWithManners(this, Frame::Dialog, Role::Modal);
  name_->take_focus();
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

std::string FileChooser::typedName() const { return name_->value(); }

void FileChooser::selectFilter(int index) {
  types_->value(index);
  fill();
}

void FileChooser::fill() {
  const int selected = std::clamp(types_->value(), 0, static_cast<int>(request_.filters.size()) - 1);
  list_->clear();
  for (const std::string& entry : platform::DirectoryEntries(directory_, request_.filters[static_cast<std::size_t>(selected)].patterns)) {
    list_->add(entry.c_str());
  }
}

void FileChooser::enter(const std::string& directory) {
  directory_ = Normal(directory);
  // A long path shows its end, where the folder the list holds is named.
  fl_font(FL_HELVETICA_BOLD, WindowFontSize());
  std::string tail = directory_, shown = directory_;
  while (tail.size() > 1 && fl_width(shown.c_str()) > place_->w() - Scaled(4)) {
    tail.erase(0, 1);
    while (!tail.empty() && (static_cast<unsigned char>(tail[0]) & 0xC0) == 0x80) tail.erase(0, 1);
    shown = "\xE2\x80\xA6" + tail;  // an ellipsis
  }
  place_->copy_label(shown.c_str());
  fill();
}

void FileChooser::openEntry(const std::string& shownName) {
  if (shownName.ends_with('/')) {
    enter(Joined(directory_, shownName.substr(0, shownName.size() - 1)));
    name_->value("");
    return;
  }
  name_->value(shownName.c_str());
  accept();
}

void FileChooser::accept() {
  const std::string typed = name_->value();
  if (typed.empty()) return;
  const std::string path = typed[0] == '/' ? typed : Joined(directory_, typed);
  if (platform::TypeOfPath(path) == platform::PathType::Directory) {
    enter(path);
    name_->value("");
    return;
  }
  const platform::ChoiceCheck refusal = platform::CheckChosenPath(request_.kind, path, &platform::TypeOfPath);
  if (refusal != platform::ChoiceCheck::Accepted) {
    tell(platform::RefusalMessage(refusal, path));
    return;
  }
  const std::size_t slash = path.rfind('/');
  finish(Normal(path.substr(0, slash == 0 ? 1 : slash)) + (slash == 0 ? "" : "/") + path.substr(slash + 1));
}

void FileChooser::tell(const std::string& text) {
  // Once the box is closed, the name in the field is selected, so that the next one typed
  // replaces it.
  auto* box = new MessageDialog(platform::BoxKind::Error, text, workArea_, [this](platform::BoxAnswer) {
    name_->take_focus();
    name_->position(name_->size(), 0);
  });
  box->open();
}

void FileChooser::finish(std::optional<std::string> chosen) {
  if (finished_) return;
  finished_ = true;
  hide();
  if (closed_) closed_(std::move(chosen));
  Fl::delete_widget(this);
}

int FileChooser::handle(int event) {
  // Enter opens the entry chosen in the list, or takes the name in the field.
  if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
    if (Fl::focus() == list_ && list_->value() > 0) {
      openEntry(list_->text(list_->value()));
    } else {
      accept();
    }
    return 1;
  }
  return Fl_Double_Window::handle(event);
}

void FileChooser::onFilterChosen(Fl_Widget*, void* self) { static_cast<FileChooser*>(self)->fill(); }

// A click on a file puts its name into the field; a double click opens the entry.
void FileChooser::onList(Fl_Widget*, void* self) {
  auto* chooser = static_cast<FileChooser*>(self);
  const int line = chooser->list_->value();
  if (line <= 0) return;
  const std::string entry = chooser->list_->text(line);
  if ((Fl::event() == FL_PUSH || Fl::event() == FL_RELEASE) && Fl::event_clicks() > 0) {
    Fl::event_clicks(0);  // one double click opens one entry
    chooser->openEntry(entry);
  } else if (!entry.ends_with('/')) {
    chooser->name_->value(entry.c_str());
  }
}

void FileChooser::onOk(Fl_Widget*, void* self) { static_cast<FileChooser*>(self)->accept(); }
void FileChooser::onCancel(Fl_Widget*, void* self) { static_cast<FileChooser*>(self)->finish(std::nullopt); }

}  // namespace mervant::desktop
