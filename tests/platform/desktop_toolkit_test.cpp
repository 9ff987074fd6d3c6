// The library with its real helper program on an X server of the tests' own: answers, the host's
// queue, and every way the helper or the display can fail without taking the host along.
#include "platform/toolkits/desktop_toolkit.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "support/scripted_host.hpp"
#include "support/temporary_directory.hpp"
#include "support/thread_cpu.hpp"
#include "support/x_display.hpp"

namespace mervant {
namespace {

using namespace std::chrono_literals;
using platform::BoxAnswer;
using platform::BoxKind;
using testing::RunProgram;
using testing::XTools;

// The children of this process that still exist (zombies included), in order.
std::vector<pid_t> Children() {
  std::vector<pid_t> found;
  DIR* proc = ::opendir("/proc");
  while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
    const pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == ::getpid()) found.push_back(pid);
  }
  if (proc) ::closedir(proc);
  std::sort(found.begin(), found.end());
  return found;
}

// This process's standard error into a file while the object lives; text() reads what came.
class CapturedStandardError {
 public:
  CapturedStandardError() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    ::dup2(::fileno(file_), 2);
  }
  ~CapturedStandardError() {
    restore();
    std::fclose(file_);
  }
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;

  std::string text() {
    restore();
    std::string written;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) written += static_cast<char>(c);
    return written;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

// Sends `signal` to `pid` once `done` is set or `timeout` has passed, whichever comes first: a
// frozen process let go again, so that a test of a wait that never ends fails instead of hanging.
std::thread SignalLater(pid_t pid, int signal, const std::atomic<bool>& done, std::chrono::milliseconds timeout) {
  return std::thread([pid, signal, &done, timeout] {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ::kill(pid, signal);
  });
}

class DesktopToolkitTest : public ::testing::Test {
 protected:
  // The helper's FLTK writes its preferences under HOME: a temporary one, removed afterwards.
  static void SetUpTestSuite() {
    home = new testing::TemporaryHome();
    server = new testing::TestXServer();
  }

  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
    delete home;
    home = nullptr;
  }

  void SetUp() override {
    if (server->display().empty()) GTEST_SKIP() << "no X server for the tests (Xvfb missing?)";
    ::setenv("DISPLAY", server->display().c_str(), 1);
  }

  // Does `act` on the first window named `pattern` from another thread while the test's own
  // thread shows the box.
  std::thread onWindow(const std::string& pattern, std::function<void(const std::string&)> act) {
    return std::thread([this, pattern, act] {
      const std::string window = x().waitForWindow(pattern);
      if (!window.empty()) act(window);
    });
  }
  std::thread answer(const std::string& pattern, const std::string& key) {
    return onWindow(pattern, [this, key](const std::string& window) {
      if (key == "close") {
        x().run({MERVANT_TEST_X_TOOL, "close", window});
      } else {
        x().press(window, key);
      }
    });
  }

  XTools x() const { return XTools(server->display()); }

  static testing::TestXServer* server;

  static testing::TemporaryHome* home;
  platform::DesktopToolkit toolkit{MERVANT_TEST_HELPER};
  platform::ScopedToolkit use{toolkit};
};
testing::TestXServer* DesktopToolkitTest::server = nullptr;
testing::TemporaryHome* DesktopToolkitTest::home = nullptr;

TEST_F(DesktopToolkitTest, OneHelperServesBoxAfterBoxWithTheAnswersOfTheKeys) {
  struct Case {
    const char* key;
    bool yes;
  };
  pid_t helper = -1;
  for (const Case& c : {Case{"Return", true}, Case{"Escape", false}, Case{"n", false}, Case{"j", true}, Case{"close", false}}) {
    std::thread user = answer("^Best", c.key);
    EXPECT_EQ(JANEIN("Weiter?", "Daten gehen verloren"), c.yes) << c.key;
    user.join();
    if (helper == -1) helper = toolkit.helperPid();
    EXPECT_EQ(toolkit.helperPid(), helper);
  }
}

