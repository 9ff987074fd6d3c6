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
  char text_[kMaxCommandLine * 3 + kMaxCommandLine / 2 + 2];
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

// The identity of the found file, and whether it is a script for an interpreter.
ProgramFile Identify(const char* path, const struct stat& found) noexcept {
  ProgramFile file{found.st_dev, found.st_ino, false};
  if (!S_ISREG(found.st_mode)) return file;
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return file;
  char start[2] = {};
  file.script = read(fd, start, sizeof start) == 2 && start[0] == '#' && start[1] == '!';
  close(fd);
  return file;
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

bool SameFile(const struct stat& info, const ProgramFile& file) noexcept {
  return info.st_dev == file.device && info.st_ino == file.inode;
}

// Whether the process whose /proc entry is `pid` runs the script: its first argument after the
// program name that is not an option (no leading '-') names the script file. That is where the
// system puts the script for its interpreter, after the interpreter's own option from the "#!"
// line; a name relative to the process's working directory is read there.
bool RunsScript(int proc, const char* pid, const ProgramFile& file) noexcept {
  char name[48];
  std::snprintf(name, sizeof name, "%s/cmdline", pid);
  char arguments[4096];
  const ssize_t n = ReadProcFile(proc, name, arguments, sizeof arguments);
  if (n <= 0) return false;
  const auto size = static_cast<std::size_t>(n);
  std::size_t at = strnlen(arguments, size) + 1;  // past the program name
  while (at < size) {
    const char* argument = arguments + at;
    const std::size_t length = strnlen(argument, size - at);
    if (length == size - at) return false;  // cut off: longer than this look reads
    if (argument[0] != '-') {
      struct stat info {};
      if (argument[0] == '/') return stat(argument, &info) == 0 && SameFile(info, file);
      std::snprintf(name, sizeof name, "%s/cwd", pid);
      const int directory = openat(proc, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (directory < 0) return false;
      const bool same = fstatat(directory, argument, &info, 0) == 0 && SameFile(info, file);
      close(directory);
      return same;
    }
    at += length + 1;
  }
  return false;
}

// Whether the process whose /proc entry is `pid` runs the program file itself.
bool RunsExecutable(int proc, const char* pid, const ProgramFile& file) noexcept {
  char name[48];
  std::snprintf(name, sizeof name, "%s/exe", pid);
  struct stat info {};
  return fstatat(proc, name, &info, 0) == 0 && SameFile(info, file);
}

bool OwnedBy(int proc, const char* pid, uid_t user) noexcept {
  struct stat info {};
  return fstatat(proc, pid, &info, 0) == 0 && info.st_uid == user;
}

// A copy is a process of the same (effective) user, as /proc shows it, that runs the same file
// (same device and inode): for an executable, the file its /proc/PID/exe leads to; for a script,
// the file named by its first non-option argument, so that an interpreter running something else
// is never a copy. The caller and its ancestors never count.
bool RunsAsCopy(int proc, const char* pid, const ProgramFile& file) noexcept {
  return (file.script ? RunsScript(proc, pid, file) : RunsExecutable(proc, pid, file)) && OwnedBy(proc, pid, geteuid()) &&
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

}  // namespace

pid_t FindCopyOfProgram(const ProgramFile& file) noexcept {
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
      if (IsProcessId(pid) && RunsAsCopy(proc, pid, file)) found = static_cast<pid_t>(std::atoi(pid));
    }
  }
  close(proc);
  return found;
}

bool IsCopyOfProgram(pid_t pid, const ProgramFile& file) noexcept {
  const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return false;
  char name[16];
  std::snprintf(name, sizeof name, "%d", static_cast<int>(pid));
  const bool copy = RunsAsCopy(proc, name, file);
  close(proc);
  return copy;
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
  const ProgramFile file = Identify(path, found);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, path, actions, &attributes, words.argv(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return ReasonFor(error);
  file_ = file;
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
  const pid_t copy = FindCopyOfProgram(file_);
  if (copy == 0) return false;
  watch_ = OpenPidfd(copy);
  // The copy may have ended and its process id gone to another process before the pidfd held it.
  if (watch_ >= 0 && !IsCopyOfProgram(copy, file_)) {
    stopWatching();
    stepsSinceLook_ = kStepsBetweenLooks;  // look again at once
  }
  return true;
}

}  // namespace mervant::platform
