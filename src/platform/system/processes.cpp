// Program start on Linux: posix_spawn without a shell, the end of the started program watched
// through a pidfd, and its other copies found in /proc. Everything works in fixed buffers.
#include "platform/system/processes.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/system/codepage.hpp"
#include "platform/system/shell_words.hpp"
#include "platform/system/tick.hpp"

namespace mervant::platform {
namespace {

constexpr std::uint16_t Code(StartFailure failure) noexcept { return static_cast<std::uint16_t>(failure); }

// The reason code of a start that the system refused with `error`.
std::uint16_t ReasonFor(int error) noexcept {
  switch (error) {
    case ENOENT:
      return Code(StartFailure::FileNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return Code(StartFailure::PathNotFound);
    case EACCES:
    case EPERM:
    case ETXTBSY:
      return Code(StartFailure::AccessDenied);
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
    case EMFILE:
    case ENFILE:
      return Code(StartFailure::OutOfMemory);
    case ENOEXEC:
    case ELIBBAD:
    case EINVAL:
      return Code(StartFailure::NotAnExecutable);
    default:
      return Code(StartFailure::Other);
  }
}

// The words of a command line in UTF-8, each ended by a zero, and the argument vector over them.
class CommandWords {
 public:
  // 0, or the reason why the line names no program that can be started.
  std::uint16_t split(const char* line) noexcept {
    if (line == nullptr) return Code(StartFailure::FileNotFound);
    const std::size_t length = strnlen(line, kMaxCommandLine + 1);
    if (length > kMaxCommandLine) return Code(StartFailure::OutOfMemory);
    // An unclosed quotation or a backslash at the end names no program that could be found.
    if (SplitWords(std::string_view(line, length), *this) != WordsProblem::None) return Code(StartFailure::FileNotFound);
    argv_[count_] = nullptr;
    return count_ == 0 ? Code(StartFailure::FileNotFound) : 0;
  }

  char* const* argv() noexcept { return argv_; }
  // The words after the program's name, each ended by a zero.
  const char* arguments() const noexcept { return count_ > 1 ? argv_[1] : text_ + used_; }
  std::size_t argumentBytes() const noexcept { return static_cast<std::size_t>(text_ + used_ - arguments()); }

  // As SplitWords' sink.
  void plain(std::string_view word) noexcept {
    begin();
    for (const char c : word) append(c);
    end();
  }
  void begin() noexcept { argv_[count_] = text_ + used_; }
  void end() noexcept {
    text_[used_++] = '\0';
    ++count_;
  }
  // One byte of the Windows character set in UTF-8; the five bytes it leaves undefined as U+FFFD.
  void append(char byte) noexcept {
    const char32_t defined = WindowsCodePoint(static_cast<unsigned char>(byte));
    used_ += EncodeUtf8(defined != 0 ? defined : U'\uFFFD', text_ + used_);
  }

 private:
  // A word takes at least one character of the line and one blank after it, so a line of 254
  // characters holds at most 127 words; each character takes at most three bytes in UTF-8.
  char text_[kMaxArgumentBytes];
  char* argv_[kMaxCommandLine / 2 + 2];
  std::size_t used_ = 0;
  std::size_t count_ = 0;
};

// Whether the directory part of `path` (which holds a slash) exists.
bool DirectoryOfExists(char* path) noexcept {
  char* slash = std::strrchr(path, '/');
  if (slash == path) return true;
  *slash = '\0';
  struct stat directory {};
  const bool exists = stat(path, &directory) == 0;
  *slash = '/';
  return exists;
}

// The file the program word names, into `path` and `found`: a word with a slash as it is, else the
// first executable regular file of that name in a directory of PATH (an empty entry is the
// working directory), as a shell finds it. 0, or the reason why there is none.
std::uint16_t FindProgram(const char* word, char (&path)[PATH_MAX], struct stat& found) noexcept {
  const std::size_t length = std::strlen(word);
  if (length == 0) return Code(StartFailure::FileNotFound);
  if (std::strchr(word, '/') != nullptr) {
    if (length >= sizeof path) return Code(StartFailure::PathNotFound);
    std::memcpy(path, word, length + 1);
    if (stat(path, &found) == 0) return 0;
    const int error = errno;
    return error == ENOENT && !DirectoryOfExists(path) ? Code(StartFailure::PathNotFound) : ReasonFor(error);
  }
  const char* search = std::getenv("PATH");
  if (search == nullptr) search = "/bin:/usr/bin";
  bool denied = false;
  for (const char* entry = search;; ) {
    const char* end = strchrnul(entry, ':');
    const bool here = end == entry;
    const std::size_t directoryLength = here ? 1 : static_cast<std::size_t>(end - entry);
    if (directoryLength + 1 + length < sizeof path) {
      std::memcpy(path, here ? "." : entry, directoryLength);
      path[directoryLength] = '/';
      std::memcpy(path + directoryLength + 1, word, length + 1);
      if (stat(path, &found) == 0) {
        if (S_ISREG(found.st_mode) && faccessat(AT_FDCWD, path, X_OK, AT_EACCESS) == 0) return 0;
        denied = true;
      }
    }
    if (*end == '\0') break;
    entry = end + 1;
  }
  return Code(denied ? StartFailure::AccessDenied : StartFailure::FileNotFound);
}

// Whether the file `path` begins with "#!", a script that the system runs by its interpreter.
bool IsScript(const char* path) noexcept {
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  char start[2] = {};
  const bool script = read(fd, start, sizeof start) == 2 && start[0] == '#' && start[1] == '!';
  close(fd);
  return script;
}

// Sorts out what a process runs from the arguments after its program's name (`size` bytes, each
// ended by a zero, the last perhaps by the one just behind them); a relative name is read from
// `directory`.
void Classify(const char* arguments, std::size_t size, int directory, ProgramIdentity& identity) noexcept {
  bool option = false;
  for (std::size_t at = 0; at < size;) {
    const char* argument = arguments + at;
    if (argument[0] != '-') {
      struct stat info {};
      if (argument[0] != '\0' && fstatat(directory, argument, &info, 0) == 0 && S_ISREG(info.st_mode)) {
        identity.kind = ProgramIdentity::Kind::Script;
        identity.script = {info.st_dev, info.st_ino};
        return;
      }
      break;
    }
    option = true;
    at += strnlen(argument, size - at) + 1;
  }
  if (!option) {
    identity.kind = ProgramIdentity::Kind::Executable;
    return;
  }
  identity.kind = ProgramIdentity::Kind::Command;
  identity.argumentsCut = size > sizeof identity.arguments;
  identity.argumentBytes = identity.argumentsCut ? 0 : size;
  std::memcpy(identity.arguments, arguments, identity.argumentBytes);
}

// What a start of the program file `path` with these words runs.
ProgramIdentity IdentifyStart(const char* path, const struct stat& found, CommandWords& words) noexcept {
  ProgramIdentity identity;
  if (S_ISREG(found.st_mode) && IsScript(path)) {
    identity.kind = ProgramIdentity::Kind::Script;
    identity.script = {found.st_dev, found.st_ino};
    identity.anyInterpreter = true;
    return identity;
  }
  identity.executable = {found.st_dev, found.st_ino};
  Classify(words.arguments(), words.argumentBytes(), AT_FDCWD, identity);
  return identity;
}

// Close every descriptor but standard input, output and error in the child. Built once and kept:
// it is the same for every start, and its one small block is all that it allocates.
const posix_spawn_file_actions_t* StandardDescriptorsOnly() noexcept {
  struct Actions {
    posix_spawn_file_actions_t actions;
    bool ready;
    Actions() noexcept
        : ready(posix_spawn_file_actions_init(&actions) == 0 &&
                posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0) {}
  };
  static const Actions once;
  return once.ready ? &once.actions : nullptr;
}

// Reads the start of a file of /proc into `buffer`; the number of bytes, or -1.
ssize_t ReadProcFile(int directory, const char* name, char* buffer, std::size_t size) noexcept {
  const int fd = openat(directory, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t n = read(fd, buffer, size);
  close(fd);
  return n;
}

// The parent of a process, from the field after the command name in /proc/PID/stat; 0 if unknown.
pid_t ParentOf(int proc, pid_t pid) noexcept {
  char name[32];
  std::snprintf(name, sizeof name, "%d/stat", static_cast<int>(pid));
  char line[512];
  const ssize_t n = ReadProcFile(proc, name, line, sizeof line - 1);
  if (n <= 0) return 0;
  line[n] = '\0';
  const char* nameEnd = std::strrchr(line, ')');  // the command name may hold ')' itself
  int parent = 0;
  return nameEnd != nullptr && std::sscanf(nameEnd + 1, " %*c %d", &parent) == 1 ? parent : 0;
}

// Whether `pid` is the calling process or one of its ancestors: they wait for the started program
// and cannot end before it, so they never count as its copies.
bool IsCallerOrAncestor(int proc, pid_t pid) noexcept {
  if (pid == getpid()) return true;
  pid_t ancestor = getppid();
  for (int depth = 0; ancestor > 1 && depth < 256; ++depth, ancestor = ParentOf(proc, ancestor)) {
    if (ancestor == pid) return true;
  }
  return false;
}

bool OwnedBy(int proc, const char* pid, uid_t user) noexcept {
  struct stat info {};
  return fstatat(proc, pid, &info, 0) == 0 && info.st_uid == user;
}

// The program the process whose /proc entry is `pid` runs: its executable, its arguments as its
// cmdline holds them, a relative name read from its working directory. A process whose arguments
// are longer than this look reads is left alone: it is taken for no copy.
bool IdentifyEntry(int proc, const char* pid, ProgramIdentity& identity) noexcept {
  char name[48];
  std::snprintf(name, sizeof name, "%s/exe", pid);
  struct stat executable {};
  if (fstatat(proc, name, &executable, 0) != 0) return false;
  std::snprintf(name, sizeof name, "%s/cmdline", pid);
  char line[4096 + 1];
  const ssize_t n = ReadProcFile(proc, name, line, sizeof line - 1);
  if (n <= 0 || static_cast<std::size_t>(n) == sizeof line - 1) return false;
  const auto size = static_cast<std::size_t>(n);
  line[size] = '\0';  // a process may have written over its arguments without their last zero
  const std::size_t arguments = std::min(strnlen(line, size) + 1, size);  // past the program name
  std::snprintf(name, sizeof name, "%s/cwd", pid);
  const int directory = openat(proc, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return false;
  identity = ProgramIdentity{};
  identity.executable = {executable.st_dev, executable.st_ino};
  Classify(line + arguments, size - arguments, directory, identity);
  close(directory);
  return true;
}

// A copy is a process of the same (effective) user, as /proc shows it, that runs the same program;
// the caller and its ancestors never count.
bool RunsAsCopy(int proc, const char* pid, const ProgramIdentity& program) noexcept {
  ProgramIdentity candidate;
  return OwnedBy(proc, pid, geteuid()) && IdentifyEntry(proc, pid, candidate) && IsSameProgram(program, candidate) &&
         !IsCallerOrAncestor(proc, static_cast<pid_t>(std::atoi(pid)));
}

bool IsProcessId(const char* name) noexcept {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

int OpenPidfd(pid_t pid) noexcept {
  // Through syscall: the C library's header for it lacks C linkage in some versions.
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Where no copy can be watched through a pidfd, /proc is looked through at every fifth step, about
// ten times a second.
constexpr int kStepsBetweenLooks = 5;

// look(proc, name) on the /proc entry of one process; false without /proc.
template <class Look>
bool LookAtProcess(pid_t pid, Look look) noexcept {
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return false;
  char name[16];
  std::snprintf(name, sizeof name, "%d", static_cast<int>(pid));
  const bool seen = look(proc, name);
  close(proc);
  return seen;
}

}  // namespace

bool IsSameProgram(const ProgramIdentity& started, const ProgramIdentity& candidate) noexcept {
  if (started.kind != candidate.kind) return false;
  switch (started.kind) {
    case ProgramIdentity::Kind::Script:
      return started.script == candidate.script && (started.anyInterpreter || started.executable == candidate.executable);
    case ProgramIdentity::Kind::Command:
      return started.executable == candidate.executable && !started.argumentsCut && !candidate.argumentsCut &&
             started.argumentBytes == candidate.argumentBytes &&
             std::memcmp(started.arguments, candidate.arguments, started.argumentBytes) == 0;
    case ProgramIdentity::Kind::Executable:
      return started.executable == candidate.executable;
  }
  return false;
}

bool IdentifyProcess(pid_t pid, ProgramIdentity& identity) noexcept {
  return LookAtProcess(pid, [&](int proc, const char* name) { return IdentifyEntry(proc, name, identity); });
}

pid_t FindCopyOfProgram(const ProgramIdentity& program) noexcept {
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return 0;  // without /proc, only the started program itself is waited for
  alignas(dirent64) char entries[4096];
  pid_t found = 0;
  for (ssize_t n = 0; found == 0 && (n = getdents64(proc, entries, sizeof entries)) > 0;) {
    for (ssize_t at = 0; found == 0 && at < n;) {
      unsigned short recordLength = 0;
      std::memcpy(&recordLength, entries + at + offsetof(dirent64, d_reclen), sizeof recordLength);
      const char* pid = entries + at + offsetof(dirent64, d_name);
      at += recordLength;
      if (IsProcessId(pid) && RunsAsCopy(proc, pid, program)) found = static_cast<pid_t>(std::atoi(pid));
    }
  }
  close(proc);
  return found;
}

bool IsCopyOfProgram(pid_t pid, const ProgramIdentity& program) noexcept {
  return LookAtProcess(pid, [&](int proc, const char* name) { return RunsAsCopy(proc, name, program); });
}

StartedProgram::~StartedProgram() {
  // Left early (a failure in the host's pump): reap the program if it has ended, else let it run.
  if (child_ > 0) childEnded();
  stopWatching();
}

std::uint16_t StartedProgram::start(const char* commandLine) noexcept {
  CommandWords words;
  if (const std::uint16_t reason = words.split(commandLine)) return reason;
  char path[PATH_MAX];
  struct stat found {};
  if (const std::uint16_t reason = FindProgram(words.argv()[0], path, found)) return reason;
  const posix_spawn_file_actions_t* actions = StandardDescriptorsOnly();
  posix_spawnattr_t attributes;
  if (actions == nullptr || posix_spawnattr_init(&attributes) != 0) return Code(StartFailure::OutOfMemory);
  // A fresh program's signals: none blocked, none ignored, whatever the caller's threads set.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  const ProgramIdentity program = IdentifyStart(path, found, words);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, path, actions, &attributes, words.argv(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return ReasonFor(error);
  program_ = program;
  child_ = pid;
  watch_ = OpenPidfd(pid);  // none on an old kernel: then waitpid is asked at every step
  return 0;
}

void StartedProgram::stopWatching() noexcept {
  if (watch_ >= 0) close(watch_);
  watch_ = -1;
}

bool StartedProgram::childEnded() noexcept {
  int status = 0;
  pid_t reaped;
  do {
    reaped = waitpid(child_, &status, WNOHANG);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == 0) return false;
  // Reaped now, or already by someone else (ECHILD: the caller ignores SIGCHLD, or reaps all).
  child_ = -1;
  stopWatching();
  return true;
}

// The started program is watched through its pidfd and reaped when it ends; then each copy found
// in /proc is watched through a pidfd of its own until it ends, and /proc looked through again.
bool StartedProgram::stillRunning(int stepMilliseconds) noexcept {
  if (watch_ >= 0) {
    pollfd watch{watch_, POLLIN, 0};
    if (poll(&watch, 1, stepMilliseconds) == 0) return true;
    if (child_ > 0) {
      if (!childEnded()) return true;
    } else {
      stopWatching();
    }
  } else if (child_ > 0) {
    if (!childEnded()) {
      SleepMilliseconds(stepMilliseconds);
      return true;
    }
  } else if (++stepsSinceLook_ < kStepsBetweenLooks) {
    SleepMilliseconds(stepMilliseconds);
    return true;
  }
  stepsSinceLook_ = 0;
  const pid_t copy = FindCopyOfProgram(program_);
  if (copy == 0) return false;
  watch_ = OpenPidfd(copy);
  // The copy may have ended and its process id gone to another process before the pidfd held it.
  if (watch_ >= 0 && !IsCopyOfProgram(copy, program_)) {
    stopWatching();
    stepsSinceLook_ = kStepsBetweenLooks;  // look again at once
  }
  return true;
}

}  // namespace mervant::platform
