// The helper's file chooser, driven in-process with FLTK events on an X server of the tests' own:
// the host's file types, the names they show, and what typed names give.
// GoogleTest before X11, whose macros (None, Bool, Status) would change its names.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/filename.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "desktop/file_chooser.hpp"
#include "desktop/message_dialog.hpp"
#include "support/fltk_display.hpp"

namespace mervant::desktop {
namespace {

namespace fs = std::filesystem;
using platform::ChooserKind;
using platform::ChooserRequest;

TEST(FltkPattern, MatchesTheNamesOurMatcherMatches) {
  const std::vector<std::vector<std::string>> filters = {
      {"*.DAT"}, {"*.dat", "*.TXT"}, {"*.*"}, {"M\xC3\x9C*.TXT"}, {"?.d?t"}, {"a,b*", "[x]*", "{y}*"}, {"*\\*"}, {},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x84\xC3\x96*"},
  };
  const std::vector<std::string> names = {
      "kunden.dat", "KUNDEN.DAT", "liste.txt", "README", "m\xC3\xBCller.txt", "M\xC3\x9CLLER.TXT", "x.dat", "xy.dat",
      "a,b.txt", "[x].txt", "{y}.txt", "a\\b", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6", ".versteckt",
      "\xC3\xA4.dat", "x.d\xC3\xA4t", "\xE2\x82\xAC.dat"};
  for (const auto& patterns : filters) {
    const std::string fltk = FltkPattern(patterns);
    for (const std::string& name : names) {
      const bool ours = platform::NameMatchesFilter(name, patterns);
      EXPECT_EQ(fl_filename_match(name.c_str(), fltk.c_str()) != 0, ours) << name << " against " << fltk;
    }
  }
}

class FileChoosers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = new testing::TemporaryHome();
    display = new testing::FltkDisplay();
  }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
    delete home;
    home = nullptr;
  }

  void SetUp() override {
    if (!display->open()) GTEST_SKIP() << "no X server for the tests (Xvfb missing?)";
    ASSERT_FALSE(made_.path().empty());
    for (const char* name : {"kunden.dat", "LIEFERANTEN.DAT", "liste.txt", "README", "M\xC3\xBCller.TXT"}) {
      std::ofstream(fs::path(directory_) / name) << "x";
    }
    fs::create_directory(fs::path(directory_) / "archiv");
  }
  void TearDown() override {
    while (chooser_ != nullptr && !closed_) press(FL_Escape, "\x1b");
    for (int i = 0; i < 10; ++i) Fl::check();  // the closed chooser goes
  }

  FileChooser& open(ChooserKind kind, std::vector<platform::ChooserFilter> filters = {}, std::string refusal = {}) {
    ChooserRequest request;
    request.kind = kind;
    request.directory = directory_;
    request.filters = std::move(filters);
    request.refusal = std::move(refusal);
    closed_ = false;
    chosen_.reset();
    chooser_ = new FileChooser(request, [this](std::optional<std::string> chosen) {
      closed_ = true;
      chosen_ = std::move(chosen);
    });
    chooser_->open();
    Fl::check();
    return *chooser_;
  }

  // A key to the window with the focus.
  void press(int key, const char* text) { testing::PressKey(Fl::modal() != nullptr ? Fl::modal() : Fl::first_window(), key, text); }
  void type(const std::string& text) {
    for (const char c : text) {
      const char one[2] = {c, '\0'};
      press(static_cast<unsigned char>(c), one);
    }
  }
  void typeAndReturn(const std::string& text) {
    type(text);
    press(FL_Enter, "\r");
  }
  static std::vector<std::string> files(const std::vector<std::string>& shown) {
    std::vector<std::string> names;
    for (const std::string& name : shown) {
      if (name.empty() || name.back() != '/') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string in(const std::string& name) const { return directory_ + "/" + name; }

  static testing::TemporaryHome* home;
  static testing::FltkDisplay* display;
  testing::TemporaryDirectory made_{"chooser"};
  const std::string directory_ = made_.string();
  FileChooser* chooser_ = nullptr;
  bool closed_ = false;
  std::optional<std::string> chosen_;
};
testing::TemporaryHome* FileChoosers::home = nullptr;
testing::FltkDisplay* FileChoosers::display = nullptr;

TEST_F(FileChoosers, TheHostsFileTypesShowTheirFilesTheFirstSelected) {
  FileChooser& chooser = open(ChooserKind::Open, {{"Daten (*.DAT)", {"*.DAT"}}, {"Texte & Listen", {"*.txt", "*.LST"}},
                                                  {"Alle Dateien", {"*.*"}}});
  EXPECT_EQ(chooser.filterLabels(), (std::vector<std::string>{"Daten (*.DAT)", "Texte && Listen", "Alle Dateien"}));
  EXPECT_EQ(chooser.selectedFilter(), 0);
  EXPECT_EQ(files(chooser.shownNames()), (std::vector<std::string>{"LIEFERANTEN.DAT", "kunden.dat"}));
  const auto shown = chooser.shownNames();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "archiv/"), shown.end()) << "directories show whatever the type";
  chooser.selectFilter(1);
  EXPECT_EQ(files(chooser.shownNames()), (std::vector<std::string>{"M\xC3\xBCller.TXT", "liste.txt"}));
  chooser.selectFilter(2);
  EXPECT_EQ(files(chooser.shownNames()).size(), 5u) << "*.* shows README too";
}