TEST_F(DesktopToolkitTest, AKilledHelperGivesTheClosedAnswerAndTheNextBoxANewOne) {
  std::thread killer = onWindow("^Best", [this](const std::string&) { ::kill(toolkit.helperPid(), SIGKILL); });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(JANEIN("Weiter?", ""));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  killer.join();
  EXPECT_EQ(toolkit.helperPid(), -1);

  std::thread user = answer("^Best", "Return");
  EXPECT_TRUE(JANEIN("Noch einmal?", ""));
  user.join();
  const pid_t second = toolkit.helperPid();
  EXPECT_GT(second, 0);

  // Killed between two boxes: the next box writes to a dead socket (no SIGPIPE) and goes to a
  // new helper.
  ::kill(second, SIGKILL);
  siginfo_t ended{};  // dead, and left for the toolkit to reap
  ::waitid(P_PID, static_cast<id_t>(second), &ended, WEXITED | WNOWAIT);
  user = answer("^Fehler", "Return");
  ERRORWINDOW("Datei fehlt", "");
  user.join();
  EXPECT_NE(toolkit.helperPid(), second);
  EXPECT_GT(toolkit.helperPid(), 0);
}

TEST_F(DesktopToolkitTest, ABoxDestroyedByAnotherClientGivesTheClosedAnswer) {
  std::thread destroyer = onWindow("^Best", [this](const std::string& window) { x().run({"xdotool", "windowclose", window}); });
  EXPECT_FALSE(JANEIN("Weiter?", ""));
  destroyer.join();
}

