// The terminal form under a pseudo-terminal: the framed box, the keys, and the terminal's settings
// given back on every path.
#include "platform/toolkits/terminal_toolkit.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>
#include <thread>

#include "mervant/mervant.hpp"
#include "platform/toolkits/terminal_capabilities.hpp"
#include "support/temporary_directory.hpp"

namespace mervant {
namespace {

using namespace std::chrono_literals;

// A child process on a pseudo-terminal of its own (its controlling terminal), and its screen.
class TerminalChild {
 public:
  // Runs `body` in the child; its return value is the child's exit status.
  template <class Body>
  explicit TerminalChild(Body body) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 24;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      ::setenv("TERM", "dumb", 1);  // no underlines: the screen reads as plain text
      std::_Exit(body());
    }
  }
  ~TerminalChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  bool started() const { return pid_ > 0; }

  // Reads the screen until it holds `text`; false when it does not come within a few seconds.
  bool waitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (screen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd watched{master_, POLLIN, 0};
      if (::poll(&watched, 1, 50) > 0) {
        char chunk[1024];
        const ssize_t got = ::read(master_, chunk, sizeof chunk);
        if (got <= 0) return false;
        screen_.append(chunk, static_cast<std::size_t>(got));
      }
    }
    return true;
  }

  void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }
  void signal(int number) { ::kill(pid_, number); }

  // The exit status, or 128 + the signal that ended it.
  int wait() {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) ::kill(pid_, SIGKILL);
      std::this_thread::sleep_for(5ms);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The terminal's settings as the child left them (master and slave share them).
  termios settings() const {
    termios now{};
    ::tcgetattr(master_, &now);
    return now;
  }

  const std::string& screen() const { return screen_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string screen_;
};

bool Cooked(const termios& t) { return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0; }

int AskOnTheTerminal() {
  platform::TerminalToolkit terminal;
  platform::ScopedToolkit use(terminal);
  return JANEIN("Weiter?", "Daten gehen verloren") ? 10 : 11;
}

TEST(TerminalToolkit, TheBoxIsFramedTextWithItsButtonsAsKeys) {
  struct Case {
    const char* keys;
    int status;
  };
  // Tab, the arrows and Shift+Tab move the focus, which Enter presses; an accelerator answers
  // wherever the focus is.
  for (const Case& c : {Case{"j", 10}, Case{"J", 10}, Case{"\r", 10}, Case{"\n", 10}, Case{"n", 11}, Case{"\x1b", 11},
                        Case{"x\x1b[Aj", 10}, Case{"\x1b[1;5Cn", 11}, Case{"\t\r", 11}, Case{"\t\t\r", 10},
                        Case{"\x1b[C\r", 11}, Case{"\x1b[C\x1b[D\r", 10}, Case{"\x1b[Z\r", 11}, Case{"\tj", 10},
                        Case{"\t\x1b", 11}}) {
    TerminalChild child(AskOnTheTerminal);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor("Escape: Nein")) << child.screen();
    EXPECT_FALSE(Cooked(child.settings()));
    child.type(c.keys);
    EXPECT_EQ(child.wait(), c.status) << c.keys;
    EXPECT_TRUE(Cooked(child.settings()));
  }
}

TEST(TerminalToolkit, TheFrameShowsCaptionIconTextAndButtons) {
  TerminalChild child(AskOnTheTerminal);
  ASSERT_TRUE(child.waitFor("Escape: Nein"));
  const std::string expected =
      "+- Best\xC3\xA4tigen -----------------+\n"
      "| (?)  Weiter?                 |\n"
      "|      Daten gehen verloren    |\n"
      "|                              |\n"
      "|      [>Ja<]   [ Nein ]       |\n"
      "|   Enter: Ja   Escape: Nein   |\n"
      "+------------------------------+\n";
  std::string screen = child.screen();
  std::erase(screen, '\r');  // the terminal's own line ends come on top of the box's
  EXPECT_NE(screen.find(expected), std::string::npos) << screen;
  // A dumb terminal gets the focus's two rows again below the box.
  child.type("\t");
  ASSERT_TRUE(child.waitFor("|      [ Ja ]   [>Nein<]       |")) << child.screen();
  ASSERT_TRUE(child.waitFor("|  Enter: Nein   Escape: Nein  |")) << child.screen();
  child.type("n");
  child.wait();
}

// A terminal that moves its cursor gets the focus's rows drawn again in place, the focused button
// in reverse.
TEST(TerminalToolkit, TheFocusIsDrawnInPlaceWhereTheCursorMoves) {
  TerminalChild child([] {
    ::setenv("TERM", "xterm", 1);
    return AskOnTheTerminal();
  });
  ASSERT_TRUE(child.waitFor("Escape: Nein")) << child.screen();
  child.type("\x1b[C");
  ASSERT_TRUE(child.waitFor("\x1b[3A\r|      [ \x1b[4mJ\x1b[24ma ]   [>\x1b[7m\x1b[4mN\x1b[24mein\x1b[27m<]       |")) << child.screen();
  child.type("\r");
  EXPECT_EQ(child.wait(), 11);
}

