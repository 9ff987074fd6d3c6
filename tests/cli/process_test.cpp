// The mervant command as a program: its standard descriptors closed, full, a directory or a
// closed pipe, and its memory on a line far too long.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kClosed = -1;
constexpr int kCaptured = -2;

// A file in memory holding `text`, read from its start; closed on exec.
int MemoryFile(const std::string& text = "") {
  const int file = memfd_create("mervant-test", MFD_CLOEXEC);
  EXPECT_GE(file, 0);
  EXPECT_EQ(write(file, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  lseek(file, 0, SEEK_SET);
  return file;
}

std::string ContentsOf(int file) {
  std::string text;
  char buffer[4096];
  lseek(file, 0, SEEK_SET);
  for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  close(file);
  return text;
}

struct Finished {
  int exitStatus = -1;  // -1 when a signal ended it
  int signal = 0;
  std::string out, err;
  // The largest resident size, the forked test program's own before the exec included: it shows
  // what the command adds above that floor (a buffered 64 MiB line), not its size alone.
  long peakKilobytes = 0;
};

// Runs the command with standard input `in`, standard output `out` and standard error `errOut`
// (each a descriptor, kClosed or kCaptured).
Finished RunProgram(const std::vector<std::string>& arguments, int in, int out, bool ignorePipeSignal = false,
                    int errOut = kCaptured) {
  std::vector<std::string> words = {MERVANT_COMMAND_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int capturedOut = out == kCaptured ? MemoryFile() : -1;
  const int capturedErr = errOut == kCaptured ? MemoryFile() : -1;
  const int childOut = out == kCaptured ? capturedOut : out;

  const pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, ignorePipeSignal ? SIG_IGN : SIG_DFL);
    if (in == kClosed) {
      close(0);
    } else {
      dup2(in, 0);
    }
    if (childOut == kClosed) {
      close(1);
    } else {
      dup2(childOut, 1);
    }
    if (errOut == kClosed) {
      close(2);
    } else {
      dup2(errOut == kCaptured ? capturedErr : errOut, 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  Finished finished;
  int status = 0;
  rusage usage{};
  EXPECT_EQ(wait4(child, &status, 0, &usage), child);
  if (WIFEXITED(status)) finished.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) finished.signal = WTERMSIG(status);
  finished.peakKilobytes = usage.ru_maxrss;
  if (capturedOut >= 0) finished.out = ContentsOf(capturedOut);
  if (capturedErr >= 0) finished.err = ContentsOf(capturedErr);
  return finished;
}

std::string ManyLines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "BOOLSTR 1\n";
  return text;
}

TEST(CommandProgram, AClosedOrFullStandardOutputEndsWithStatusTwo) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const int input = MemoryFile(ManyLines(1000));
  const struct {
    std::vector<std::string> arguments;
    int out;
    const char* message;
  } cases[] = {
      {{"BOOLSTR", "1"}, kClosed, "Bad file descriptor"},
      {{"--list"}, kClosed, "Bad file descriptor"},
      {{"BOOLSTR", "1"}, full, "No space left on device"},
      {{"--batch"}, full, "No space left on device"},
      {{"--batch"}, kClosed, "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    lseek(input, 0, SEEK_SET);
    const Finished r = RunProgram(c.arguments, input, c.out);
    EXPECT_EQ(r.exitStatus, 2) << c.arguments[0];
    EXPECT_EQ(r.err, std::string("mervant: cannot write standard output: ") + c.message + "\n");
  }
  close(full);
  close(input);
}

TEST(CommandProgram, ADirectoryAsStandardInputEndsWithStatusTwo) {
  const int directory = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  const Finished r = RunProgram({"--batch"}, directory, kCaptured);
  close(directory);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "mervant: cannot read standard input: Is a directory\n");
  EXPECT_EQ(RunProgram({"--batch"}, kClosed, kCaptured).exitStatus, 2);
}

// A reader that went away: SIGPIPE ends the command as usual, and when SIGPIPE is ignored the
// failed write does, instead of the command working on through its input.
TEST(CommandProgram, AClosedPipeEndsTheRun) {
  const int input = MemoryFile(ManyLines(1000000));
  for (const bool ignored : {false, true}) {
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    close(pipeEnds[0]);
    lseek(input, 0, SEEK_SET);
    const Finished r = RunProgram({"--batch"}, input, pipeEnds[1], ignored);
    close(pipeEnds[1]);
    if (ignored) {
      EXPECT_EQ(r.exitStatus, 2);
      EXPECT_EQ(r.err, "mervant: cannot write standard output: Broken pipe\n");
      EXPECT_LT(lseek(input, 0, SEEK_CUR), 1000000) << "the rest of the input is not read";
    } else {
      EXPECT_EQ(r.signal, SIGPIPE);
    }
  }
  close(input);
}

// Feeds the command through a pipe, from a thread: `head`, `fill` bytes of 'a', then `tail`.
Finished RunOnPipedInput(const std::string& head, std::size_t fill, const std::string& tail) {
  int pipeEnds[2];
  EXPECT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  std::thread writer([&] {
    const std::string chunk(65536, 'a');
    bool open = write(pipeEnds[1], head.data(), head.size()) >= 0;
    for (std::size_t left = fill; open && left > 0; left -= std::min(left, chunk.size())) {
      open = write(pipeEnds[1], chunk.data(), std::min(left, chunk.size())) >= 0;
    }
    if (open) open = write(pipeEnds[1], tail.data(), tail.size()) >= 0;
    close(pipeEnds[1]);
  });
  Finished r = RunProgram({"--batch"}, pipeEnds[0], kCaptured);
  close(pipeEnds[0]);
  writer.join();
  return r;
}

// Descriptors that do not block (set so by whoever started the command) are waited for, not
// taken for an end or a failure.
TEST(CommandProgram, NonBlockingInputAndOutputAreWaitedFor) {
  int input[2], output[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  fcntl(input[0], F_SETFL, O_NONBLOCK);
  fcntl(output[1], F_SETFL, O_NONBLOCK);
  std::thread writer([&] {
    const std::string lines = ManyLines(1000);
    for (int i = 0; i < 100; ++i) {
      EXPECT_EQ(write(input[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
      if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(input[1]);
  });
  std::string answers;
  std::thread reader([&] {
    char buffer[4096];
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the pipe fills meanwhile
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
      answers.append(buffer, static_cast<std::size_t>(got));
    }
  });
  const Finished r = RunProgram({"--batch"}, input[0], output[1]);
  close(input[0]);
  close(output[1]);
  writer.join();
  reader.join();
  close(output[0]);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  std::string expected;
  for (int i = 0; i < 100000; ++i) expected += "TRUE\n";
  EXPECT_EQ(answers.size(), expected.size());
  EXPECT_TRUE(answers == expected);
}

TEST(CommandProgram, AHugeLineTakesNoMoreMemoryThanAShortOne) {
  // A program that ignores SIGPIPE sees a write to a closed pipe fail; so does this test's writer.
  struct sigaction ignore{}, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  const Finished small = RunOnPipedInput("UPSTR ", 10, "\nBOOLSTR 1\n");
  const Finished huge = RunOnPipedInput("UPSTR ", 64u << 20, "\nBOOLSTR 1\n");
  sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_EQ(small.out, "AAAAAAAAAA\nTRUE\n");
  EXPECT_EQ(huge.out, "error: line longer than 16384 bytes\nTRUE\n");
  EXPECT_EQ(huge.exitStatus, 2);
  EXPECT_LT(huge.peakKilobytes - small.peakKilobytes, 8 * 1024)
      << "peak resident size " << small.peakKilobytes << " KiB for a short line, " << huge.peakKilobytes
      << " KiB for 64 MiB";
}


// --status: the answer as the exit status, as dialog programs give it. Without a display or a
// terminal nobody can answer a question: 255, not the 1 of a "no".
TEST(CommandProgram, StatusGivesTheAnswerAsTheExitStatus) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out;
  } cases[] = {
      {{"--status", "BOOLSTR", "1"}, 0, "TRUE\n"},
      {{"--status", "STRINT", "12x"}, 0, "12\tLastValError=3\n"},
      {{"--status", "EXIST", "/"}, 1, "false\n"},
      {{"--status", "--toolkit=none", "FILE_COPY", "/no/such/file", "/no/such/copy"}, 1, "false\n"},
      {{"--status", "--toolkit=none", "WAITEXEC", "true", "0"}, 0, "0\n"},
      {{"--status", "--toolkit=none", "WAITEXEC", "/no/such/program", "0"}, 1, "3\n"},
      {{"--status", "--toolkit=none", "ERRORWINDOW", "Fehler", ""}, 0, "\n"},
      {{"--status", "--toolkit=none", "JANEIN", "Weiter?", ""}, 255, "false\n"},
      {{"--status", "--toolkit=none", "PASSWORD", "geheim"}, 255, "false\n"},
      {{"--status", "--toolkit=none", "DOFILEOPEN", "0", "", "", ""}, 255, "false\t\n"},
      {{"--toolkit=none", "JANEIN", "Weiter?", ""}, 0, "false\n"},  // without --status as before
      {{"--status", "BOOLSTR"}, 2, ""},
      {{"--status", "STRDEZ", "1e39"}, 1, ""},
  };
  for (const auto& c : cases) {
    const Finished r = RunProgram(c.arguments, kClosed, kCaptured);
    EXPECT_EQ(r.exitStatus, c.status) << c.arguments[c.arguments.size() > 2 ? 2 : 1] << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

// Standard error shows a box's caption and text escaped, as the command's own error lines are: no
// byte of the text reaches the terminal as a control.
TEST(CommandProgram, BoxesWithoutAToolkitWriteTheirTextsEscaped) {
  const Finished r =
      RunProgram({"--toolkit=none", "MELDEWINDOW", "", "a\x1B]0;pwned\x07" "b\x1B[2Jc\\\\ \\x81 \xC3\xA9\\t", "Zeile 2"}, kClosed,
                 kCaptured);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.err, "Information: a\\x1B]0;pwned\\x07" "b\\x1B[2Jc\\\\ \\x81 \xC3\xA9\\t\nZeile 2\n");
}

// A box whose text standard error did not take (full or closed) ends the command with status 2,
// 255 with --status, in a single call and in --batch alike.
TEST(CommandProgram, ABoxStandardErrorDidNotTakeIsNotLostSilently) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const int input = MemoryFile("ERRORWINDOW wichtig ''\nBOOLSTR 1\n");
  for (const int err : {full, kClosed}) {
    EXPECT_EQ(RunProgram({"--toolkit=none", "ERRORWINDOW", "wichtig", ""}, kClosed, kCaptured, false, err).exitStatus, 2);
    EXPECT_EQ(RunProgram({"--status", "--toolkit=none", "ERRORWINDOW", "wichtig", ""}, kClosed, kCaptured, false, err)
                  .exitStatus,
              255);
    lseek(input, 0, SEEK_SET);
    const Finished batch = RunProgram({"--toolkit=none", "--batch"}, input, kCaptured, false, err);
    EXPECT_EQ(batch.exitStatus, 2);
    EXPECT_EQ(batch.out, "\nTRUE\n") << "the run goes on";
  }
  EXPECT_EQ(RunProgram({"--toolkit=none", "BOOLSTR", "1"}, kClosed, kCaptured, false, full).exitStatus, 0)
      << "nothing for standard error, nothing lost";
  close(input);
  close(full);
}

// In --batch the answers so far are written out before a routine starts a program or shows a
// window, so that they come before what the program prints.
TEST(CommandProgram, BatchAnswersComeBeforeAStartedProgramsOutput) {
  const int input = MemoryFile("BOOLSTR 1\nWAITEXEC 'echo child-output' 0\nBOOLSTR 0\nMELDEWINDOW '' Hinweis ''\n");
  const Finished r = RunProgram({"--toolkit=none", "--batch"}, input, kCaptured);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, "TRUE\nchild-output\n0\nFALSE\n\n");
  close(input);
}

}  // namespace