TEST_F(DesktopToolkitTest, AnXServerThatGoesAwayUnderAnOpenBoxLeavesTheHostRunning) {
  const std::vector<pid_t> before = Children();
  testing::TestXServer own(true);
  ASSERT_FALSE(own.display().empty());
  ::setenv("DISPLAY", own.display().c_str(), 1);
  XTools ownTools(own.display());
  std::thread crash([&] {
    if (!ownTools.waitForWindow("^Best").empty()) own.end();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(JANEIN("Weiter?", ""));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  crash.join();
  // The next window finds no display: no helper, nothing left behind.
  EXPECT_FALSE(toolkit.available());
  EXPECT_EQ(toolkit.helperPid(), -1);
  EXPECT_EQ(Children(), before);
}

// Once the X server was lost, the next window tries the display again: a server started again on
// the same display number serves it.
TEST_F(DesktopToolkitTest, AfterTheXServerWasLostTheNextWindowTriesTheDisplayAgain) {
  std::optional<testing::TestXServer> own;
  own.emplace(true);
  const std::string display = own->display();
  ASSERT_FALSE(display.empty());
  ::setenv("DISPLAY", display.c_str(), 1);
  ASSERT_TRUE(toolkit.available());
  own.reset();  // killed, as a crashing server goes
  // The helper ends once it sees its server gone; then no display opens.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (toolkit.available() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(toolkit.available());
  own.emplace(true, std::atoi(display.c_str() + 1));
  ASSERT_EQ(own->display(), display);
  const XTools tools(display);
  std::thread user([&tools] {
    const std::string window = tools.waitForWindow("^Best", 5s);
    if (!window.empty()) tools.press(window, "Return");
  });
  EXPECT_TRUE(JANEIN("Wieder da?", ""));
  user.join();
}

// Every request has a bound: a helper that stops answering (frozen here) under an open box is
// lost within it, while the host's queue is served all the time; a box the user leaves open for
// longer than the bound stays, since a live helper answers the pings meanwhile.
TEST_F(DesktopToolkitTest, AFrozenHelperIsLostWithinTheBoundWhileTheHostsQueueIsServed) {
  const auto bound = platform::kQuietBeforePing + platform::kPingAnswerTime;
  testing::ScriptedHost recorder;
  recorder.install();
  std::thread user = onWindow("^Best", [&](const std::string& window) {
    std::this_thread::sleep_for(bound + 1s);
    x().press(window, "Return");
  });
  EXPECT_TRUE(JANEIN("Weiter?", ""));
  user.join();

  std::atomic<bool> returned{false};
  std::atomic<int> pumpsWhenFrozen{0};
  std::chrono::steady_clock::time_point frozenAt;
  std::thread thaw;
  std::thread freezer = onWindow("^Best", [&](const std::string&) {
    const pid_t helper = toolkit.helperPid();
    pumpsWhenFrozen = recorder.pumps.load();
    frozenAt = std::chrono::steady_clock::now();
    ::kill(helper, SIGSTOP);
    thaw = SignalLater(helper, SIGKILL, returned, 20s);
  });
  EXPECT_FALSE(JANEIN("Weiter?", ""));
  const auto returnedAt = std::chrono::steady_clock::now();
  returned = true;
  freezer.join();
  if (thaw.joinable()) thaw.join();
  mv_set_host(nullptr);
  EXPECT_LT(returnedAt - frozenAt, bound + 1500ms);
  EXPECT_GT(recorder.pumps - pumpsWhenFrozen, 50) << "the host's queue waited with the helper";
  EXPECT_EQ(toolkit.helperPid(), -1);
}

// A frozen X server holds the helper inside Xlib: the wait and gauge windows' routines still
// return within the bound, and once the server is back the next window has a new helper.
TEST_F(DesktopToolkitTest, AFrozenXServerHoldsTheWaitAndGaugeWindowsNoLongerThanTheBound) {
  const auto bound = platform::kQuietBeforePing + platform::kPingAnswerTime;
  testing::TestXServer own(true);
  ASSERT_GT(own.pid(), 0);
  ::setenv("DISPLAY", own.display().c_str(), 1);
  struct Case {
    const char* routine;
    void (*call)(int round);
    void (*close)();
  };
  const Case cases[] = {
      {"GAUGEWINDOW", [](int round) { GAUGEWINDOW("Kopieren", static_cast<std::int16_t>(10 * round)); }, &CLOSEGAUGE},
      {"WAITWINDOW", [](int round) { WAITWINDOW("Bitte warten", ShortString(std::string(static_cast<std::size_t>(round), 'x'))); }, &CLOSEWAIT},
  };
  for (const Case& c : cases) {
    c.call(1);
    const pid_t helper = toolkit.helperPid();
    ASSERT_GT(helper, 0) << c.routine;
    ::kill(own.pid(), SIGSTOP);
    std::atomic<bool> returned{false};
    std::thread thaw = SignalLater(own.pid(), SIGCONT, returned, 20s);
    const auto start = std::chrono::steady_clock::now();
    c.call(2);
    const auto waited = std::chrono::steady_clock::now() - start;
    returned = true;
    thaw.join();
    EXPECT_LT(waited, bound + 1500ms) << c.routine;
    EXPECT_NE(toolkit.helperPid(), helper) << c.routine << ": the silent helper was not let go";
    c.close();
  }
}

TEST_F(DesktopToolkitTest, ADisplayThatNeverAnswersCostsOnlyTheStartUpWait) {
  // A listener that takes the connection and says nothing: XOpenDisplay waits for ever.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int number = -1;
  for (int candidate = 40; candidate < 100 && number < 0; ++candidate) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + candidate));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) number = candidate;
  }
  ASSERT_GE(number, 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ::setenv("DISPLAY", ("127.0.0.1:" + std::to_string(number)).c_str(), 1);
  const std::vector<pid_t> before = Children();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(toolkit.available());
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GT(waited, 2s);
  EXPECT_LT(waited, 5s);
  EXPECT_EQ(Children(), before);
  // Not tried again: the next window goes straight to the terminal or none.
  EXPECT_FALSE(toolkit.available());
  EXPECT_LT(std::chrono::steady_clock::now() - start, waited + 1s);
  ::close(listener);
}

TEST_F(DesktopToolkitTest, WithoutADisplayNoHelperStarts) {
  const std::vector<pid_t> before = Children();
  for (const char* display : {static_cast<const char*>(nullptr), ""}) {
    platform::DesktopToolkit fresh(MERVANT_TEST_HELPER);
    display ? ::setenv("DISPLAY", display, 1) : ::unsetenv("DISPLAY");
    EXPECT_FALSE(fresh.available());
    EXPECT_EQ(Children(), before);
  }
}