TEST(TerminalCapabilities, ReadFromTheTerminfoDatabase) {
  const platform::TerminalCapabilities xterm = platform::CapabilitiesOf("xterm");
  EXPECT_TRUE(xterm.scrollRegion);
  EXPECT_TRUE(xterm.cursorUpDown);
  EXPECT_TRUE(xterm.underline);
  EXPECT_TRUE(xterm.reverse);
  EXPECT_TRUE(platform::CapabilitiesOf("tmux").scrollRegion);
  for (const char* none : {"dumb", "", "keine-solche-konsole", "../x/xterm"}) {
    const platform::TerminalCapabilities can = platform::CapabilitiesOf(none);
    EXPECT_FALSE(can.scrollRegion || can.cursorUpDown || can.underline || can.reverse) << none;
  }
  EXPECT_FALSE(platform::CapabilitiesOf(nullptr).scrollRegion);
  // An entry cut anywhere is read without reading past its end (the sanitizers see to that); cut
  // short of its strings, or bytes that are no entry, give nothing.
  std::ifstream file("/lib/terminfo/x/xterm", std::ios::binary);
  const std::string entry((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_GT(entry.size(), 100u);
  EXPECT_TRUE(platform::CapabilitiesOfEntry(entry).scrollRegion);
  for (std::size_t cut = 0; cut < entry.size(); ++cut) platform::CapabilitiesOfEntry(std::string_view(entry).substr(0, cut));
  EXPECT_FALSE(platform::CapabilitiesOfEntry(std::string_view(entry).substr(0, 40)).scrollRegion);
  EXPECT_FALSE(platform::CapabilitiesOfEntry(std::string(64, '\xff')).scrollRegion);
}

// Control characters in a box's text or in a file name reach the terminal as "?": they would
// set its title, change its colours or move the cursor out of the frame.
TEST(TerminalToolkit, ControlCharactersAreShownNotSent) {
  const testing::TemporaryDirectory made("controls");
  ASSERT_FALSE(made.path().empty());
  const std::string directory = made.string();
  std::ofstream(directory + "/rot\x1b[31m.dat") << "x";
  TerminalChild child([directory] {
    platform::TerminalToolkit terminal;
    platform::ScopedToolkit use(terminal);
    ERRORWINDOW("A\x1b]0;Titel\x07" "B\x7f", "");
    char answer[256];
    DOFILEOPEN(WindowHandle{0}, AnswerBuffer{answer}, directory.c_str(), FilterList{"Daten\0*.DAT\0"}, "Laden\x1b[2J");
    return 0;
  });
  ASSERT_TRUE(child.waitFor("Enter: OK")) << child.screen();
  EXPECT_NE(child.screen().find("| (X)  A?]0;Titel?B? |"), std::string::npos) << child.screen();
  child.type("\r");
  ASSERT_TRUE(child.waitFor("Dateiname: ")) << child.screen();
  EXPECT_NE(child.screen().find("Laden?[2J\r\n"), std::string::npos) << child.screen();
  EXPECT_NE(child.screen().find("  rot?[31m.dat\r\n"), std::string::npos) << child.screen();
  EXPECT_EQ(child.screen().find("\x1b]"), std::string::npos);
  EXPECT_EQ(child.screen().find("\x1b[31m"), std::string::npos);
  child.type("\n");
  EXPECT_EQ(child.wait(), 0);
}

TEST(TerminalToolkit, ASignalGivesTheTerminalBackBeforeItEndsTheProcess) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    TerminalChild child(AskOnTheTerminal);
    ASSERT_TRUE(child.waitFor("Escape: Nein"));
    ASSERT_FALSE(Cooked(child.settings()));
    child.signal(number);
    EXPECT_EQ(child.wait(), 128 + number);
    EXPECT_TRUE(Cooked(child.settings())) << number;
  }
}

// A stop that does not stop (the box's process group has no shell to continue it) leaves the
// box open and in raw mode.
TEST(TerminalToolkit, ABoxGoesOnAfterAStopThatDidNotStop) {
  TerminalChild child(AskOnTheTerminal);
  ASSERT_TRUE(child.waitFor("Escape: Nein"));
  child.signal(SIGTSTP);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(Cooked(child.settings()));
  child.type("j");
  EXPECT_EQ(child.wait(), 10);
  EXPECT_TRUE(Cooked(child.settings()));
}

