#include "core/state.hpp"
#include "runner.hpp"

#include <cctype>
#include <istream>
#include <ostream>

#include "commands.hpp"
#include "platform/toolkit.hpp"
#include "shell_words.hpp"

namespace mervant::cli {
namespace {

constexpr const char* kHelp =
    R"(mervant: call a routine of the MERVANT library.

  mervant [OPTION...] NAME|ORDINAL [ARG...]   call one routine
  mervant [OPTION...] --batch                 one call a line from standard input
  mervant --list                              the export table
  mervant --help                              this text

Options:
  --raw                  print text bytes as they are
  --toolkit=auto|desktop|terminal|none
                         where the windows show: auto (the default) takes the desktop if an X
                         display opens, else the terminal, else none (caption and text on
                         standard error, a box answers as if closed: JANEIN false)

Names are matched without regard to case. There is one argument for each parameter, in declared
order; outputs by reference (SPLITDATE's day, month and year, GETSYSZEIT's date and seconds) take
none.
  texts        UTF-8, converted to the Windows character set; escapes \\ \t \r \n \0 and \xHH
               (one byte, as is); at most 255 characters
  integers     decimal with an optional sign, or 0x hexadecimal; an 8-bit value takes what its
               16-bit slot takes (0-65535) and only its low byte counts, so 300 acts as 44
  booleans     true, false or an integer (true when its low byte is not 0)
  characters   one character
  reals        decimal text as STRDEZ reads it, or # and 12 hexadecimal digits, the six bytes in
               memory order (#7DCDCCCCCC4C)
  references   0 or the 0x... that STORESTR or CHANGESTR printed earlier in the same --batch run

Output: one line a call, fields separated by a TAB: the result, then each output by reference in
declared order, then LastValError=N for STRINT, STRDEZ and STRDATE. Texts print as UTF-8 with
\\ \t \r \n \0 and \xHH for the backslash, control bytes and bytes that cannot be shown (--raw:
the bytes as they are); a real prints as # and its six bytes, then its DEZSTR text.

In --batch, words are split as a POSIX shell splits them ('...' and "..." keep their content, a
backslash outside quotes keeps the next character), then the escapes are decoded.

Exit status: 0 done, 2 bad input (an unknown routine, a wrong number of arguments, a malformed
argument), 1 a failure inside the routine (such as a real beyond the six-byte range).
)";

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

const Command& findCommand(const std::string& nameOrOrdinal) {
  const bool isOrdinal = !nameOrOrdinal.empty() &&
                         nameOrOrdinal.find_first_not_of("0123456789") == std::string::npos;
  const std::string wanted = upperCase(nameOrOrdinal);
  for (const Command& command : commands()) {
    if (isOrdinal ? std::to_string(command.exported->ordinal) == nameOrOrdinal : wanted == command.exported->name) {
      return command;
    }
  }
  throw UsageError{"unknown routine '" + nameOrOrdinal + "' (mervant --list shows them)"};
}

// One call: the answer line, or an exception saying what went wrong.
std::string callOnce(const std::vector<std::string>& words, const Options& options) {
  const Command& command = findCommand(words[0]);
  const std::vector<std::string> arguments(words.begin() + 1, words.end());
  if (arguments.size() != command.argumentCount) {
    throw UsageError{std::string(command.exported->name) + " takes " + std::to_string(command.argumentCount) +
                     " argument" + (command.argumentCount == 1 ? "" : "s") + " (" + command.parameterTypes +
                     "), " + std::to_string(arguments.size()) + " given"};
  }
  // A routine that converts nothing (STRDATE of "0") leaves LastValError alone; starting from 0
  // keeps an earlier call's position out of this answer.
  SetLastValError(0);
  Answer answer = command.call(arguments, options);
  if (command.setsLastValError) answer.add("LastValError=" + std::to_string(LastValError()));
  std::string line;
  for (const std::string& field : answer.fields) {
    if (!line.empty()) line += '\t';
    line += field;
  }
  return line;
}

// The answer line, or the error as `error: ...`; the exit status it stands for.
int answerLine(const std::vector<std::string>& words, const Options& options, std::string& line) {
  try {
    line = callOnce(words, options);
    return 0;
  } catch (const UsageError& bad) {
    line = "error: " + bad.message;
    return 2;
  } catch (const Error& failure) {
    line = std::string("error: ") + failure.className() + ": " + failure.what();
    return 1;
  }
}

// --toolkit=NAME: the toolkit for the windows.
bool chooseToolkit(const std::string& name) {
  using platform::ToolkitChoice;
  static const std::pair<const char*, ToolkitChoice> kNames[] = {{"auto", ToolkitChoice::Automatic},
                                                                 {"desktop", ToolkitChoice::Desktop},
                                                                 {"terminal", ToolkitChoice::Terminal},
                                                                 {"none", ToolkitChoice::None}};
  for (const auto& [known, choice] : kNames) {
    if (name == known) {
      platform::ChooseToolkit(choice);
      return true;
    }
  }
  return false;
}

void printList(std::ostream& out) {
  out << "ordinal\tname\targument bytes\tstring result\tparameters\n";
  for (const Command& command : commands()) {
    out << command.exported->ordinal << '\t' << command.exported->name << '\t' << command.exported->argument_bytes
        << '\t' << (command.exported->string_result ? "yes" : "no") << '\t' << command.parameterTypes << '\n';
  }
}

int runBatch(std::istream& in, std::ostream& out, const Options& options) {
  int status = 0;
  std::string input;
  while (std::getline(in, input)) {
    std::string error;
    const auto words = splitWords(input, error);
    std::string line;
    if (!words) {
      line = "error: " + error;
      status = 2;
    } else if (words->empty()) {
      line = "error: no routine named";
      status = 2;
    } else if (const int callStatus = answerLine(*words, options, line); callStatus != 0) {
      status = callStatus;
    }
    out << line << '\n' << std::flush;
  }
  return status;
}

}  // namespace

int runCommand(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err) {
  Options options;
  std::size_t first = 0;
  for (; first < arguments.size(); ++first) {
    if (arguments[first] == "--raw") {
      options.raw = true;
    } else if (arguments[first].rfind("--toolkit=", 0) == 0) {
      if (!chooseToolkit(arguments[first].substr(10))) {
        err << "mervant: unknown toolkit '" << arguments[first].substr(10) << "' (auto, desktop, terminal or none)\n";
        return 2;
      }
    } else {
      break;
    }
  }
  if (first == arguments.size()) {
    err << "mervant: name a routine (mervant --help tells how)\n";
    return 2;
  }
  const std::string& verb = arguments[first];
  if (verb == "--help" || verb == "-h") {
    out << kHelp;
    return 0;
  }
  if (verb == "--list") {
    printList(out);
    return 0;
  }
  if (verb == "--batch") return runBatch(in, out, options);
  if (verb.size() > 1 && verb[0] == '-' && verb[1] == '-') {
    err << "mervant: unknown option " << verb << " (mervant --help tells how)\n";
    return 2;
  }
  const std::vector<std::string> words(arguments.begin() + static_cast<long>(first), arguments.end());
  std::string line;
  const int status = answerLine(words, options, line);
  if (status == 0) {
    out << line << '\n';
  } else {
    err << "mervant: " << line.substr(7) << '\n';
  }
  return status;
}

}  // namespace mervant::cli
