#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "platform/system/processes.hpp"
#include "platform/system/tick.hpp"
#include "runner.hpp"
#include "support/host16.hpp"
#include "support/scripted_host.hpp"
#include "support/scripted_toolkit.hpp"
#include "support/temporary_directory.hpp"
#include "support/thread_cpu.hpp"

namespace mervant {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A program the test runs beside the one under test, reaped (or ended first) by the test itself.
class Background {
 public:
  explicit Background(const std::vector<std::string>& words, const std::string& directory = "") {
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0) << words[0];
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns while the system still sets up the new program: its arguments show in
    // /proc a moment later.
    const std::string arguments = "/proc/" + std::to_string(pid_) + "/cmdline";
    for (int wait = 0; wait < 2000 && std::ifstream(arguments).peek() == EOF; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~Background() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }
  // Whether it has ended (it stays a zombie until the destructor reaps it).
  bool ended() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
  }

 private:
  pid_t pid_ = -1;
};

using testing::ScriptedHost;

// A temporary directory with the programs of the tests: copies of system programs (files of
// their own, so that no other process on the machine runs them) and small scripts.
class Launch : public ::testing::Test, public testing::WithScriptedToolkit {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    copyProgram("sleep", "napper");
    copyProgram("true", "quick");
    writeScript("script.sh", "sleep \"${1:-0.1}\"\n");
    writeScript("other.sh", "sleep \"${1:-0.1}\"\n");
  }
  void TearDown() override { mv_set_host(nullptr); }

  std::string path(const std::string& name) const { return (dir_.path() / name).string(); }

  void copyProgram(const std::string& program, const std::string& name) {
    std::string found;
    std::stringstream search(std::getenv("PATH"));
    for (std::string entry; found.empty() && std::getline(search, entry, ':');) {
      if (!entry.empty() && access((fs::path(entry) / program).c_str(), X_OK) == 0) found = fs::path(entry) / program;
    }
    ASSERT_FALSE(found.empty()) << program;
    fs::copy_file(found, dir_.path() / name);
  }

  void writeFile(const std::string& name, const std::string& content, fs::perms mode) {
    std::ofstream(dir_.path() / name, std::ios::binary) << content;
    fs::permissions(dir_.path() / name, mode);
  }
  void writeScript(const std::string& name, const std::string& body) {
    writeFile(name, "#!/bin/sh\n" + body, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }

  std::string read(const std::string& name) const {
    std::ifstream in(dir_.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testing::TemporaryDirectory dir_{"launch"};
};

// No child is left behind, not even a zombie.
void ExpectNoChildLeft() {
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(Launch, WaitexecReturnsOnceTheProgramHasEnded) {
  struct Case {
    std::string commandLine;
    double atLeast, below;
  };
  const Case cases[] = {
      {"true", 0.0, 0.5},                     // found on PATH, ends at once
      {path("quick") + " ignored words", 0.0, 0.5},
      {path("napper") + " 1", 1.0, 2.0},
  };
  for (const Case& c : cases) {
    const auto start = Clock::now();
    EXPECT_EQ(WAITEXEC(c.commandLine.c_str(), 1), 0) << c.commandLine;
    const double took = SecondsSince(start);
    EXPECT_GE(took, c.atLeast) << c.commandLine;
    EXPECT_LT(took, c.below) << c.commandLine;
    ExpectNoChildLeft();
  }
  EXPECT_TRUE(toolkit.boxes.empty());
}

TEST_F(Launch, WaitexecWaitsForACopyThatWasAlreadyRunning) {
  const Background copy({path("napper"), "1.2"});
  EXPECT_EQ(WAITEXEC((path("napper") + " 0.1").c_str(), 1), 0);
  EXPECT_TRUE(copy.ended());
}

// The caller and its ancestors wait for the program they started and cannot end before it: were
// they copies of it, a program that starts itself would wait for ever.
TEST_F(Launch, TheCallerAndItsAncestorsAreNoCopiesOfTheirProgram) {
  const auto programOf = [](pid_t pid) {
    platform::ProgramIdentity identity;
    EXPECT_TRUE(platform::IdentifyProcess(pid, identity)) << pid;
    return identity;
  };
  EXPECT_FALSE(platform::IsCopyOfProgram(getpid(), programOf(getpid())));
  EXPECT_FALSE(platform::IsCopyOfProgram(getppid(), programOf(getppid())));
  const Background other({path("napper"), "2"});
  EXPECT_TRUE(platform::IsCopyOfProgram(other.pid(), programOf(other.pid())));
  EXPECT_FALSE(platform::IsCopyOfProgram(other.pid(), programOf(getpid())));
}

TEST_F(Launch, ScriptCopiesHoldTheWaitButOtherRunsOfTheInterpreterDoNot) {
  struct Case {
    const char* name;
    std::vector<std::string> background;
    bool inDirectory;  // started with the test directory as its working directory
    bool holds;
  };
  const Case cases[] = {
      {"a shell running a command", {"/bin/sh", "-c", "sleep 3; :"}, false, false},
      {"a shell running another script", {"/bin/sh", path("other.sh"), "3"}, false, false},
      {"the same script", {"/bin/sh", path("script.sh"), "1"}, false, true},
      {"the same script by a relative name, after an option", {"/bin/sh", "-e", "script.sh", "1"}, true, true},
  };
  for (const Case& c : cases) {
    const Background other(c.background, c.inDirectory ? dir_.string() : "");
    const auto start = Clock::now();
    EXPECT_EQ(WAITEXEC(path("script.sh").c_str(), 1), 0) << c.name;
    EXPECT_EQ(other.ended(), c.holds) << c.name;
    if (!c.holds) {
      EXPECT_LT(SecondsSince(start), 1.0) << c.name;
    }
  }
}

// A shell or an interpreter is the same program as another of its processes only where both run
// the same script, or the same command line.
TEST_F(Launch, AnInterpreterWaitsOnlyForTheSameScriptOrCommandLine) {
  struct Case {
    const char* name;
    std::string started;
    std::vector<std::string> background;
    bool holds;
  };
  const std::string script = path("script.sh"), other = path("other.sh");
  const Case cases[] = {
      {"sh -c beside another sh -c", "sh -c 'sleep 0.1'", {"/bin/sh", "-c", "sleep 3; :"}, false},
      {"sh -c beside a script of sh", "sh -c 'sleep 0.1'", {"/bin/sh", script, "3"}, false},
      {"a script of sh beside another", "sh " + other + " 0.1", {"/bin/sh", script, "3"}, false},
      {"sh by its full path, beside another script", "/bin/sh " + other + " 0.1", {"/bin/sh", script, "3"}, false},
      {"sh with a script beside sh -c", "sh " + other + " 0.1", {"/bin/sh", "-c", "sleep 3; :"}, false},
      {"the same command line", "sh -c 'sleep 1.2; :'", {"/bin/sh", "-c", "sleep 1.2; :"}, true},
      {"the same script through its interpreter", "sh " + script + " 0.1", {"/bin/sh", script, "1.2"}, true},
      {"the same script, there started by its own name", "sh " + script + " 0.1", {script, "1.2"}, true},
  };
  for (const Case& c : cases) {
    const Background running(c.background);
    const auto start = Clock::now();
    EXPECT_EQ(WAITEXEC(c.started.c_str(), 1), 0) << c.name;
    EXPECT_EQ(running.ended(), c.holds) << c.name;
    if (!c.holds) {
      EXPECT_LT(SecondsSince(start), 1.0) << c.name;
    }
  }
  EXPECT_TRUE(toolkit.boxes.empty());
}

TEST_F(Launch, WaitexecPassesTheWordsAsTheyAreWithOnlyTheStandardDescriptorsAndDefaultSignals) {
  writeScript("words.sh",
              "out=$1; shift\n"
              "for word in \"$@\"; do printf '[%s]' \"$word\"; done > \"$out\"\n"
              "echo >> \"$out\"\n"
              "if [ -e /proc/$$/fd/50 ]; then echo inherited; else echo closed; fi >> \"$out\"\n"
              // Read by the shell itself: a command it starts would see it with signals blocked.
              "while read -r key value; do\n"
              "  case $key in SigBlk:|SigIgn:) printf '%s\\t%s\\n' \"$key\" \"$value\";; esac\n"
              "done < /proc/$$/status >> \"$out\"\n");
  // A descriptor without close-on-exec, an ignored and a blocked signal: none reaches the program.
  const int open = dup2(STDERR_FILENO, 50);
  ASSERT_EQ(open, 50);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGUSR1, &ignore, &previous);
  sigset_t blocked, previousMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);

  const std::string line = path("words.sh") + " " + path("out") + " 'a b' \"c'd\" e\\ f $HOME * \"\" M\xFCller \\' \"q\\\"\\$\\\\\\w\"";
  EXPECT_EQ(WAITEXEC(line.c_str(), 0), 0);

  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
  sigaction(SIGUSR1, &previous, nullptr);
  close(open);
  std::istringstream out(read("out"));
  std::string words, descriptor, blockedLine, ignoredLine;
  std::getline(out, words), std::getline(out, descriptor), std::getline(out, blockedLine), std::getline(out, ignoredLine);
  EXPECT_EQ(words, "[a b][c'd][e f][$HOME][*][][Müller]['][q\"$\\\\w]");
  EXPECT_EQ(descriptor, "closed");
  // Signal n is bit n - 1; 32 and 33 belong to the C library, which sets them up itself.
  const auto mask = [](const std::string& line) { return std::stoull(line.substr(line.find('\t') + 1), nullptr, 16); };
  const std::uint64_t ours = ~(std::uint64_t{3} << 31);
  EXPECT_EQ(mask(blockedLine) & ours, 0u) << blockedLine;
  EXPECT_EQ(mask(ignoredLine) & ours, 0u) << ignoredLine;
}

TEST_F(Launch, WaitexecShowsOneBoxAndGivesTheReasonWhenTheProgramCannotStart) {
  writeFile("plain.txt", "text", fs::perms::owner_read | fs::perms::owner_write);
  writeFile("garbage", "\x01\x02 no program\n", fs::perms::owner_all);
  writeFile("tool", "#!/bin/sh\n", fs::perms::owner_read);
  struct Case {
    std::string commandLine;
    std::int16_t reason;
    std::string searchPath = "";  // PATH during the call, when set
  };
  const Case cases[] = {
      {"mervant-no-such-program", 2},
      {path("missing") + " a b", 2},
      {"", 2},
      {" \t ", 2},
      {"'true", 2},                              // an unclosed quotation names no program
      {"true \"a", 2},
      {"true a\\", 2},                         // a backslash at the end
      {"\"\" true", 2},                          // an empty program name
      {path("no-directory/program"), 3},
      {path("plain.txt/program"), 3},            // a file on the way
      {path("plain.txt"), 5},                    // not executable
      {dir_.string(), 5},                        // a directory
      {"tool", 5, dir_.string()},                // on PATH, but not executable
      {path("garbage"), 11},
      {"true" + std::string(251, ' '), 8},       // 255 characters: longer than any start takes
  };
  const char* saved = std::getenv("PATH");
  const std::string savedPath = saved != nullptr ? saved : "";
  for (const Case& c : cases) {
    toolkit.boxes.clear();
    if (!c.searchPath.empty()) setenv("PATH", c.searchPath.c_str(), 1);
    EXPECT_EQ(WAITEXEC(c.commandLine.c_str(), 1), c.reason) << c.commandLine;
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_EQ(toolkit.boxes.size(), 1u) << c.commandLine;
    EXPECT_EQ(toolkit.boxes[0].kind, platform::BoxKind::Error);
    EXPECT_EQ(toolkit.boxes[0].text, "Programm konnte nicht gestartet werden");
  }
  // 254 characters still start.
  EXPECT_EQ(WAITEXEC(("true" + std::string(250, ' ')).c_str(), 1), 0);
  toolkit.boxes.clear();
  EXPECT_EQ(::WAITEXEC(nullptr, 1), 2);
  EXPECT_EQ(toolkit.boxes.size(), 1u);
  ExpectNoChildLeft();
}

TEST_F(Launch, AQuitRequestDuringTheWaitIsPostedAgainOnceItIsOver) {
  ScriptedHost host;
  host.answers = {2, 1, 2, 1};
  host.quitCodes = {7, 9};
  host.install();
  const auto start = Clock::now();
  EXPECT_EQ(WAITEXEC((path("napper") + " 0.3").c_str(), 1), 0);
  EXPECT_EQ(host.posted, std::vector<std::int32_t>{9});  // once, with the last request's code
  EXPECT_GE(std::chrono::duration<double>(host.postedAt - start).count(), 0.3);
  EXPECT_GT(host.pumps, 10);  // the queue was kept serving all the while

  // DELAY takes the request like any other message: it is not posted again.
  host.answers = {2};
  host.quitCodes = {5};
  host.posted.clear();
  DELAY(50);
  EXPECT_TRUE(host.answers.empty());
  EXPECT_TRUE(host.posted.empty());
}

TEST_F(Launch, DelayServesTheQueueUntilTheTimeHasPassed) {
  ScriptedHost host;
  host.install();
  for (const std::int32_t none : {0, -5, INT32_MIN}) {
    const auto start = Clock::now();
    DELAY(none);
    EXPECT_LT(SecondsSince(start), 0.05) << none;
  }
  EXPECT_EQ(host.pumps, 0);

  host.answers.assign(20, 1);
  const auto start = Clock::now();
  DELAY(1000);
  const double took = SecondsSince(start);
  EXPECT_GE(took, 1.0);
  EXPECT_LT(took, 1.5);
  EXPECT_TRUE(host.answers.empty());
  EXPECT_GT(host.pumps, 20);
}

// A tick count that runs with the system's from a chosen value.
class ShiftedTicks final : public platform::TickSource {
 public:
  explicit ShiftedTicks(std::uint32_t first) : first_(first), start_(Clock::now()) {}
  std::uint32_t milliseconds() const noexcept override {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
    return first_ + static_cast<std::uint32_t>(ms);
  }

 private:
  std::uint32_t first_;
  Clock::time_point start_;
};

TEST_F(Launch, DelayIsUnharmedByTheTickCountWrappingRound) {
  for (const std::uint32_t first : {0xFFFFFFFFu - 150, 0x7FFFFFFFu - 150}) {
    const ShiftedTicks ticks(first);
    const platform::ScopedTickSource installed(ticks);
    const auto start = Clock::now();
    DELAY(300);
    const double took = SecondsSince(start);
    EXPECT_GE(took, 0.3) << first;
    EXPECT_LT(took, 1.0) << first;
  }
}

// A tick count that leaps a quarter of its range at each look.
class LeapingTicks final : public platform::TickSource {
 public:
  std::uint32_t milliseconds() const noexcept override { return now_ += 1u << 30; }

 private:
  mutable std::uint32_t now_ = 0;
};

// The longest wait ends too: past 2^31 milliseconds the elapsed time is not taken for negative.
TEST_F(Launch, TheLongestDelayEnds) {
  const LeapingTicks ticks;
  const platform::ScopedTickSource installed(ticks);
  const auto start = Clock::now();
  DELAY(2147483647);
  EXPECT_LT(SecondsSince(start), 1.0);
}

TEST_F(Launch, CallsFromInsideThePumpAndWindowsOfOtherThreadsGoAheadDuringAWait) {
  ScriptedHost host;
  std::atomic<bool> waiting{false};
  std::atomic<bool> shown{false};
  std::int16_t nestedResult = -1;
  bool nested = false;
  host.onPump = [&] {
    waiting = true;
    if (nested) return;
    nested = true;
    DELAY(30);
    nestedResult = WAITEXEC(path("quick").c_str(), 1);
  };
  host.install();

  // Another thread shows a box while this one waits.
  std::thread other([&] {
    while (!waiting.load()) std::this_thread::yield();
    ERRORWINDOW("Anderer Thread", "");
    shown = true;
  });
  const std::thread::id caller = std::this_thread::get_id();
  EXPECT_EQ(WAITEXEC((path("napper") + " 0.5").c_str(), 1), 0);
  const bool shownDuringTheWait = shown.load();
  waiting = true;
  other.join();

  EXPECT_EQ(nestedResult, 0);
  EXPECT_EQ(host.pumpThread, caller);
  EXPECT_TRUE(shownDuringTheWait);
  ASSERT_EQ(toolkit.boxes.size(), 1u);
  EXPECT_EQ(toolkit.boxes[0].text, "Anderer Thread");

  nested = false;
  nestedResult = -1;
  DELAY(100);
  EXPECT_EQ(nestedResult, 0);
  ExpectNoChildLeft();
}

TEST_F(Launch, WaitsSleepWhileTheQueueIsEmpty) {
  ScriptedHost host;
  host.install();
  struct Case {
    const char* name;
    std::function<void()> wait;
  };
  const Case cases[] = {
      {"WAITEXEC of a program that runs 3 s", [&] { WAITEXEC((path("napper") + " 3").c_str(), 1); }},
      {"WAITEXEC of a program whose copy runs 3 s",
       [&] {
         const Background copy({path("napper"), "3"});
         WAITEXEC((path("napper") + " 0").c_str(), 1);
       }},
      {"DELAY(3000)", [] { DELAY(3000); }},
  };
  for (const Case& c : cases) {
    const auto start = Clock::now();
    const double cpuBefore = testing::ThreadCpuSeconds();
    c.wait();
    const double cpu = testing::ThreadCpuSeconds() - cpuBefore;
    const double wall = SecondsSince(start);
    EXPECT_GE(wall, 2.9) << c.name;
    EXPECT_LT(cpu, 0.01 * wall) << c.name << ": " << cpu * 1000 << " ms of CPU in " << wall << " s";
  }
}

TEST_F(Launch, CommandLineAndSixteenBitFrame) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
    double atLeast;
  };
  const Case cases[] = {
      {{"WAITEXEC", path("napper") + " 1", "1"}, "0\n", 1.0},
      {{"10", "mervant-no-such-program", "1"}, "2\n", 0.0},
      {{"DELAY", "500"}, "\n", 0.5},
  };
  for (const Case& c : cases) {
    cli::MemorySource in;
    cli::MemorySink out, err;
    const auto start = Clock::now();
    EXPECT_EQ(cli::RunCommand(c.arguments, in, out, err), 0) << c.arguments[0];
    EXPECT_GE(SecondsSince(start), c.atLeast) << c.arguments[0];
    EXPECT_EQ(out.text, c.out) << c.arguments[0];
  }

  // WAITEXEC's zero-terminated text and show mode as a 16-bit host pushes them; the result in AX.
  struct FrameCase {
    std::string commandLine;
    std::uint16_t reason;
  };
  const FrameCase frameCases[] = {
      {"true", 0},
      {"mervant-no-such-program", 2},
      {"true" + std::string(296, ' '), 8},  // the frame passes 255 characters of it: refused, not cut
  };
  for (const FrameCase& c : frameCases) {
    testing::Host16 host;
    host.push32(host.place(c.commandLine.c_str(), c.commandLine.size() + 1));
    host.push16(1);
    MvRegisters16 registers{};
    EXPECT_EQ(mv_call16(10, host.stack(), host.stackBytes(), host.api(), &registers), 6);
    EXPECT_EQ(registers.ax, c.reason) << c.commandLine;
  }
  testing::Host16 host;
  host.push32(3);
  MvRegisters16 registers{};
  EXPECT_EQ(mv_call16(1, host.stack(), host.stackBytes(), host.api(), &registers), 4);
}

}  // namespace
}  // namespace mervant
