/*
 * Checks the Open and Save As routines from the inside out. The first tests feed plain values to
 * the preparation steps: trimming the host's directory, turning it into a Linux path, splitting
 * the filter list, matching patterns and judging a chosen path. The fixture's tests then run whole
 * routines on a scripted toolkit, which takes the replies queued in chosenNames and records the
 * requests it gets in choosers. The replies must therefore be set before the call and the requests
 * read after it. The last test repeats the call through the C functions, the 16-bit entry and the
 * command line.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "files/file_dialogs.hpp"
#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "platform/toolkits/chooser.hpp"
#include "runner.hpp"
#include "support/host16.hpp"
#include "support/scripted_toolkit.hpp"
#include "support/temporary_directory.hpp"

namespace mervant {
namespace {

namespace fs = std::filesystem;
using platform::ChooserKind;
using platform::ChoiceCheck;
using platform::PathType;

// A literal with the zero characters in it, without the one the compiler adds.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // The length is passed because a string built from the pointer alone would stop at the first
  // zero. "/d/a\0b" has N = 7 and gives 6 characters.
  return std::string(literal, N - 1);
}

TEST(FileDialogPreparation, TheStartingDirectoryLosesOneTrailingBackslash) {
  const std::string long300(300, 'a');
  // The table holds bare pointers, so long300 has to outlive it. Two closing backslashes lose just
  // one, and a lone backslash becomes the empty directory.
  const std::pair<const char*, std::string> cases[] = {
      {"C:\\DATEN\\", "C:\\DATEN"},   {"C:\\DATEN\\\\", "C:\\DATEN\\"}, {"C:\\", "C:"},
      {"C:\\DATEN", "C:\\DATEN"},     {"\\", ""},                      {"", ""},
      {long300.c_str(), long300.substr(0, 255)},
  };
  for (const auto& [given, prepared] : cases) EXPECT_EQ(PreparedDirectory(given).view(), prepared) << given;
  EXPECT_EQ(PreparedDirectory(nullptr).view(), "");
  // Only the first 255 characters count: a backslash beyond them is not seen.
  const std::string cutBeforeBackslash = std::string(255, 'a') + "\\";
  EXPECT_EQ(PreparedDirectory(cutBeforeBackslash.c_str()).view(), std::string(255, 'a'));
}

// The drive letter is dropped. What follows is absolute if it begins with a backslash, otherwise
// it is joined to the current directory given as the second argument. "." and ".." are resolved on
// the text: in \DATEN\.\ALT\..\NEU the ".." takes ALT away, and climbing four levels from
// /home/kasse stops at the root.
TEST(FileDialogPreparation, WindowsDirectoriesBecomeLinuxPaths) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:", "/home/kasse"},
      {"", "/home/kasse"},
      {"C:\\DATEN", "/DATEN"},
      {"c:DATEN\\2024", "/home/kasse/DATEN/2024"},
      {"DATEN", "/home/kasse/DATEN"},
      {"\\DATEN\\.\\ALT\\..\\NEU", "/DATEN/NEU"},
      {"/srv/daten/", "/srv/daten"},
      {"..\\..\\..\\..", "/"},
      {"M\xDCLLER", "/home/kasse/M\xC3\x9CLLER"},  // Windows-1252 in, UTF-8 out
      {"1:\\x", "/home/kasse/1:/x"},               // not a drive letter
  };
  for (const auto& [windows, linux] : cases) {
    EXPECT_EQ(LinuxDirectory(ShortString(windows), "/home/kasse"), linux) << windows;
  }
}

TEST(FileDialogPreparation, FilterListsBecomeDescriptionsAndPatterns) {
  struct Case {
    const char* name;
    std::string list;
    std::vector<platform::ChooserFilter> entries;
  };
  // Patterns are split at semicolons and lose their blanks. An empty pattern text drops its
  // description, as with "Rest", but a text of only blanks and semicolons keeps the entry with no
  // patterns, which lets any name through. The literal is broken before "B" because B is a hex
  // digit and would be read as part of the escape \xC4.
  const Case cases[] = {
      {"two pairs", Bytes("Daten\0*.DAT; *.TXT\0Alle Dateien\0*.*\0\0"),
       {{"Daten", {"*.DAT", "*.TXT"}}, {"Alle Dateien", {"*.*"}}}},
      {"Windows-1252 to UTF-8, empty patterns dropped", Bytes("Tabellen (\xC4)\0*.T\xC4" "B;;\0\0"),
       {{"Tabellen (\xC3\x84)", {"*.T\xC3\x84" "B"}}}},
      {"a description without its patterns", Bytes("Daten\0*.DAT\0Rest\0\0"), {{"Daten", {"*.DAT"}}}},
      {"an empty first text ends the list", Bytes("\0*.DAT\0\0"), {}},
      {"a pattern text of blanks shows every file", Bytes("Alles\0 ; \0\0"), {{"Alles", {}}}},
  };
  for (const Case& c : cases) {
    const auto entries = FilterEntries(FilterList{c.list.c_str()});
    // Fatal on purpose, since the loop below indexes both vectors with one counter.
    ASSERT_EQ(entries.size(), c.entries.size()) << c.name;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].description, c.entries[i].description) << c.name;
      EXPECT_EQ(entries[i].patterns, c.entries[i].patterns) << c.name;
    }
  }
  EXPECT_TRUE(FilterEntries(FilterList{nullptr}).empty());
  // A list without its closing empty text is read no further than the frame copies it.
  const std::vector<char> unterminated(1024, 'a');
  EXPECT_TRUE(FilterEntries(FilterList{unterminated.data()}).empty());
}

TEST(FileDialogPreparation, PatternsMatchAsTheHostsWroteThem) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // Case is ignored beyond ASCII too, and "*.*" also takes names without a dot. "abcabd" against
  // "*abd" needs a second try: the star first takes nothing, "ab" fits, "c" fails against "d", and
  // only a star grown to "abc" matches. "a*?" refuses "a" because the question mark still needs a
  // character of its own.
  const Case cases[] = {
      {"kunden.dat", "*.DAT", true},     {"KUNDEN.DAT", "*.dat", true},
      {"README", "*.*", true},           {"README", "*", true},
      {"a.txt.bak", "*.txt", false},     {"a.b.txt", "*.txt", true},
      {"m\xC3\xBCller.txt", "M\xC3\x9C*.TXT", true},  // ü and Ü
      {"\xC5\x93uvre", "\xC5\x92*", true},            // œ and Œ
      {"x.dat", "?.dat", true},          {"xy.dat", "?.dat", false},
      {"\xC3\xA4.dat", "?.dat", true},   // one character of two bytes
      {"abcabd", "*abd", true},          {"a", "a*?", false},
      {"", "*", true},                   {"\xFF", "?", true},  // a byte that is no UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(platform::NameMatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
  // One fitting pattern is enough, and an empty list is no restriction.
  EXPECT_TRUE(platform::NameMatchesFilter("liste.txt", {"*.DAT", "*.TXT"}));
  EXPECT_FALSE(platform::NameMatchesFilter("liste.doc", {"*.DAT", "*.TXT"}));
  EXPECT_TRUE(platform::NameMatchesFilter("liste.doc", {}));
}

TEST(FileDialogPreparation, TheRulesOfEachDialog) {
  const std::map<std::string, PathType> tree = {
      {"/", PathType::Directory}, {"/d", PathType::Directory}, {"/d/kunden.dat", PathType::File}, {"/d/fifo", PathType::Other}};
  // Stands in for the file system, so the rules are tested without touching the disk. A path not
  // in the tree counts as missing.
  const platform::PathTypeTest typeOf = [&](const std::string& path) {
    const auto found = tree.find(path);
    return found == tree.end() ? PathType::Missing : found->second;
  };
  // 3 + 252 = 255 characters, the longest path accepted; the table adds one more to reach TooLong.
  const std::string longest = "/d/" + std::string(252, 'x');
  // Each ü takes two bytes in UTF-8, so a limit counted in bytes would wrongly refuse this path.
  const std::string umlauts = "/d/" + [] { std::string s; for (int i = 0; i < 252; ++i) s += "\xC3\xBC"; return s; }();
  struct Case {
    ChooserKind kind;
    std::string path;
    ChoiceCheck refusal;
  };
  // The directory is judged before the file: /x/kunden.dat gives NoDirectory, not NoFile, and so
  // does a path below kunden.dat, because a file is no directory. Save differs from Open in
  // accepting a name that does not exist yet.
  const Case cases[] = {
      {ChooserKind::Open, "/d/kunden.dat", ChoiceCheck::Accepted},
      {ChooserKind::Open, "/d/neu.dat", ChoiceCheck::NoFile},
      {ChooserKind::Open, "/x/kunden.dat", ChoiceCheck::NoDirectory},
      {ChooserKind::Open, "/d", ChoiceCheck::NotAFile},
      {ChooserKind::Open, "/d/fifo", ChoiceCheck::NotAFile},
      {ChooserKind::Open, "/d/kunden.dat/x", ChoiceCheck::NoDirectory},
      {ChooserKind::Save, "/d/neu.dat", ChoiceCheck::Accepted},
      {ChooserKind::Save, "/d/kunden.dat", ChoiceCheck::Accepted},  // replaced without a question
      {ChooserKind::Save, "/x/neu.dat", ChoiceCheck::NoDirectory},
      {ChooserKind::Save, "/d", ChoiceCheck::NotAFile},
      {ChooserKind::Save, "/", ChoiceCheck::NotAFile},
      {ChooserKind::Save, "/d/\xE2\x82\xAC.txt", ChoiceCheck::Accepted},  // € is in the Windows set
      {ChooserKind::Save, "/d/\xC5\x81\xC3\xB3" "d\xC5\xBA.txt", ChoiceCheck::NotWindowsText},  // Łódź
      {ChooserKind::Save, "/d/\xFF.txt", ChoiceCheck::NotWindowsText},
      {ChooserKind::Save, Bytes("/d/a\0b"), ChoiceCheck::NotWindowsText},
      {ChooserKind::Save, longest, ChoiceCheck::Accepted},
      {ChooserKind::Save, longest + "x", ChoiceCheck::TooLong},
      {ChooserKind::Save, umlauts, ChoiceCheck::Accepted},  // 255 characters in 507 bytes
  };
  for (const Case& c : cases) EXPECT_EQ(platform::CheckChosenPath(c.kind, c.path, typeOf), c.refusal) << c.path;
}

// The routines on a scripted chooser, in a fresh directory of their own that is the current
// directory meanwhile.
class FileDialogs : public ::testing::Test, public testing::WithScriptedToolkit {
 protected:
  // The scripted names are mostly relative, so the current directory decides which files they
  // mean. The answer is filled with 0xEE so that a byte the routine leaves unwritten cannot pass
  // for a zero.
  void SetUp() override {
    ASSERT_FALSE(made_.path().empty());
    previous_ = fs::current_path();
    fs::current_path(made_.path());
    std::ofstream("kunden.dat") << "K";
    fs::create_directory("archiv");
    std::memset(answer_, 0xEE, sizeof answer_);
  }
  // The current directory belongs to the whole process, so it is put back for later tests, and
  // before made_ is destroyed.
  void TearDown() override { fs::current_path(previous_); }

  // The answer buffer must hold `name` and zeros to its end.
  void expectAnswer(const std::string& name) {
    // The comparison stops at the first zero, so the loop looks at the rest, starting with the
    // terminator itself. For an empty name it covers the whole buffer.
    EXPECT_STREQ(answer_, name.c_str());
    for (std::size_t i = name.size(); i < sizeof answer_; ++i) ASSERT_EQ(answer_[i], 0) << "byte " << i;
  }
  std::string in(const std::string& name) const { return directory_ + "/" + name; }

  testing::TemporaryDirectory made_{"dialogs"};
  // Must stay below made_: members are initialised in the order of their declaration, and this one
  // reads made_.
  const std::string directory_ = made_.string();
  fs::path previous_;
  char answer_[AnswerBuffer::kSize];
};

TEST_F(FileDialogs, TheChosenPathFillsTheWholeAnswer) {
  toolkit.chosenNames = {"kunden.dat"};
  // The zero the compiler adds after the last \0 is the empty text that closes the list.
  const char filters[] = "Daten\0*.DAT\0Texte\0*.TXT\0";
  // The caption is given in Windows-1252 and reaches the toolkit in UTF-8. Its literal is split
  // because the "f" after \xF6 is a hex digit.
  EXPECT_TRUE(DOFILEOPEN(WindowHandle{7}, AnswerBuffer{answer_}, "C:", FilterList{filters}, "Kunden \xF6" "ffnen"));
  expectAnswer(in("kunden.dat"));
  ASSERT_EQ(toolkit.choosers.size(), 1u);
  const platform::ChooserRequest& asked = toolkit.choosers[0];
  EXPECT_EQ(asked.kind, ChooserKind::Open);
  EXPECT_EQ(asked.directory, directory_);
  ASSERT_EQ(asked.filters.size(), 2u);
  EXPECT_EQ(asked.filters[0].description, "Daten");
  EXPECT_EQ(asked.caption, "Kunden \xC3\xB6" "ffnen");
  EXPECT_EQ(asked.refusal, "");
}

TEST_F(FileDialogs, CancellingGivesFalseAndAnEmptyAnswer) {
  for (const auto dialog : {&DOFILEOPEN, &DOFILESAVE}) {
    // Filled again for each dialog, or the zeros left by the first would hide a second that writes
    // nothing.
    std::memset(answer_, 0xEE, sizeof answer_);
    // An entry without a value plays the user who cancels.
    toolkit.chosenNames = {std::nullopt};
    EXPECT_FALSE(dialog(WindowHandle{0}, AnswerBuffer{answer_}, "", FilterList{nullptr}, nullptr));
    expectAnswer("");
  }
  EXPECT_EQ(toolkit.choosers.size(), 2u);
  EXPECT_EQ(toolkit.choosers[1].kind, ChooserKind::Save);
  // With neither display nor terminal there is no chooser: false, and the answer is emptied.
  {
    // Replaces the scripted toolkit for this block only, so the call inside adds nothing to
    // toolkit.choosers and index 1 below is still the Save request.
    platform::ScopedToolkit none(platform::NoToolkit());
    std::memset(answer_, 0xEE, sizeof answer_);
    EXPECT_FALSE(DOFILEOPEN(WindowHandle{0}, AnswerBuffer{answer_}, "", FilterList{nullptr}, nullptr));
    expectAnswer("");
  }
  EXPECT_EQ(toolkit.choosers[1].caption, "") << "the toolkit's own caption";
  EXPECT_TRUE(toolkit.choosers[1].filters.empty());
}

TEST_F(FileDialogs, ARefusedNameIsToldAndTheUserAskedAgain) {
  // Each name is taken from the directory its chooser opened in. The first is missing in archiv,
  // so the second chooser opens there with the refusal; ".." then leads back to directory_, where
  // the third name is found.
  toolkit.chosenNames = {"archiv/fehlt.dat", "..", "kunden.dat"};
  EXPECT_TRUE(DOFILEOPEN(WindowHandle{0}, AnswerBuffer{answer_}, "", FilterList{nullptr}, nullptr));
  expectAnswer(in("kunden.dat"));
  ASSERT_EQ(toolkit.choosers.size(), 3u);
  EXPECT_EQ(toolkit.choosers[1].refusal, "Die Datei existiert nicht:\n" + in("archiv/fehlt.dat"));
  EXPECT_EQ(toolkit.choosers[1].directory, in("archiv")) << "asked again where the refused name was";
  EXPECT_EQ(toolkit.choosers[2].refusal, "") << "a directory chosen is gone into";
  EXPECT_EQ(toolkit.choosers[2].directory, directory_);

  // A Save As name out of the Windows character set, then one in a missing directory: told, and
  // the user cancels.
  toolkit.choosers.clear();
  toolkit.chosenNames = {"\xC5\x81" "odz.txt", "fehlt/neu.txt", std::nullopt};
  EXPECT_FALSE(DOFILESAVE(WindowHandle{0}, AnswerBuffer{answer_}, "", FilterList{nullptr}, nullptr));
  expectAnswer("");
  ASSERT_EQ(toolkit.choosers.size(), 3u);
  EXPECT_EQ(toolkit.choosers[1].refusal,
            "Der Name enth\xC3\xA4lt Zeichen, die der Windows-Zeichensatz nicht kennt:\n" + in("\xC5\x81" "odz.txt"));
  // The text names the missing directory, not the file. The next chooser stays in directory_, as
  // it cannot open in a directory that does not exist.
  EXPECT_EQ(toolkit.choosers[2].refusal, "Das Verzeichnis existiert nicht:\n" + in("fehlt"));
  EXPECT_EQ(toolkit.choosers[2].directory, directory_);
}

TEST_F(FileDialogs, SaveAsTakesAnExistingOrANewNameAtOnce) {
  // One reply for each of the two calls, a relative name and then an absolute one. A chooser count
  // of 2 shows that neither name was asked for again.
  toolkit.chosenNames = {"kunden.dat", in("archiv/neu.dat")};
  EXPECT_TRUE(DOFILESAVE(WindowHandle{0}, AnswerBuffer{answer_}, "", FilterList{nullptr}, ""));
  expectAnswer(in("kunden.dat"));
  EXPECT_TRUE(DOFILESAVE(WindowHandle{0}, AnswerBuffer{answer_}, "", FilterList{nullptr}, ""));
  expectAnswer(in("archiv/neu.dat"));
  EXPECT_EQ(toolkit.choosers.size(), 2u);
  EXPECT_TRUE(toolkit.boxes.empty()) << "nobody is asked whether the file may be replaced";
}

TEST_F(FileDialogs, TheChooserStartsInTheHostsDirectory) {
  const std::string windowsForm = "C:" + directory_ + "\\archiv\\";  // C:/tmp/...\archiv\ .
  const std::pair<std::string, std::string> cases[] = {
      {windowsForm, in("archiv")},
      {"archiv\\", in("archiv")},
      {"C:\\", directory_},                 // "C:", the current directory
      {"C:\\FEHLT\\NIRGENDS", directory_},  // not there
      {"kunden.dat", directory_},           // not a directory
  };
  for (const auto& [given, start] : cases) {
    toolkit.choosers.clear();
    // The result is ignored, because only the directory recorded in the request matters here. A
    // start that is missing or is a file falls back to the current directory.
    DOFILEOPEN(WindowHandle{0}, AnswerBuffer{answer_}, given.c_str(), FilterList{nullptr}, nullptr);
    ASSERT_EQ(toolkit.choosers.size(), 1u);
    EXPECT_EQ(toolkit.choosers[0].directory, start) << given;
  }
}

TEST_F(FileDialogs, EveryCallingPathReachesTheRoutines) {
  const std::string expected = in("kunden.dat");
  toolkit.chosenNames = {"kunden.dat"};
  // The leading :: picks the C function of the global namespace, which takes plain pointers and
  // returns an int, over the C++ one of the same name in mervant.
  EXPECT_EQ(::DOFILEOPEN(0, answer_, nullptr, nullptr, nullptr), 1);  // a NULL directory is the empty one
  expectAnswer(expected);
  toolkit.chosenNames = {"kunden.dat"};
  EXPECT_EQ(::DOFILESAVE(0, nullptr, "", nullptr, nullptr), 1) << "a NULL answer buffer receives nothing";

  testing::Host16 host;
  const char filters[] = "Daten\0*.DAT\0";
  const std::uint32_t answer = host.reserve(256);
  std::memset(host.at(answer), 0xEE, 256);
  // The arguments are pushed from first to last: 2 bytes for the window and four pointers of 4
  // bytes, together the 18 that mv_call16 returns.
  host.push16(3);
  host.push32(answer);
  host.push32(host.place("C:\\", 4));
  // sizeof counts the compiler's zero, which the list needs as its closing empty text.
  host.push32(host.place(filters, sizeof filters));
  host.push32(host.place("Laden", 6));
  MvRegisters16 registers{};
  toolkit.choosers.clear();
  toolkit.chosenNames = {"kunden.dat"};
  EXPECT_EQ(mv_call16(59, host.stack(), host.stackBytes(), host.api(), &registers), 18);
  // Only the low byte carries the boolean, so the high byte is masked off.
  EXPECT_EQ(registers.ax & 0xFF, 1);
  // answer_ still holds the path and zeros of the first C call, since the DOFILESAVE call was
  // given no buffer.
  EXPECT_EQ(std::memcmp(host.at(answer), answer_, 256), 0) << "the whole answer goes back to the host";
  ASSERT_EQ(toolkit.choosers.size(), 1u);
  EXPECT_EQ(toolkit.choosers[0].caption, "Laden");
  EXPECT_EQ(toolkit.choosers[0].filters.size(), 1u);

  // The command line prints the boolean and the chosen path, in UTF-8.
  std::ofstream("gr\xC3\xBC\xC3\x9F" "e.txt") << "G";
  // One reply for each pass of the loop: the first prints the path, the second cancels and prints
  // an empty one. Cancelling still ends the command with status 0.
  toolkit.chosenNames = {"gr\xC3\xBC\xC3\x9F" "e.txt", std::nullopt};
  for (const std::string& line : {"true\t" + in("gr\xC3\xBC\xC3\x9F" "e.txt"), std::string("false\t")}) {
    cli::MemorySource input;
    cli::MemorySink out, err;
    // A command line argument cannot contain a zero character, so the filter separates its texts
    // with a backslash and the digit 0.
    EXPECT_EQ(cli::RunCommand({"DOFILEOPEN", "0", "", "Texte\\0*.TXT", "Laden"}, input, out, err), 0) << err.text;
    EXPECT_EQ(out.text, line + "\n");
  }
}

}  // namespace
}  // namespace mervant