// A helper that speaks another protocol version counts as lost: the windows do without it, and
// standard error hears it once in the process, however often it is met.
TEST_F(DesktopToolkitTest, AHelperOfAnotherProtocolVersionIsRefusedWithOneLine) {
  const testing::TemporaryDirectory made("helper");
  ASSERT_FALSE(made.path().empty());
  // The first word of a helper from before the protocol had a version: its display opened.
  std::string octal;
  for (const char c : desktop::Encode({desktop::MessageType::Ready, 0, {1280, 1024}, {}})) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(c));
    octal += escaped;
  }
  const std::string path = made.string() + "/mervant-desktop";
  std::ofstream(path) << "#!/bin/sh\nprintf '" << octal << "' >&3\nexec sleep 30\n";
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
  const std::vector<pid_t> before = Children();
  CapturedStandardError err;
  platform::DesktopToolkit older(path);
  EXPECT_FALSE(older.available());
  older.retry();
  EXPECT_FALSE(older.available());
  platform::DesktopToolkit another(path);
  EXPECT_FALSE(another.available());
  EXPECT_EQ(err.text(), "mervant: the desktop helper " + path + " speaks protocol version 1, this library version " +
                            std::to_string(desktop::kProtocolVersion) + "; the windows are shown without it\n");
  EXPECT_EQ(Children(), before);
}

// A helper killed while a gauge window is open is reaped by the next call that finds it gone,
// not left a zombie until the next window.
TEST_F(DesktopToolkitTest, AKilledHelperIsReapedWhenACallFindsItGone) {
  GAUGEWINDOW("Kopieren", 10);
  const pid_t helper = toolkit.helperPid();
  ASSERT_GT(helper, 0);
  ::kill(helper, SIGKILL);
  siginfo_t ended{};
  ::waitid(P_PID, static_cast<id_t>(helper), &ended, WEXITED | WNOWAIT);  // a zombie now
  GAUGEWINDOW("Kopieren", 20);
  const std::vector<pid_t> left = Children();
  EXPECT_EQ(std::count(left.begin(), left.end(), helper), 0) << "the helper was left a zombie";
  CLOSEGAUGE();
}

// The terminal's Ctrl-C goes to the foreground process group; a host that ignores it keeps its
// box, and the answer is the user's.
TEST_F(DesktopToolkitTest, CtrlCInTheHostsTerminalLeavesTheBoxToTheUser) {
  std::atomic<pid_t> host{-1};
  testing::ProgramResult result;
  // setsid: the host leads a process group of its own, as a shell's job does.
  std::thread run([&] {
    result = RunProgram({"setsid", "sh", "-c", "trap '' INT; exec \"$0\" JANEIN Weiter? ''", MERVANT_TEST_CLI}, {},
                        [&](pid_t pid) { host = pid; });
  });
  const std::string window = x().waitForWindow("^Best");
  if (!window.empty()) {
    ::kill(-host, SIGINT);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(x().waitForWindow("^Best", 200ms).empty()) << "the box went with Ctrl-C";
    x().press(window, "Return");
  }
  run.join();
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "true\n");
}

TEST_F(DesktopToolkitTest, TheHelperInheritsOnlyItsSocket) {
  int leak[2];
  ASSERT_EQ(::pipe(leak), 0);  // without close-on-exec, as a careless host makes them
  ASSERT_TRUE(toolkit.available());
  const std::string fds = "/proc/" + std::to_string(toolkit.helperPid()) + "/fd";
  DIR* dir = ::opendir(fds.c_str());
  ASSERT_NE(dir, nullptr);
  struct stat pipeStat {};
  ::fstat(leak[0], &pipeStat);
  const std::string pipeName = "pipe:[" + std::to_string(pipeStat.st_ino) + "]";
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    char target[256] = {};
    (void)!::readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
    const int fd = std::atoi(entry->d_name);
    EXPECT_NE(target, pipeName) << fd;
    if (fd <= 2) {
      EXPECT_STREQ(target, "/dev/null") << fd;
    }
    if (fd == 3) {
      EXPECT_EQ(std::string(target).rfind("socket:", 0), 0u) << target;
    }
  }
  ::closedir(dir);
  ::close(leak[0]);
  ::close(leak[1]);
}

