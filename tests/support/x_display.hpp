// Tests of the real windows: an X server of their own (Xvfb), programs run with it, and the X
// tools that find, answer and read back a window.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace mervant::testing {

struct ProgramResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// Runs `argv` to its end with `extraEnvironment` ("NAME=value") on top of ours and nothing on its
// standard input; `started` hears its process id.
inline ProgramResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment = {},
                                const std::function<void(pid_t)>& started = {}) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& extra : extraEnvironment) {
      const std::string name = extra.substr(0, extra.find('='));
      replaced |= entry.compare(0, name.size() + 1, name + "=") == 0;
    }
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  ::posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ProgramResult result;
  if (spawned != 0) {
    ::close(in[1]), ::close(out[0]), ::close(err[0]);
    result.status = 127;
    return result;
  }
  ::close(in[1]);
  if (started) started(pid);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0 && ::poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(got));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// An X server for the tests: the one `./test` started (MERVANT_TEST_DISPLAY), or an Xvfb of
// our own on a free display number, ended with the object.
class TestXServer {
 public:
  // `own`: always a server of our own (a test that ends it); `displayNumber`: on that display number
  // (a server started again where an ended one was), else on a free one; started with `extra`
  // arguments (another density: "-dpi", "192").
  explicit TestXServer(bool own = false, int displayNumber = -1, const std::vector<std::string>& extra = {}) {
    const char* given = std::getenv("MERVANT_TEST_DISPLAY");
    if (!own && given != nullptr && *given != '\0') {
      display_ = given;
      return;
    }
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    // -noreset: the server keeps its state (the Scroll Lock indicator) when its last client goes.
    const std::string asked = ":" + std::to_string(displayNumber);
    std::vector<const char*> argv = {"Xvfb", "-nolisten", "tcp", "-noreset", "-displayfd", "3", "-screen", "0", "1280x1024x24"};
    if (displayNumber >= 0) argv.insert(argv.begin() + 1, asked.c_str());
    for (const std::string& argument : extra) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      // The server goes with the test program, however that ends; it holds none of its pipes.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const int devNull = ::open("/dev/null", O_RDWR);
      ::dup2(devNull, 0), ::dup2(devNull, 1), ::dup2(devNull, 2);
      ::dup2(ready[1], 3);
      ::execvp(argv[0], const_cast<char**>(argv.data()));
      std::_Exit(127);
    }
    ::close(ready[1]);
    if (pid_ < 0) {
      ::close(ready[0]);
      return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd watched{ready[0], POLLIN, 0};
    char c;
    while (::poll(&watched, 1, 10000) > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~TestXServer() { end(); }
  TestXServer(const TestXServer&) = delete;
  TestXServer& operator=(const TestXServer&) = delete;

  // Empty when no X server could be had.
  const std::string& display() const { return display_; }
  // The server's process (-1 for the one `./test` started), for a test that freezes it.
  pid_t pid() const { return pid_; }
  // Ends a server of our own at once, as a crashing server would go.
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The X tools, on one display.
class XTools {
 public:
  explicit XTools(std::string display) : display_(std::move(display)) {}

  ProgramResult run(std::vector<std::string> argv) const { return RunProgram(argv, {"DISPLAY=" + display_}); }

  // The first shown window whose name matches `pattern` (xdotool's regular expression), looked for
  // every 20 ms until `timeout`; empty when none came. A window that exists but is not mapped yet
  // does not count: giving it the focus fails, and `windowfocus --sync` would then wait forever.
  std::string waitForWindow(const std::string& pattern, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      const ProgramResult found = run({"xdotool", "search", "--onlyvisible", "--name", pattern});
      if (found.status == 0 && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
  }

  // True when no shown window matches `pattern` any more within `timeout`.
  bool waitForNoWindow(const std::string& pattern, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      if (run({"xdotool", "search", "--onlyvisible", "--name", pattern}).out.empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
  }

  // Keys go to the window under focus: without a window manager nobody gives it the focus. A
  // window that goes away meanwhile never takes the focus, and `--sync` would wait for it for
  // ever: the press gives up after five seconds.
  void press(const std::string& window, const std::string& key) const {
    run({"timeout", "5", "xdotool", "windowfocus", "--sync", window, "key", key});
  }
  // Types `text` into the window, a key every `delayMs` milliseconds, under the same guard.
  void type(const std::string& window, const std::string& text, int delayMs) const {
    run({"timeout", "5", "xdotool", "windowfocus", "--sync", window, "type", "--delay", std::to_string(delayMs), text});
  }

  // A window's property as xprop prints it ("_NET_WM_NAME(UTF8_STRING) = \"Fehler\"").
  std::string property(const std::string& window, const std::string& name) const {
    return run({"xprop", "-id", window, name}).out;
  }

  struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
  };
  Geometry geometry(const std::string& window) const {
    const std::string info = run({"xwininfo", "-id", window}).out;
    auto field = [&](const std::string& name) {
      const std::size_t at = info.find(name);
      return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:")};
  }

  const std::string& display() const { return display_; }

 private:
  std::string display_;
};

}  // namespace mervant::testing
