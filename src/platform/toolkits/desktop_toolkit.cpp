#include "platform/toolkits/desktop_toolkit.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/system/codepage.hpp"
#include "platform/system/host_wait.hpp"

extern char** environ;

// Where the installed helper lies, seen from the installed library and from the installed command
// (which carries the library's code itself); the build gives the paths of its layout.
#ifndef MERVANT_HELPER_FROM_LIBDIR
#define MERVANT_HELPER_FROM_LIBDIR "../libexec/mervant"
#endif
#ifndef MERVANT_HELPER_FROM_BINDIR
#define MERVANT_HELPER_FROM_BINDIR "../libexec/mervant"
#endif

namespace mervant::platform {
namespace {

using desktop::Message;
using desktop::MessageType;

// A display that accepts the connection but never answers holds the helper in XOpenDisplay
// forever; a working one answers in well under a second.
constexpr int kStartUpMilliseconds = 3000;
// How long a helper whose socket closed may take to end before it is killed.
constexpr auto kEndingTime = std::chrono::milliseconds(500);

// True once the helper has ended and is reaped, waiting up to `milliseconds` (-1: as long as it
// takes); through its pidfd when it has one. ECHILD counts as reaped: the host reaps its children
// itself (SIGCHLD ignored, or a reaper of its own).
bool HelperEnded(pid_t pid, int pidfd, int milliseconds) {
  if (pidfd >= 0) {
    pollfd watched{pidfd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&watched, 1, milliseconds)) < 0 && errno == EINTR) {
    }
    if (ready == 0) return false;
    siginfo_t info{};
    while (::waitid(P_PIDFD, static_cast<id_t>(pidfd), &info, WEXITED | WNOHANG) < 0 && errno == EINTR) {
    }
    return true;
  }
  if (milliseconds < 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void KillHelper(pid_t pid, int pidfd) {
  if (pidfd >= 0) {
    ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
  } else {
    ::kill(pid, SIGKILL);
  }
}

// Reaps the helper once it has ended, killing it if it takes too long (or at once). Only this
// child is waited for, by its pidfd where the kernel gives one, so that a pid a host's own reaper
// took and the system gave to another process is never signalled or waited for.
void Reap(pid_t pid, int pidfd, bool killAtOnce) {
  if (killAtOnce) KillHelper(pid, pidfd);
  if (!HelperEnded(pid, pidfd, static_cast<int>(kEndingTime.count()))) {
    KillHelper(pid, pidfd);
    HelperEnded(pid, pidfd, -1);
  }
  if (pidfd >= 0) ::close(pidfd);
}

// A helper of another version: said once a process, however often it is met.
void ReportOtherVersion(const std::string& path, std::int32_t version) {
  static std::atomic<bool> reported{false};
  if (reported.exchange(true)) return;
  std::fprintf(stderr, "mervant: the desktop helper %s speaks protocol version %d, this library version %d; the windows are shown without it\n",
               path.c_str(), static_cast<int>(version), static_cast<int>(desktop::kProtocolVersion));
  std::fflush(stderr);
}

std::string ModuleDirectory() {
  Dl_info info{};
  link_map* map = nullptr;
  if (::dladdr1(reinterpret_cast<void*>(&FindDesktopHelper), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
    return {};
  }
  std::string module;
  if (map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0') {
    module = map->l_name;
  } else {
    // Linked into the program itself: dladdr would name argv[0], which need not be a path.
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    module.assign(path, static_cast<std::size_t>(length));
  }
  if (char* real = ::realpath(module.c_str(), nullptr)) {
    module = real;
    std::free(real);
  }
  const std::size_t slash = module.rfind('/');
  return slash == std::string::npos ? std::string(".") : module.substr(0, slash);
}

}  // namespace

std::string FindDesktopHelper() {
  const std::string directory = ModuleDirectory();
  if (directory.empty()) return {};
  for (const std::string& candidate : {directory + "/mervant-desktop", directory + "/" MERVANT_HELPER_FROM_LIBDIR "/mervant-desktop",
                                       directory + "/" MERVANT_HELPER_FROM_BINDIR "/mervant-desktop"}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

DesktopToolkit::DesktopToolkit(std::string helperPath) : helperPath_(std::move(helperPath)) {}

DesktopToolkit::~DesktopToolkit() { shutDown(); }

bool DesktopToolkit::start() {
  if (owner_ != ::getpid()) {
    // A forked child holds a copy of its parent's socket; that helper is the parent's.
    if (socket_ >= 0) ::close(socket_);
    if (pidfd_ >= 0) ::close(pidfd_);
    socket_ = -1;
    pidfd_ = -1;
    pid_ = -1;
    owner_ = ::getpid();
    received_.clear();
    answers_.clear();
  }
  if (helperRunning()) return true;
  if (refused_ || std::chrono::steady_clock::now() < retryAt_) return false;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  const std::string path = helperPath_.empty() ? FindDesktopHelper() : helperPath_;
  if (path.empty()) return false;

  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  // The helper's end above the descriptors it gets, so that putting it in place clobbers none.
  const int helperEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
  ::close(ends[1]);
  if (helperEnd < 0) {
    ::close(ends[0]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  // Nothing of the host but the socket: standard streams from /dev/null, every other descriptor
  // closed; signals as a new program has them; a session of its own, so that the signals of the
  // host's terminal (Ctrl-C or Ctrl-Z to its process group) never reach it and only the host
  // decides what they do.
  ::posix_spawn_file_actions_adddup2(&actions, helperEnd, desktop::kHelperSocket);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, desktop::kHelperSocket + 1);
  sigset_t signals;
  sigemptyset(&signals);
  ::posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  ::posix_spawnattr_setsigdefault(&attributes, &signals);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  ::close(helperEnd);
  if (spawned != 0) {
    ::close(ends[0]);
    return false;
  }

  // The helper's first word: the display opened or not, within the start-up time.
  socket_ = ends[0];
  pid_ = pid;
  // Called as system calls: this C library's header declares them without C linkage. -1 on a
  // kernel without pidfds: then the helper is known by its pid.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  received_.clear();
  answers_.clear();
  ++connection_;
  Message hello;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartUpMilliseconds);
  bool ready = false, silent = true;
  for (;;) {
    if (desktop::TakeMessage(received_, hello) == desktop::Decoded::Taken) {
      silent = false;
      ready = hello.type == MessageType::Ready;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watched{socket_, POLLIN, 0};
    const int got = ::poll(&watched, 1, static_cast<int>(left.count()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (!readInto()) {
      silent = false;  // ended without a word: the next window tries again
      break;
    }
  }
  // A helper from before the protocol had a version names none.
  if (ready && hello.number(2, 1) != desktop::kProtocolVersion) {
    ReportOtherVersion(path, hello.number(2, 1));
    refused_ = true;
    ready = false;
  }
  if (!ready) {
    if (silent) retryAt_ = std::chrono::steady_clock::now() + kSilentDisplayPause;
    stop(true);
    return false;
  }
  heardAt_ = std::chrono::steady_clock::now();
  pingedAt_.reset();
  return true;
}

void DesktopToolkit::stop(bool killAtOnce) {
  if (socket_ < 0) return;
  ::close(socket_);  // the helper ends when its socket closes
  socket_ = -1;
  const pid_t pid = pid_;
  const int pidfd = pidfd_;
  pid_ = -1;
  pidfd_ = -1;
  received_.clear();
  answers_.clear();
  pingedAt_.reset();
  if (owner_ == ::getpid() && pid > 0) {
    Reap(pid, pidfd, killAtOnce);
  } else if (pidfd >= 0) {
    ::close(pidfd);
  }
}

bool DesktopToolkit::readInto() {
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::recv(socket_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got > 0) {
      received_.append(chunk, static_cast<std::size_t>(got));
      WipeMemory(chunk, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

bool DesktopToolkit::takeAnswer(std::uint32_t id, Message& answer) {
  for (auto it = answers_.begin(); it != answers_.end(); ++it) {
    if (it->id == id) {
      answer = std::move(*it);
      answers_.erase(it);
      return true;
    }
  }
  return false;
}

bool DesktopToolkit::takeFrames() {
  for (Message arrived;;) {
    const desktop::Decoded decoded = desktop::TakeMessage(received_, arrived);
    if (decoded == desktop::Decoded::Incomplete) return true;
    if (decoded == desktop::Decoded::Malformed) return false;
    // Any word is a sign of life; an Alive says nothing more.
    heardAt_ = std::chrono::steady_clock::now();
    pingedAt_.reset();
    if (arrived.type != MessageType::Alive) answers_.push_back(std::move(arrived));
  }
}

DesktopToolkit::Asked DesktopToolkit::ask(Message request, bool serveHost, Message& answer) {
  // A helper that ended since the last window is only found out when writing to it; then the
  // request goes to a new one.
  bool sent = false;
  for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
    if (!start()) return Asked::NotStarted;
    request.id = nextId_++;
    sent = desktop::SendAll(socket_, desktop::Encode(request));
    if (!sent) stop();
  }
  if (!sent) return Asked::NotStarted;
  const std::uint64_t connection = connection_;
  if (!pingedAt_) heardAt_ = std::chrono::steady_clock::now();
  HostServingWait wait(serveHost);
  for (;;) {
    if (takeAnswer(request.id, answer)) return Asked::Answered;
    // A window procedure of the host, run from inside the wait, met the helper's end (or
    // started a new one): this request's window is gone.
    if (connection != connection_ || socket_ < 0) return Asked::Lost;
    // A silent helper is asked whether it is still there, and one that does not say so in time
    // is lost: a frozen X server holds it in Xlib, and it would hold this call for as long.
    const auto now = std::chrono::steady_clock::now();
    if (!pingedAt_ && now - heardAt_ >= kQuietBeforePing) {
      if (!desktop::SendAll(socket_, desktop::Encode({MessageType::Ping, nextId_++, {}, {}}))) {
        stop();
        return Asked::Lost;
      }
      pingedAt_ = now;
    }
    if (pingedAt_ && now - *pingedAt_ >= kPingAnswerTime) {
      stop(true);
      return Asked::Lost;
    }
    const auto next = pingedAt_ ? *pingedAt_ + kPingAnswerTime : heardAt_ + kQuietBeforePing;
    const auto longest = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
    if (!wait.turn(socket_, static_cast<std::int32_t>(std::max<long long>(longest, 0)))) continue;
    if (connection != connection_ || socket_ < 0) return Asked::Lost;
    if (!readInto() || !takeFrames()) {
      stop();
      return Asked::Lost;
    }
  }
}

BoxAnswer DesktopToolkit::messageBox(BoxKind kind, std::string_view text) {
  const std::lock_guard guard(lock_);
  Message answer;
  const Asked asked = ask({MessageType::ShowBox, 0, {static_cast<std::int32_t>(kind)}, {desktop::ToBytes(WindowsToUtf8(BoxLines(text)))}},
                          kind != BoxKind::ApplicationError, answer);
  if (asked == Asked::NotStarted) return ToolkitWithoutDisplay().messageBox(kind, text);
  const std::int32_t closedWith = answer.number(0, -1);
  if (asked == Asked::Lost || answer.type != MessageType::BoxClosed || closedWith < 0 ||
      closedWith > static_cast<std::int32_t>(BoxAnswer::Cancel)) {
    return BoxAnswer::Cancel;
  }
  return static_cast<BoxAnswer>(closedWith);
}

std::uint16_t DesktopToolkit::scrollLockState() {
  const std::lock_guard guard(lock_);
  Message answer;
  const Asked asked = ask({MessageType::QueryScrollLock, 0, {}, {}}, false, answer);
  if (asked == Asked::NotStarted) return ToolkitWithoutDisplay().scrollLockState();
  if (asked == Asked::Lost || answer.type != MessageType::KeyState) return 0;
  return static_cast<std::uint16_t>(answer.number(0));
}

std::optional<std::string> DesktopToolkit::chooseFile(const ChooserRequest& request) {
  const std::lock_guard guard(lock_);
  Message answer;
  const Asked asked = ask(desktop::ChooserMessage(request), true, answer);
  if (asked == Asked::NotStarted) return ToolkitWithoutDisplay().chooseFile(request);
  if (asked == Asked::Lost || answer.type != MessageType::FileChosen || answer.number(0) != 1) return std::nullopt;
  return std::string(answer.text(0));
}

bool DesktopToolkit::available() {
  const std::lock_guard guard(lock_);
  return start();
}

void DesktopToolkit::retry() {
  const std::lock_guard guard(lock_);
  refused_ = false;
  retryAt_ = {};
}

void DesktopToolkit::shutDown() {
  const std::lock_guard guard(lock_);
  if (owner_ == ::getpid()) {
    stop();
  } else if (socket_ >= 0) {
    ::close(socket_);  // a forked child's copies: the parent's helper lives on
    socket_ = -1;
    if (pidfd_ >= 0) ::close(pidfd_);
    pidfd_ = -1;
  }
}

pid_t DesktopToolkit::helperPid() const { return pid_.load(); }

}  // namespace mervant::platform