// The host's queue runs on the caller's thread while the box is open, its windows disabled; the
// quit request met there is posted again once the box is closed; the wait sleeps between turns.
TEST_F(DesktopToolkitTest, TheHostsQueueIsServedWhileTheBoxIsOpen) {
  constexpr int kQuitAt = 20;
  testing::ScriptedHost recorder;
  recorder.answers.assign(kQuitAt - 1, 0);
  recorder.answers.push_back(2);
  recorder.quitCodes = {7};
  recorder.install();
  ASSERT_TRUE(toolkit.available());
  std::thread user = onWindow("^Best", [this, &recorder](const std::string& window) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (recorder.pumps < kQuitAt && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    x().press(window, "Return");
  });
  const double cpuBefore = testing::ThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(JANEIN("Weiter?", ""));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = testing::ThreadCpuSeconds() - cpuBefore;
  user.join();
  mv_set_host(nullptr);
  EXPECT_EQ(recorder.pumps, kQuitAt);  // after the quit request, no more turns
  EXPECT_EQ(recorder.pumpThread, std::this_thread::get_id());
  EXPECT_EQ(recorder.calls, "DQ7E");
  EXPECT_LT(cpu, 0.05 * wall) << cpu << " s of CPU in " << wall << " s";
}

TEST_F(DesktopToolkitTest, ScrollLockIsReadFromTheDisplay) {
  ASSERT_EQ(x().run({MERVANT_TEST_X_TOOL, "scroll-lock", "on"}).status, 0);
  EXPECT_EQ(toolkit.scrollLockState(), 1);
  ASSERT_EQ(x().run({MERVANT_TEST_X_TOOL, "scroll-lock", "off"}).status, 0);
  EXPECT_EQ(toolkit.scrollLockState(), 0);
  x().run({"xdotool", "keydown", "Scroll_Lock"});
  EXPECT_EQ(toolkit.scrollLockState(), 0x8000);
  x().run({"xdotool", "keyup", "Scroll_Lock"});
  EXPECT_EQ(toolkit.scrollLockState(), 0);
  // SERRORWINDOW shows nothing then.
  SERRORWINDOW("Protokoll", "");
}

TEST_F(DesktopToolkitTest, AFailureInsideTheLibraryShowsItsBoxBeforeTheHostEnds) {
  std::string caption;
  std::thread user = onWindow("^Anwendungsfehler", [&](const std::string& window) {
    caption = x().property(window, "_NET_WM_NAME");
    x().press(window, "Return");
  });
  const testing::ProgramResult host = RunProgram({MERVANT_TEST_FAILING_HOST, MERVANT_TEST_LIBRARY});
  user.join();
  EXPECT_EQ(host.status, 1);
  EXPECT_EQ(caption, "_NET_WM_NAME(UTF8_STRING) = \"Anwendungsfehler\"\n");
  EXPECT_EQ(host.err, "");  // the box went to the display
}

TEST_F(DesktopToolkitTest, NoWindowOutlivesItsHost) {
  std::atomic<pid_t> host{-1};
  std::thread run([&] {
    RunProgram({MERVANT_TEST_CLI, "JANEIN", "Weiter?", ""}, {}, [&](pid_t pid) { host = pid; });
  });
  const bool shown = !x().waitForWindow("^Best").empty();
  if (host > 0) ::kill(host, SIGKILL);
  run.join();
  ASSERT_TRUE(shown);
  EXPECT_TRUE(x().waitForNoWindow("^Best", 3s));
}

// The command line as a dialog tool for shell scripts: each box, its caption and size, answered
// with the keys and the close request.
TEST_F(DesktopToolkitTest, TheCommandLineShowsTheBoxAndPrintsItsAnswer) {
  struct Case {
    std::vector<std::string> call;
    const char* pattern;
    const char* caption;
    const char* key;
    const char* printed;
  };
  const Case cases[] = {
      {{"ERRORWINDOW", "Datei fehlt", ""}, "^Fehler", "Fehler", "Return", "\n"},
      {{"MELDEWINDOW", "x", "Gespeichert", ""}, "^Information", "Information", "Escape", "\n"},
      {{"JANEIN", "Weiter?", ""}, "^Best", "Best\xC3\xA4tigen", "Return", "true\n"},
      {{"JANEIN", "Weiter?", ""}, "^Best", "Best\xC3\xA4tigen", "Escape", "false\n"},
      {{"JANEIN", "Weiter?", ""}, "^Best", "Best\xC3\xA4tigen", "n", "false\n"},
      {{"JANEIN", "Weiter?", ""}, "^Best", "Best\xC3\xA4tigen", "close", "false\n"},
  };
  for (const Case& c : cases) {
    std::string caption;
    XTools::Geometry box;
    std::thread user = onWindow(c.pattern, [&](const std::string& window) {
      caption = x().property(window, "_NET_WM_NAME");
      box = x().geometry(window);
      if (std::string(c.key) == "close") {
        x().run({MERVANT_TEST_X_TOOL, "close", window});
      } else {
        x().press(window, c.key);
      }
    });
    std::vector<std::string> argv{MERVANT_TEST_CLI};
    argv.insert(argv.end(), c.call.begin(), c.call.end());
    const testing::ProgramResult result = RunProgram(argv);
    user.join();
    EXPECT_EQ(result.status, 0) << c.call[0] << ' ' << c.key;
    EXPECT_EQ(result.out, c.printed) << c.call[0] << ' ' << c.key;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(caption, std::string("_NET_WM_NAME(UTF8_STRING) = \"") + c.caption + "\"\n");
    // One line of text beside the icon: margins, icon, buttons.
    EXPECT_EQ(box.height, 16 + 32 + 16 + 27 + 12);
    EXPECT_GE(box.width, 16 + 32 + 16 + 16 + 40);
    EXPECT_EQ(box.x, (1280 - box.width) / 2);
    EXPECT_EQ(box.y, (1024 - box.height) / 2);
  }
}