TEST(TerminalToolkit, TheCommandLineAsksOnTheTerminal) {
  TerminalChild child([] {
    ::execl(MERVANT_TEST_CLI, MERVANT_TEST_CLI, "--toolkit=terminal", "JANEIN", "Weiter?", "", nullptr);
    return 127;
  });
  ASSERT_TRUE(child.waitFor("Escape: Nein"));
  child.type("\r");
  ASSERT_TRUE(child.waitFor("true"));
  EXPECT_EQ(child.wait(), 0);
}

// The host's own handlers come back after the box; one the host ignores stays ignored.
TEST(TerminalToolkit, TheHostsSignalHandlersComeBackAfterTheBox) {
  TerminalChild child([] {
    static volatile sig_atomic_t interrupted = 0;
    struct sigaction own{};
    own.sa_handler = [](int) { interrupted = 1; };
    ::sigaction(SIGINT, &own, nullptr);
    ::signal(SIGHUP, SIG_IGN);
    const int answer = AskOnTheTerminal();
    struct sigaction now{};
    ::sigaction(SIGINT, nullptr, &now);
    struct sigaction hangUp{};
    ::sigaction(SIGHUP, nullptr, &hangUp);
    if (now.sa_handler != own.sa_handler || hangUp.sa_handler != SIG_IGN) return 20;
    return answer == 10 && interrupted ? 0 : 21;
  });
  ASSERT_TRUE(child.waitFor("Escape: Nein"));
  // The host's handler runs (the box goes on), then the key answers.
  child.signal(SIGINT);
  std::this_thread::sleep_for(50ms);
  child.type("j");
  EXPECT_EQ(child.wait(), 0);
}

TEST(TerminalToolkit, WithoutAControllingTerminalTheBoxGoesToStandardError) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();  // no controlling terminal any more
    ::close(2);
    if (::open("/dev/null", O_WRONLY) != 2) std::_Exit(30);
    if (platform::TerminalToolkit::available()) std::_Exit(31);
    platform::TerminalToolkit terminal;
    std::_Exit(terminal.messageBox(platform::BoxKind::Confirmation, "Weiter?") == platform::BoxAnswer::Cancel ? 0 : 32);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The chooser as a line prompt: the caption, the directory, the names of the first file type;
// a name the rules refuse told and asked again; an empty line or the end of the input cancels.
TEST(TerminalToolkit, TheChooserIsALinePromptThatAsksAgainForARefusedName) {
  const testing::TemporaryDirectory made("prompt");
  ASSERT_FALSE(made.path().empty());
  const std::string directory = made.string();
  for (const char* name : {"kunden.dat", "LIEFERANTEN.DAT", "notiz.txt"}) std::ofstream(directory + "/" + name) << "x";
  ::mkdir((directory + "/archiv").c_str(), 0755);
  const auto choose = [directory] {
    platform::TerminalToolkit terminal;
    platform::ScopedToolkit use(terminal);
    char answer[256];
    const bool chosen = DOFILEOPEN(WindowHandle{0}, AnswerBuffer{answer}, (directory + "\\").c_str(),
                                   FilterList{"Daten\0*.DAT\0"}, "Kunden laden");
    std::printf("\r\nAntwort=%s.\r\n", answer);
    std::fflush(stdout);
    return chosen ? 10 : 11;
  };
  {
    TerminalChild child(choose);
    ASSERT_TRUE(child.waitFor("Dateiname: ")) << child.screen();
    for (const std::string& shown : std::vector<std::string>{"Kunden laden", "Verzeichnis: " + directory, "Dateityp: Daten", "  archiv/  kunden.dat  LIEFERANTEN.DAT\r\n"}) {
      EXPECT_NE(child.screen().find(shown), std::string::npos) << shown << " in " << child.screen();
    }
    EXPECT_EQ(child.screen().find("notiz.txt"), std::string::npos);
    child.type("fehlt.dat\n");
    ASSERT_TRUE(child.waitFor("Dateiname: fehlt.dat\r\n\r\nKunden laden\r\nDie Datei existiert nicht:\r\n" + directory +
                              "/fehlt.dat\r\nVerzeichnis: " + directory +
                              "\r\nDateityp: Daten\r\n  archiv/  kunden.dat  LIEFERANTEN.DAT\r\nDateiname: "))
        << child.screen();
    child.type("kunden.dat\n");
    EXPECT_EQ(child.wait(), 10);
    EXPECT_TRUE(child.waitFor("Antwort=" + directory + "/kunden.dat.")) << child.screen();
  }
  for (const char* cancel : {"\n", "\x04"}) {
    TerminalChild child(choose);
    ASSERT_TRUE(child.waitFor("Dateiname: "));
    child.type(cancel);
    EXPECT_EQ(child.wait(), 11);
    EXPECT_TRUE(child.waitFor("Antwort=.")) << child.screen();
    EXPECT_TRUE(Cooked(child.settings()));
  }
}

}  // namespace
}  // namespace mervant
