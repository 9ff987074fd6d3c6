// The helper's file chooser, driven in-process with FLTK events on an X server of the tests' own:
// the host's file types, the names they show, and what typed names give.
// GoogleTest before X11, whose macros (None, Bool, Status) would change its names.
#include <gtest/gtest.h>

#include <FL/Fl.H>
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

// "..", the folders, the files; each without regard to case, an umlaut with its vowel.
TEST(GermanOrder, SortsNamesAsAGermanUserExpects) {
  std::vector<std::string> names = {"\xC3\x9C" "bersicht.txt", "zeta.txt", "Beta.TXT", "alpha.txt", "\xC3\x84pfel",
                                    "Apfel", "Strasse", "Stra\xC3\x9F" "e", "Stro", "\xC3\xA9t\xC3\xA9", "eta", "Ute"};
  std::sort(names.begin(), names.end(), platform::GermanOrderLess);
  EXPECT_EQ(names, (std::vector<std::string>{"alpha.txt", "Apfel", "\xC3\x84pfel", "Beta.TXT", "eta", "\xC3\xA9t\xC3\xA9",
                                             "Strasse", "Stra\xC3\x9F" "e", "Stro", "\xC3\x9C" "bersicht.txt", "Ute",
                                             "zeta.txt"}));
}

class FileChoosers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home = new testing::TemporaryHome();
    display = new testing::FltkDisplay();
    // As the helper does: FLTK given its options, so that it reads and writes no preference file.
    if (display->open()) SetUpScreen(fl_display);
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
    EXPECT_TRUE(fs::is_empty(std::getenv("HOME"))) << "the chooser wrote into HOME";
    for (int i = 0; i < 10; ++i) Fl::check();  // the closed chooser goes
  }

  FileChooser& open(ChooserKind kind, std::vector<platform::ChooserFilter> filters = {}, std::string refusal = {},
                    Area workArea = {0, 0, 1280, 1024}) {
    ChooserRequest request;
    request.kind = kind;
    request.directory = directory_;
    request.filters = std::move(filters);
    request.refusal = std::move(refusal);
    closed_ = false;
    chosen_.reset();
    chooser_ = new FileChooser(request, workArea, [this](std::optional<std::string> chosen) {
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
    std::string typed;
    std::string chosen;
  };
  const Case cases[] = {
      {ChooserKind::Save, "neu.dat", in("neu.dat")},
      {ChooserKind::Save, "kun", in("kun")},  // no completion to an existing file
      {ChooserKind::Save, "archiv/neu.dat", in("archiv/neu.dat")},
      {ChooserKind::Open, "kunden.dat", in("kunden.dat")},
      {ChooserKind::Save, "liste.txt", in("liste.txt")},  // an existing file, without a question
      {ChooserKind::Open, "archiv/../kunden.dat", in("kunden.dat")},
      {ChooserKind::Open, directory_ + "/README", in("README")},
  };
  for (const Case& c : cases) {
    open(c.kind);
    typeAndReturn(c.typed);
    EXPECT_TRUE(closed_) << c.typed;
    EXPECT_EQ(chosen_.value_or("(cancelled)"), c.chosen) << c.typed;
    for (int i = 0; i < 5; ++i) Fl::check();
  }
}

// The list in German order, the name field empty, the directory shown; a folder opened from the
// list lists its own entries, ".." the ones above.
TEST_F(FileChoosers, TheListStartsWithFoldersInGermanOrderAndTheNameFieldEmpty) {
  fs::create_directory(fs::path(directory_) / "\xC3\x84ltere Daten");
  std::ofstream(fs::path(directory_) / "\xC3\x9C" "bersicht.txt") << "x";
  std::ofstream(fs::path(directory_) / "archiv" / "alt.dat") << "x";
  FileChooser& chooser = open(ChooserKind::Open);
  EXPECT_EQ(chooser.typedName(), "");
  EXPECT_EQ(chooser.directory(), directory_);
  EXPECT_EQ(chooser.shownNames(), (std::vector<std::string>{"../", "\xC3\x84ltere Daten/", "archiv/", "kunden.dat",
                                                            "LIEFERANTEN.DAT", "liste.txt", "M\xC3\xBCller.TXT", "README",
                                                            "\xC3\x9C" "bersicht.txt"}));
  chooser.openEntry("archiv/");
  EXPECT_EQ(chooser.directory(), directory_ + "/archiv");
  EXPECT_EQ(chooser.shownNames(), (std::vector<std::string>{"../", "alt.dat"}));
  chooser.openEntry("../");
  EXPECT_EQ(chooser.directory(), directory_);
  chooser.openEntry("liste.txt");
  EXPECT_EQ(chosen_.value_or(""), in("liste.txt"));
}

// The chooser is drawn in the boxes' font, and has no preview, no favourites, nothing of FLTK's
// own chooser.
TEST_F(FileChoosers, LooksLikeTheBoxes) {
  FileChooser& chooser = open(ChooserKind::Save, {{"Daten", {"*.DAT"}}});
  EXPECT_STREQ(chooser.label(), "Speichern unter");
  std::vector<std::string> labels;
  for (int i = 0; i < chooser.children(); ++i) {
    const Fl_Widget* widget = chooser.child(i);
    if (widget->label() != nullptr && widget->label()[0] != '/') labels.emplace_back(widget->label());
    EXPECT_EQ(widget->labelfont(), FL_HELVETICA_BOLD);
    EXPECT_EQ(widget->labelsize(), WindowFontSize());
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Verzeichnis:", "Dateiname:", "Dateityp:", "Speichern", "Abbruch"}));
}

// On a low work area the list gives up rows, and the whole chooser stays inside it.
TEST_F(FileChoosers, OnALowWorkAreaTheListIsShorter) {
  const Area low{0, 50, 1280, 330};
  FileChooser& chooser = open(ChooserKind::Open, {}, {}, low);
  EXPECT_GE(chooser.y(), low.y + FrameTop());
  EXPECT_LE(chooser.y() + chooser.h(), low.y + low.height - FrameSide());
  for (int i = 0; i < chooser.children(); ++i) EXPECT_LE(chooser.child(i)->y() + chooser.child(i)->h(), chooser.h());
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
      {ChooserKind::Open, "lis", "Die Datei existiert nicht:"},  // no completion to liste.txt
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