// A program that ends with a wait or gauge window open closes it on its way out, while the
// helper's toolkit is still there (the command line links the library in, so the program's static
// objects go before the library's exit step).
TEST_F(DesktopToolkitTest, TheCommandLineEndsWithItsWindowOpen) {
  for (const char* routine : {"WAITWINDOW", "GAUGEWINDOW"}) {
    const std::vector<std::string> argv = std::string(routine) == "WAITWINDOW"
                                              ? std::vector<std::string>{MERVANT_TEST_CLI, "--toolkit=desktop", routine, "Bitte warten", ""}
                                              : std::vector<std::string>{MERVANT_TEST_CLI, "--toolkit=desktop", routine, "Kopieren", "40"};
    const testing::ProgramResult result = RunProgram(argv);
    EXPECT_EQ(result.status, 0) << routine << ": " << result.err;
    EXPECT_EQ(result.err, "") << routine;
  }
  EXPECT_TRUE(x().waitForNoWindow("^(Wait|GaugeWindow)$", 3s));
}

TEST_F(DesktopToolkitTest, TheCommandLineWithoutToolkitWritesTheBoxOnStandardError) {
  const testing::ProgramResult shown = RunProgram({MERVANT_TEST_CLI, "--toolkit=none", "JANEIN", "Weiter?", "Daten"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, "false\n");
  EXPECT_EQ(shown.err, "Best\xC3\xA4tigen: Weiter?\nDaten\n");
  const testing::ProgramResult error = RunProgram({MERVANT_TEST_CLI, "--toolkit=none", "ERRORWINDOW", "Datei fehlt", ""});
  EXPECT_EQ(error.out, "\n");
  EXPECT_EQ(error.err, "Fehler: Datei fehlt\n");
  const testing::ProgramResult unknown = RunProgram({MERVANT_TEST_CLI, "--toolkit=gtk", "JANEIN", "a", ""});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "mervant: unknown toolkit 'gtk' (auto, desktop, terminal or none) (mervant --help tells how)\n");
}