// Each file type keeps its own entry whatever its description: the same as another one, or with
// the characters a menu path would read as a submenu or a divider.
TEST_F(FileChoosers, EveryFileTypeKeepsItsEntry) {
  FileChooser& chooser = open(ChooserKind::Open, {{"*", {"*.DAT"}}, {"*", {"*.txt"}}, {"Texte/Listen_neu", {"README"}}});
  EXPECT_EQ(chooser.filterLabels(), (std::vector<std::string>{"*", "*", "Texte/Listen_neu"}));
  chooser.selectFilter(1);
  EXPECT_EQ(files(chooser.shownNames()), (std::vector<std::string>{"M\xC3\xBCller.TXT", "liste.txt"}));
  chooser.selectFilter(2);
  EXPECT_EQ(files(chooser.shownNames()), (std::vector<std::string>{"README"}));
}

TEST_F(FileChoosers, WithoutFileTypesEveryFileShows) {
  FileChooser& chooser = open(ChooserKind::Save);
  EXPECT_EQ(chooser.filterLabels(), std::vector<std::string>{"Alle Dateien"});
  EXPECT_EQ(files(chooser.shownNames()).size(), 5u);
}

TEST_F(FileChoosers, ATypedNameGivesItsFullPath) {
  struct Case {
    ChooserKind kind;
    const char* typed;
    std::string chosen;
  };
  const Case cases[] = {
      {ChooserKind::Save, "neu.dat", in("neu.dat")},
      {ChooserKind::Save, "kun", in("kun")},  // no completion to an existing file
      {ChooserKind::Save, "archiv/neu.dat", in("archiv/neu.dat")},
      {ChooserKind::Open, "kunden.dat", in("kunden.dat")},
      {ChooserKind::Open, "lis", in("liste.txt")},  // completed to the existing file
  };
  for (const Case& c : cases) {
    open(c.kind);
    typeAndReturn(c.typed);
    EXPECT_TRUE(closed_) << c.typed;
    EXPECT_EQ(chosen_.value_or("(cancelled)"), c.chosen) << c.typed;
    for (int i = 0; i < 5; ++i) Fl::check();
  }
}

// The error box open over the chooser, if any.
MessageDialog* OpenBox() {
  for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
    if (auto* box = dynamic_cast<MessageDialog*>(w); box != nullptr && !box->finished()) return box;
  }
  return nullptr;
}

TEST_F(FileChoosers, ANameTheRulesRefuseIsToldAndTheChooserStays) {
  struct Case {
    ChooserKind kind;
    const char* typed;
    std::string told;
  };
  const Case cases[] = {
      {ChooserKind::Open, "fehlt.dat", "Die Datei existiert nicht:"},
      {ChooserKind::Save, "\xC5\x81" "odz.txt", "Der Name enth\xC3\xA4lt Zeichen, die der Windows-Zeichensatz nicht kennt:"},
  };
  for (const Case& c : cases) {
    open(c.kind);
    typeAndReturn(c.typed);
    MessageDialog* box = OpenBox();
    ASSERT_NE(box, nullptr) << c.typed;
    EXPECT_EQ(box->lines().at(0), c.told);
    EXPECT_FALSE(closed_);
    press(FL_Enter, "\r");
    EXPECT_EQ(OpenBox(), nullptr);
    press(FL_Escape, "\x1b");
    EXPECT_TRUE(closed_) << c.typed;
    EXPECT_EQ(chosen_, std::nullopt);
    for (int i = 0; i < 5; ++i) Fl::check();
  }
}

TEST_F(FileChoosers, TheRefusalOfTheLastNameComesInABoxOverTheChooser) {
  open(ChooserKind::Save, {}, "Das Verzeichnis existiert nicht:\n/fehlt");
  MessageDialog* box = OpenBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->boxKind(), platform::BoxKind::Error);
  EXPECT_EQ(Fl::modal(), box) << "the box takes the keys first";
  press(FL_Enter, "\r");
  EXPECT_FALSE(closed_) << "the chooser stays for the next name";
  typeAndReturn("neu.dat");
  EXPECT_EQ(chosen_.value_or(""), in("neu.dat"));
}

}  // namespace
}  // namespace mervant::desktop
