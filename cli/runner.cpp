/*
 * Takes the command from its arguments to its exit status. RunCommand() reads the options, answers
 * help, list, reference and version itself, hands --batch to RunBatch(), and otherwise makes one
 * call. Both ways of calling use a Caller, which finds the routine, checks the argument count,
 * runs it and keeps either the answer line or the error message. Answers pass through an
 * OutputBuffer, whose first failed write ends the run with status 2. Counters of the none toolkit,
 * noted before the calls and compared afterwards, tell whether a box's text was lost.
 */
#include "runner.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string_view>

#include "core/failure.hpp"
#include "core/state.hpp"
#include "mervant/mervant.h"
#include "platform/toolkits/toolkit.hpp"
#include "reference.hpp"
#include "shell_words.hpp"

namespace mervant::cli {
namespace {

// In this raw string a backslash stands for itself, so the escapes appear as the user types them.
// The string ends at the first closing parenthesis followed directly by a double quote, so the
// text must not contain that pair.
constexpr const char* kHelp =
    R"(mervant: call a routine of the MERVANT library.

  mervant [OPTION...] NAME|ORDINAL [ARG...]   call one routine
  mervant [OPTION...] --batch                 one call a line from standard input
  mervant --list                              the export table: ordinal, name, argument bytes,
                                              string result, parameter kinds, parameter names,
                                              what the routine does (TAB-separated, a heading)
  mervant --help [NAME|ORDINAL]               this text, or what one routine does
  mervant --reference-json                    every routine's reference as one JSON array
  mervant --version                           the version of the command and its library

Options come before the routine's name; every word after the name is an argument.
  --raw        texts printed as their bytes (see Output)
  --status     the answer of the one call as the exit status, as dialog programs give it (see
               Exit status); what is printed stays the same
  --toolkit=auto|desktop|terminal|none
               where the windows show: auto (the default) takes the desktop if an X display
               opens, else the controlling terminal, else none (caption and text on standard
               error, each box answered as if closed: JANEIN false)
  --           the end of the options

Names are matched without regard to case; an ordinal is the number --list shows. There is one
argument for each parameter, in declared order; outputs by reference (SPLITDATE's day, month and
year, GETSYSZEIT's date and seconds) take none.
  texts        UTF-8, converted to the Windows character set; escapes \\ \t \r \n \0 and \xHH
               (one byte, as is); at most 255 characters
  integers     decimal with an optional sign, or 0x hexadecimal, within the range of the
               parameter (-32768 to 32767 for 16-bit signed, 0 to 65535 for 16-bit unsigned,
               -2147483648 to 2147483647 for 32-bit signed); a number outside is refused, never
               wrapped. An 8-bit value takes what its 16-bit slot takes (0 to 65535) and only its
               low byte counts, so 300 acts as 44
  booleans     true, false or an integer 0 to 65535 (true when its low byte is not 0)
  characters   one character
  reals        decimal text as STRDEZ reads it, or # and 12 hexadecimal digits, the six bytes in
               memory order (#7DCDCCCCCC4C)
  references   0 or the 0x... that STORESTR or CHANGESTR printed earlier in the same --batch run

Output: one line a call, fields separated by a TAB: the result, then each output by reference in
declared order, then LastValError=N for STRINT, STRDEZ and STRDATE; a routine without output
prints an empty line. A real prints as # and its six bytes, then its DEZSTR text. Texts print as
UTF-8 with \\ \t \r \n \0 and \xHH for the backslash, control bytes and bytes that cannot be
shown. With --raw, texts print as their Windows-1252 bytes, except that the backslash, TAB, LF and
CR are still written \\ \t \n \r: the line and its fields keep their layout, and printf '%b'
turns a field back into its bytes.

Bad input gets one line naming what is wrong: "mervant: ..." on standard error, or in --batch
"error: ..." as that call's answer line, and the run goes on. The input it names is shown between
single quotes and escaped as texts are (also with --raw).

--batch reads one call a line. A line ends at LF; a CR before the LF belongs to the line's end,
so CRLF lines work. A line holds at most 16384 bytes besides its end, more than any call can
use; a longer one is answered "error: line longer than 16384 bytes", and read past without being
held. The words of a line are split as a POSIX shell splits them, but nothing is expanded or
redirected:
  - blanks (spaces, TABs) separate words;
  - '...' keeps its content as it is;
  - inside "...", a backslash before $ ` " or \ keeps that character, before any other character
    it stays itself;
  - outside quotes, a backslash keeps the next character; one at the end of the line is an error;
  - every other character, $ * ~ # | ; & < > included, is itself.
The shell's quoting comes first, then the text escapes above are decoded in each text argument.
So each of these is a, TAB, b:  'a\tb'  "a\tb"  "a\\tb"  a\\tb  and 'a\\tb' is a, \, t, b.
The same holds on the command line, where your shell does the first step: mervant UPSTR 'a\tb'.
An empty line, a line of blanks and a comment line (its first character other than a blank is
#) get no answer. A UTF-8 byte order mark at the start of the input or of a routine's name is
passed over.
Answers are buffered and written out whenever no more input is ready, and each at once to a
terminal, so a call typed or sent by a co-process is answered at once; they are also written out
before a routine that may show a window or start a program runs, so that they come first.
The wait and gauge windows stay open only in --batch, until CLOSEWAIT or CLOSEGAUGE or the
end of the input: a single call (mervant WAITWINDOW ...) shows its window and ends with it.

WAITEXEC waits until the program it started and every copy of it have ended. A copy is a process
of the same user that runs the same program: the same script (started by its name, or given to an
interpreter: sh job.sh, python3 tool.py), the same command line of a program given an option
before any file (sh -c ..., python3 -c ...), else the same executable file, whatever its
arguments (sleep 5 is a copy of sleep 1). A shell or interpreter running something else is never
waited for.

FILE_COPY only reads its source. It writes a new file without a name beside the destination and
puts it in the destination's place once complete, so a failed or killed copy leaves the old file.
Where a new file would lose something (other hard links, extended attributes such as an access
control list, a directory the user cannot write, an owner or group the user cannot give, room for
one copy but not two), it rewrites the destination in place, once the room for the new content is
reserved.

Exit status:
  0  every call done
  1  a routine failed (such as a real beyond the six-byte range); in --batch: a line failed so,
     and no line was bad input
  2  bad input (an unknown routine, a wrong number of arguments, a malformed or out-of-range
     argument); in --batch: any line was. Also when standard input cannot be read or standard
     output cannot be written (closed, full; a closed pipe when SIGPIPE is ignored): one message
     on standard error, and the run ends. With SIGPIPE at its default, a closed pipe ends the
     command, as it ends other commands. Also when the text of a box could not be written to
     standard error (the none toolkit with standard error closed or full); the run goes on.
With --status, for the call of one routine:
  0    yes, OK or true; any answer of a routine without a yes or no; WAITEXEC: the program ran
  1    no, cancel or false (JANEIN "Nein", EXIST of a missing file, a FILE_COPY that failed);
       WAITEXEC: the program could not be started; a routine failed
  2    bad input, or standard output could not be written
  255  no window could be shown: a question (JANEIN, PASSWORD, DOFILEOPEN, DOFILESAVE) went to
       the none toolkit (no display and no terminal, or --toolkit=none), which nobody can
       answer, or the text of a box could not be written to standard error
)";

// Carries its own "error: " and line feed, because RunBatch() appends it directly and not through
// answerLine().
constexpr std::string_view kTooLong = "error: line longer than 16384 bytes\n";
static_assert(LineReader::kLongestLine == 16384, "the limit is written in the help and the error");

// Tells of a failed read or write, once, and gives the exit status of the run it ends.
int ReportStreamFailure(Sink& err, const char* what, int error) {
  // The error number comes in as a value, since errno may have changed by the time the message is
  // built. The result of the write to `err` is ignored: there is no other place left to tell of
  // it.
  std::string message = "mervant: cannot ";
  message += what;
  message += ": ";
  message += std::strerror(error);
  message += '\n';
  err.write(message);
  return 2;
}

int ReportWriteFailure(Sink& err, const OutputBuffer& out) {
  return ReportStreamFailure(err, "write standard output", out.error());
}

// A word or line without the UTF-8 byte order mark an editor may have put in front of it.
std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  // substr() shortens itself to what is there, so a text of fewer than three bytes simply does not
  // match.
  if (text.substr(0, kMark.size()) == kMark) text.remove_prefix(kMark.size());
  return text;
}

// Answers calls, with the buffers of one answer reused from call to call.
class Caller {
 public:
  // The options are kept by reference and must outlive the Caller. A null `callable` lets every
  // routine through.
  Caller(const Options& options, CallablePredicate callable) : options_(options), callable_(callable) {}

  // The answer to one call in answer(), or the message of its error in message(); the status it
  // stands for: 0, 1 a failure inside the routine, 2 bad input.
  int call(std::span<const std::string_view> words) {
    // Bad input and failures inside a routine both end here as a status and a message, which is
    // what lets a batch go on with its next line. An exception of a type not derived from
    // std::exception, other than UsageError, passes through.
    try {
      callOrThrow(words);
      return 0;
    } catch (const UsageError& bad) {
      message_ = bad.message;
      return 2;
    } catch (const std::exception& failure) {
      const auto [className, message] = DescribeFailure(failure);
      message_ = className;
      message_ += ": ";
      message_ += message;
      return 1;
    }
  }

  // One line of --batch, answered into `out`; an empty line, one of blanks only and a comment
  // (its first character other than a blank '#') get no answer.
  int answerLine(std::string_view line, OutputBuffer& out) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') return 0;
    int status = 2;  // also for a line that cannot be split: split() says why in message_
    if (words_.split(line, message_)) {
      // callOrThrow() reads words[0] without a check, so an empty list must not reach it.
      if (words_.size() == 0) {
        message_ = "no routine named";
      } else {
        status = call(words_.all());
      }
    }
    // After an error only the message is used. An unknown name, for one, fails before answer_ is
    // cleared, and answer_ then still holds the text of the previous call.
    if (status == 0) {
      out.append(answer_.text());
      out.append("\n");
    } else {
      out.append("error: ");
      out.append(message_);
      out.append("\n");
    }
    return status;
  }

  // Meaningful only after call() returned 0, and overwritten by the next call.
  const AnswerLine& answer() const noexcept { return answer_; }
  const std::string& message() const noexcept { return message_; }
  // The routine of the last call that got as far as running it.
  const Command* called() const noexcept { return called_; }

  // From now on the answers in `out` are written out before a routine that may show a window or
  // start a program runs, so that they come before what the window or the program shows.
  void flushBeforeWindows(OutputBuffer& out) noexcept { beforeWindows_ = &out; }

 private:
  void callOrThrow(std::span<const std::string_view> words) {
    // Cleared first, so that called() gives nullptr after a call refused for its name or its
    // number of arguments.
    called_ = nullptr;
    const Command* command = FindCommand(WithoutByteOrderMark(words[0]));
    // A routine the predicate refuses gets the same answer as one that does not exist.
    if (command == nullptr || (callable_ != nullptr && !callable_(*command))) {
      throw UsageError{"unknown routine " + QuotedForError(words[0]) + " (mervant --list shows them)"};
    }
    const std::span<const std::string_view> arguments = words.subspan(1);
    // CliCall::run() takes arguments[0], arguments[1] and so on without looking at the size, so
    // the count has to be exact before the call.
    if (arguments.size() != command->argumentCount) {
      throw UsageError{std::string(command->exported->name) + " takes " + std::to_string(command->argumentCount) +
                       " argument" + (command->argumentCount == 1 ? "" : "s") + " (" + command->parameterTypes +
                       "), " + std::to_string(arguments.size()) + " given"};
    }
    // A routine that converts nothing (STRDATE of "0") leaves LastValError alone; starting from 0
    // keeps an earlier call's position out of this answer.
    SetLastValError(0);
    answer_.clear();
    // The result is not looked at here: the buffer remembers a failed write, and RunBatch() checks
    // for it after the line. The routine runs in either case.
    if (beforeWindows_ != nullptr && command->text->window) beforeWindows_->flush();
    // Set before the arguments are parsed, which happens inside the call, so a malformed argument
    // or a failing routine leaves it set too.
    called_ = command;
    command->call(arguments, options_, answer_);
    // Read straight after the call and added last, behind the result and the outputs.
    if (command->setsLastValError) answer_.integerField(LastValError(), "LastValError=");
  }

  const Options& options_;
  CallablePredicate callable_;
  // Stays null for a single call, where no earlier answer can be waiting in a buffer.
  OutputBuffer* beforeWindows_ = nullptr;
  const Command* called_ = nullptr;
  ShellWords words_;
  AnswerLine answer_;
  std::string message_;
};

// --toolkit=NAME: where the windows show from now on.
bool ChooseToolkitNamed(const std::string& name) {
  using platform::ToolkitChoice;
  // Matched exactly, case included, unlike the names of routines.
  static const std::pair<const char*, ToolkitChoice> kNames[] = {{"auto", ToolkitChoice::Automatic},
                                                                 {"desktop", ToolkitChoice::Desktop},
                                                                 {"terminal", ToolkitChoice::Terminal},
                                                                 {"none", ToolkitChoice::None}};
  for (const auto& [known, choice] : kNames) {
    if (name == known) {
      // Takes effect while the options are still being read. Of several --toolkit options each is
      // applied in turn, and an error in a later option does not undo it.
      platform::ChooseToolkit(choice);
      return true;
    }
  }
  return false;
}

// What the words before the routine's name ask for.
struct Invocation {
  enum class Mode { call, batch, list, help, version, referenceJson } mode = Mode::call;
  Options options;
  bool status = false;   // --status: the answer as the exit status
  // Equal to the number of arguments when no word follows the options.
  std::size_t verb = 0;  // the index of the routine's name
};

// Reads the options; false, with `problem` set, for an unknown or contradictory one.
bool ReadOptions(const std::vector<std::string>& arguments, Invocation& invocation, std::string& problem) {
  using Mode = Invocation::Mode;
  std::size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    // An empty word ends the options as well and is later refused as an unknown routine. A lone
    // "-" is not a name: it falls through to the unknown option below.
    if (word.empty() || word[0] != '-') break;  // the routine's name
    if (word == "--") {
      // Steps over the "--" itself, so that the word after it is taken as the name even if it
      // begins with a dash.
      ++i;
      break;
    }
    if (word == "--raw") {
      invocation.options.raw = true;
      continue;
    }
    if (word == "--status") {
      invocation.status = true;
      continue;
    }
    // rfind() from position 0 can match only at the start, which makes it a prefix test. The 10
    // below is the length of "--toolkit=".
    if (word.rfind("--toolkit=", 0) == 0) {
      if (!ChooseToolkitNamed(word.substr(10))) {
        problem = "unknown toolkit " + QuotedForError(word.substr(10)) + " (auto, desktop, terminal or none)";
        return false;
      }
      continue;
    }
    // Further options of the whole run go here, like the one above.
    Mode wanted;
    if (word == "--batch") {
      wanted = Mode::batch;
    } else if (word == "--list") {
      wanted = Mode::list;
    } else if (word == "--help" || word == "-h") {
      wanted = Mode::help;
    } else if (word == "--version") {
      wanted = Mode::version;
    } else if (word == "--reference-json") {
      wanted = Mode::referenceJson;
    } else {
      problem = "unknown option " + QuotedForError(word);
      return false;
    }
    // Mode::call means that no mode was chosen yet. Naming the same mode twice, as in --help -h,
    // is accepted; --list --batch is not.
    if (invocation.mode != Mode::call && invocation.mode != wanted) {
      problem = "--batch, --list, --help, --version and --reference-json do not go together";
      return false;
    }
    invocation.mode = wanted;
  }
  invocation.verb = i;
  // These checks wait until all options are read, so the order in which the options were given
  // makes no difference: --status --batch and --batch --status are refused alike.
  if (invocation.mode == Mode::call && i == arguments.size()) {
    problem = "name a routine";
    return false;
  }
  if (invocation.status && invocation.mode != Mode::call) {
    problem = "--status goes with the call of one routine";
    return false;
  }
  // With --help UPSTR one word is left and passes; with --help UPSTR x two are left and are
  // refused. No word at all asks for the general help.
  if (invocation.mode == Mode::help && arguments.size() - i > 1) {
    problem = "--help takes at most one routine's name";
    return false;
  }
  if (invocation.mode != Mode::call && invocation.mode != Mode::help && i != arguments.size()) {
    problem = invocation.mode == Mode::batch          ? "--batch reads its calls from standard input, not from arguments"
              : invocation.mode == Mode::list          ? "--list takes no arguments"
              : invocation.mode == Mode::referenceJson ? "--reference-json takes no arguments"
                                                       : "--version takes no arguments";
    return false;
  }
  return true;
}

// Whether a window's message could not be written to standard error since `before`.
bool LostMessages(const platform::UnseenWindows& before) {
  // The counters run on for the whole process, so only a difference from the earlier record says
  // something about this run.
  return platform::NoneToolkitRecord().unwrittenMessages != before.unwrittenMessages;
}

// --status: the answer of a call as the exit status, as dialog programs give it. 0 yes, OK, true or
// a program that ran; 1 no, cancel, false, a failed copy or a program that could not be started;
// kNoWindow when a question could not be put to anyone or a message not be shown or written.
constexpr int kNoWindow = 255;
int AnswerStatus(const Command& called, const AnswerLine& answer, const platform::UnseenWindows& before) {
  const platform::UnseenWindows after = platform::NoneToolkitRecord();
  // Comes before the answer is read, because a question nobody saw still has one: JANEIN on the
  // none toolkit answers false, which would otherwise pass for a real "no" with status 1.
  if (after.unaskedQuestions != before.unaskedQuestions || after.unwrittenMessages != before.unwrittenMessages) {
    return kNoWindow;
  }
  const std::string_view line = answer.text();
  // The first field of the line is the result. Without a TAB, find() gives npos and the whole line
  // is taken.
  const std::string_view result = line.substr(0, line.find('\t'));
  // The null test has to come first: a routine without a result has no kind, and a string_view
  // must not be made from a null pointer.
  if (called.resultKind != nullptr && std::string_view(called.resultKind) == "boolean") return result == "true" ? 0 : 1;
  // Picked out by name because its result is a number in which 0 stands for success, so the test
  // for "true" does not fit it.
  if (std::string_view(called.exported->name) == "WAITEXEC") return result == "0" ? 0 : 1;
  return 0;
}

// Writes out what is buffered; the exit status, `status` if that worked.
int Finish(OutputBuffer& out, Sink& err, int status) {
  // The flush comes first, so a failed write replaces whatever status the calls had earned.
  return out.flush() ? status : ReportWriteFailure(err, out);
}

}  // namespace

// Alternates between taking lines from the reader and filling it, and answers each line as it
// comes. The return value is the worst status of all lines, unless a stream fails, which ends the
// run at once with 2.
int RunBatch(Source& in, Sink& outSink, Sink& err, const Options& options, CallablePredicate callable) {
  OutputBuffer out(outSink);
  LineReader reader(in);
  Caller caller(options, callable);
  caller.flushBeforeWindows(out);
  const bool interactive = out.isInteractive();
  // Taken before the first call, so that the comparison at the end covers the whole batch.
  const platform::UnseenWindows before = platform::NoneToolkitRecord();
  int status = 0;
  bool firstLine = true;
  for (;;) {
    std::string_view line;
    switch (reader.next(line)) {
      case LineReader::Next::line:
        // Only the very first line can carry the mark of the input. It has to go before
        // answerLine() looks for a leading '#', or a comment in the first line would be taken for
        // a call.
        if (firstLine) line = WithoutByteOrderMark(line);
        firstLine = false;
        // The higher status wins: lines ending in 0, 2 and 1 leave 2.
        status = std::max(status, caller.answerLine(line, out));
        break;
      case LineReader::Next::tooLong:
        out.append(kTooLong);
        status = 2;
        // A first line that was too long has used up the place for the mark as well.
        firstLine = false;
        break;
      case LineReader::Next::needInput:
        // Before waiting for more input, the answers so far go out.
        if (out.pending() && !in.ready()) out.flush();
        // Checked before fill(), which may wait a long time: once output has failed there is no
        // use in more input.
        if (out.failed()) return ReportWriteFailure(err, out);
        if (!reader.fill()) {
          // Saved at once, because the flush below may change errno before the message is made.
          const int error = errno;
          // The answers to the lines already read still go out. If that fails too, only the write
          // failure is reported, so there is one message.
          if (!out.flush()) return ReportWriteFailure(err, out);
          return ReportStreamFailure(err, "read standard input", error);
        }
        break;
      case LineReader::Next::end:
        // A box text that was lost raises the status to 2 even when each call was answered well.
        return Finish(out, err, LostMessages(before) ? 2 : status);
    }
    // On a terminal every answer is shown as soon as it is made; otherwise it waits for the flush
    // before a read, a window or the end.
    if (interactive) out.flush();
    if (out.failed()) return ReportWriteFailure(err, out);
  }
}

// Settles everything that needs no call first: wrong options, a batch, and the texts about the
// command. What is left is the call of one routine, whose answer goes to standard output only if
// it succeeded.
int RunCommand(const std::vector<std::string>& arguments, Source& in, Sink& outSink, Sink& err) {
  Invocation invocation;
  std::string problem;
  if (!ReadOptions(arguments, invocation, problem)) {
    err.write("mervant: " + problem + " (mervant --help tells how)\n");
    return 2;
  }
  // A batch keeps its own buffer of answers.
  if (invocation.mode == Invocation::Mode::batch) return RunBatch(in, outSink, err, invocation.options);
  OutputBuffer out(outSink);
  switch (invocation.mode) {
    case Invocation::Mode::help:
      // Without a name the general help is printed, with one the help of that routine.
      if (invocation.verb == arguments.size()) {
        out.append(kHelp);
      } else {
        const Command* command = FindCommand(arguments[invocation.verb]);
        if (command == nullptr) {
          err.write("mervant: unknown routine " + QuotedForError(arguments[invocation.verb]) + " (mervant --list shows them)\n");
          return 2;
        }
        out.append(RoutineHelp(*command));
      }
      return Finish(out, err, 0);
    case Invocation::Mode::list:
      out.append(ListOfRoutines());
      return Finish(out, err, 0);
    case Invocation::Mode::referenceJson:
      out.append(ReferenceJson());
      return Finish(out, err, 0);
    case Invocation::Mode::version:
      out.append("mervant " MERVANT_VERSION_STRING "\n");
      return Finish(out, err, 0);
    case Invocation::Mode::batch:  // returned above
    case Invocation::Mode::call:
      break;
  }
  // The views point into `arguments`, which outlives the call. ReadOptions() has made sure that in
  // this mode at least the name is there, as Caller needs.
  const std::vector<std::string_view> words(arguments.begin() + static_cast<std::ptrdiff_t>(invocation.verb),
                                            arguments.end());
  // No predicate is given, so every routine may be called from here.
  Caller caller(invocation.options, nullptr);
  const platform::UnseenWindows before = platform::NoneToolkitRecord();
  const int status = caller.call(words);
  if (status != 0) {
    // On failure nothing is written to standard output, not even an empty line; the message goes
    // to standard error and the status of the call is returned, with --status too.
    err.write("mervant: " + caller.message() + "\n");
    return status;
  }
  out.append(caller.answer().text());
  out.append("\n");
  // Without --status the answer itself does not count: a JANEIN answered false still ends with 0,
  // and only a lost box text makes it 2.
  if (!invocation.status) return Finish(out, err, LostMessages(before) ? 2 : 0);
  // called() cannot be null here, since a status of 0 means that the routine was found and ran.
  return Finish(out, err, AnswerStatus(*caller.called(), caller.answer(), before));
}

}  // namespace mervant::cli