// The Open and Save As dialogs on the helper's chooser, answered as a user would: a name typed
// and Return, Escape, and names the rules refuse told in a box over the chooser.
TEST_F(DesktopToolkitTest, TheChoosersTakeATypedNameAndRefuseWhatTheRulesRefuse) {
  const testing::TemporaryDirectory made("choose");
  ASSERT_FALSE(made.path().empty());
  const std::string directory = made.string();
  std::ofstream(directory + "/kunden.dat") << "K";
  const std::string windowsForm = directory + "\\";  // one trailing backslash, dropped
  const char filters[] = "Daten\0*.DAT\0";
  char chosen[256];
  // Each chooser is looked for once the last one is gone, so that keys never go to a window that
  // is about to go.
  const auto gone = [this] { EXPECT_TRUE(x().waitForNoWindow("^(Kunden|Fehler)", 5s)); };
  const auto typeAndReturn = [this](const std::string& name) {
    return onWindow("^Kunden", [this, name](const std::string& window) {
      x().type(window, name, 20);
      x().press(window, "Return");
    });
  };
  struct Case {
    bool save;
    std::string typed, chosen;
  };
  for (const Case& c : {Case{false, "kunden.dat", directory + "/kunden.dat"}, Case{true, "neu.dat", directory + "/neu.dat"},
                        Case{true, "kunden.dat", directory + "/kunden.dat"}}) {
    std::thread user = typeAndReturn(c.typed);
    const auto dialog = c.save ? &DOFILESAVE : &DOFILEOPEN;
    EXPECT_TRUE(dialog(WindowHandle{0}, AnswerBuffer{chosen}, windowsForm.c_str(), FilterList{filters}, "Kunden")) << c.typed;
    user.join();
    EXPECT_EQ(std::string(chosen), c.chosen);
    gone();
  }

  std::thread user;
  for (const char* cancel : {"Escape", "close"}) {
    user = answer("^Kunden", cancel);
    EXPECT_FALSE(DOFILEOPEN(WindowHandle{0}, AnswerBuffer{chosen}, windowsForm.c_str(), FilterList{filters}, "Kunden"));
    user.join();
    EXPECT_EQ(std::string(chosen), "") << cancel;
    gone();
  }

  // A missing file for Open, a missing directory for Save As: told in a box, then cancelled.
  for (const auto& [dialog, typed] : {std::pair{&DOFILEOPEN, "fehlt.dat"}, std::pair{&DOFILESAVE, "fehlt/neu.dat"}}) {
    user = typeAndReturn(typed);
    std::atomic<bool> returned{false};
    std::thread told = onWindow("^Fehler", [this, &returned](const std::string&) {
      // Return closes the box, then Escape cancels the chooser that asks again. Under load a key
      // can reach a window before it takes keys and be lost, so both are sent again until the
      // dialog has returned.
      while (!returned) {
        const std::string box = x().waitForWindow("^Fehler", 200ms);
        const std::string chooser = box.empty() ? x().waitForWindow("^Kunden", 200ms) : std::string();
        if (!box.empty()) {
          x().press(box, "Return");
        } else if (!chooser.empty()) {
          x().press(chooser, "Escape");
        }
        std::this_thread::sleep_for(200ms);
      }
    });
    EXPECT_FALSE(dialog(WindowHandle{0}, AnswerBuffer{chosen}, windowsForm.c_str(), FilterList{filters}, "Kunden")) << typed;
    returned = true;
    user.join();
    told.join();
    gone();
  }
  // A chooser destroyed by another client ends its helper: the dialog gives false.
  std::thread destroyer = onWindow("^Kunden", [this](const std::string& window) { x().run({"xdotool", "windowclose", window}); });
  EXPECT_FALSE(DOFILESAVE(WindowHandle{0}, AnswerBuffer{chosen}, windowsForm.c_str(), FilterList{filters}, "Kunden"));
  destroyer.join();
}

// Without a toolkit of the test's own: the library's choice.
TEST(DesktopToolkitChoice, SetToolkitReturnsTheOneThatServes) {
  testing::TestXServer server;
  if (server.display().empty()) GTEST_SKIP() << "no X server for the tests (Xvfb missing?)";
  ::setenv("DISPLAY", server.display().c_str(), 1);
  // This program holds the library itself; it finds the helper beside it, as a build tree has it.
  EXPECT_EQ(mv_set_toolkit(MV_TOOLKIT_DESKTOP), MV_TOOLKIT_DESKTOP);
  EXPECT_EQ(mv_set_toolkit(MV_TOOLKIT_NONE), MV_TOOLKIT_NONE);
  EXPECT_EQ(mv_set_toolkit(99), -1);
  // A running helper goes on serving; once it has ended, no display means no desktop.
  platform::EndToolkits();
  ::unsetenv("DISPLAY");
  EXPECT_NE(mv_set_toolkit(MV_TOOLKIT_DESKTOP), MV_TOOLKIT_DESKTOP);
  EXPECT_NE(mv_set_toolkit(MV_TOOLKIT_AUTO), MV_TOOLKIT_DESKTOP);
  platform::EndToolkits();
  mv_set_toolkit(MV_TOOLKIT_AUTO);
}

}  // namespace
}  // namespace mervant
