// Program start and the count of running copies: a program started from a command line in the
// Windows character set, and the wait until no copy of it is left.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>

namespace mervant::platform {

// Why a start failed, numbered as the original's platform numbered its reasons. A start never
// fails with 0, so every failure reads as a value from 1 to 31.
enum class StartFailure : std::uint16_t {
  FileNotFound = 2,     // no such program (also an empty or malformed command line)
  PathNotFound = 3,     // a directory on the way is missing or is not a directory
  AccessDenied = 5,     // not executable for this user, or a directory
  OutOfMemory = 8,      // no memory or no process slot; a command line over 254 characters
  NotAnExecutable = 11, // a file the system cannot run
  Other = 31,           // any other reason the system gives
};

// The longest command line that is started. A longer one is refused, never cut, as a cut line
// may start another program; the 16-bit frame copies 255 characters of a longer text, so that
// is refused too.
inline constexpr int kMaxCommandLine = 254;

// The arguments after a program's name, each ended by a zero, as /proc/PID/cmdline holds them:
// room for the longest command line that is started (each character at most three bytes in UTF-8,
// each word one zero more).
inline constexpr std::size_t kMaxArgumentBytes = kMaxCommandLine * 3 + kMaxCommandLine / 2 + 2;

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The program a process runs, which decides what counts as a copy of it. Its arguments after the
// program's name are looked at up to the first that is not an option (does not begin with '-'):
// - when that names a regular file, the process runs that file, a script ("sh job.sh",
//   "python3 tool.py"; a script started by its own name is run by its interpreter so, too);
// - else, when an option came before, the process runs what its command line gives it
//   ("sh -c ...", "python3 -c ...", "python3 -m ..."): that command line is its program;
// - else it runs its executable file itself ("sleep 5", "xterm").
struct ProgramIdentity {
  enum class Kind : std::uint8_t { Executable, Script, Command };
  Kind kind = Kind::Executable;
  FileIdentity executable;     // the file the system runs: the interpreter of a script
  FileIdentity script;         // Kind::Script: the script file
  bool anyInterpreter = false; // a script started by its own name: run by whatever its "#!" line names
  // Kind::Command: the arguments after the program's name; a longer list than fits is no copy of
  // anything that is started.
  std::size_t argumentBytes = 0;
  bool argumentsCut = false;
  char arguments[kMaxArgumentBytes] = {};
};

// Whether `candidate` runs the same program as `started`: the same script file (through the same
// interpreter, unless the script was started by its own name), the same command line of the same
// executable, or the same executable run as itself. An interpreter running something else is
// never a copy.
bool IsSameProgram(const ProgramIdentity& started, const ProgramIdentity& candidate) noexcept;

// The program the process `pid` runs, from its /proc entry; false when that cannot be read.
bool IdentifyProcess(pid_t pid, ProgramIdentity& identity) noexcept;

// A process of this user, other than the caller and its ancestors, that runs the same program as
// `program`: its process id, or 0 when there is none.
pid_t FindCopyOfProgram(const ProgramIdentity& program) noexcept;
// Whether the process `pid` is such a copy.
bool IsCopyOfProgram(pid_t pid, const ProgramIdentity& program) noexcept;

// A program started from a command line, watched until no copy of it is left. One object a
// start; it works in fixed buffers.
class StartedProgram {
 public:
  StartedProgram() noexcept = default;
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // Starts the program the command line names (a zero byte ends it; NULL is the empty line).
  // The line is split into words as a POSIX shell splits them (blanks and tabs between words;
  // '...' kept as it is; inside "..." a backslash keeps a following $ ` " or \ and is kept before
  // anything else; outside quotes a backslash keeps the next character), with no shell, no
  // expansion and no redirection; the words go to the program in UTF-8. A first word without a
  // slash is looked up on PATH. The program inherits standard input, output and error and no
  // other descriptor, with every signal at its default and none blocked. Returns 0 once it runs,
  // or the reason why it could not be started.
  std::uint16_t start(const char* commandLine) noexcept;

  // Sleeps at most `stepMilliseconds` while the program runs; false once neither the started
  // program nor another copy of it (FindCopyOfProgram) is running. The started program is
  // reaped as soon as it ends.
  bool stillRunning(int stepMilliseconds) noexcept;

 private:
  bool childEnded() noexcept;
  void stopWatching() noexcept;

  ProgramIdentity program_;
  pid_t child_ = -1;  // until reaped
  int watch_ = -1;    // a pidfd of the started program, then of the copy waited for
  int stepsSinceLook_ = 0;
};

}  // namespace mervant::platform
