#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "io.hpp"
#include "runner.hpp"
#include "shell_words.hpp"

namespace {

using mervant::cli::LineReader;

// Input from memory, handed out in pieces of at most `piece` bytes; after it the end, or a read
// that fails with `failure`. Between pieces it can say that nothing is ready, as a terminal or a
// quiet pipe does, and notes what the output held whenever the command came to read.
class TextSource final : public mervant::cli::Source {
 public:
  explicit TextSource(std::string text, std::size_t piece = std::string::npos, int failure = 0)
      : text_(std::move(text)), piece_(piece), failure_(failure) {}

  ssize_t read(char* buffer, std::size_t size) override {
    if (watched_ != nullptr) outputAtReads.push_back(*watched_);
    if (at_ == text_.size()) {
      if (failure_ == 0) return 0;
      errno = failure_;
      return -1;
    }
    const std::size_t n = std::min({size, piece_, text_.size() - at_});
    std::memcpy(buffer, text_.data() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }
  bool ready() override { return !idleBetweenPieces_; }

  // From now on nothing is ready between pieces, and `output` is noted at every read.
  void arriveSlowly(const std::string& output) {
    idleBetweenPieces_ = true;
    watched_ = &output;
  }
  std::size_t consumed() const { return at_; }
  std::vector<std::string> outputAtReads;

 private:
  std::string text_;
  std::size_t piece_;
  int failure_;
  std::size_t at_ = 0;
  bool idleBetweenPieces_ = false;
  const std::string* watched_ = nullptr;
};

// Output into memory; a write that would take it beyond `room` bytes fails with `failure`.
class TextSink final : public mervant::cli::Sink {
 public:
  explicit TextSink(std::size_t room = std::string::npos, int failure = ENOSPC) : room_(room), failure_(failure) {}
  bool isInteractive() const override { return interactive; }
  bool interactive = false;
  bool write(std::string_view bytes) override {
    ++writes;
    if (bytes.size() > room_ - text.size()) {
      errno = failure_;
      return false;
    }
    text += bytes;
    return true;
  }
  std::string text;
  std::size_t writes = 0;

 private:
  std::size_t room_;
  int failure_;
};

struct Outcome {
  int status;
  std::string out, err;
};

Outcome RunCli(const std::vector<std::string>& arguments, const std::string& input = "") {
  TextSource in(input);
  TextSink out, err;
  const int status = mervant::cli::RunCommand(arguments, in, out, err);
  return {status, out.text, err.text};
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the output ends with a whole line";
  return lines;
}

// Each line once through --batch: its answer line, and the run's status.
struct BatchOutcome {
  int status;
  std::vector<std::string> answers;
  std::string err;
};
BatchOutcome Batch(const std::string& input, const std::vector<std::string>& options = {}) {
  std::vector<std::string> arguments = options;
  arguments.push_back("--batch");
  const Outcome r = RunCli(arguments, input);
  return {r.status, LinesOf(r.out), r.err};
}

struct Call {
  std::vector<std::string> arguments;
  std::string line;  // the answer line, without its newline
};

// Answers of the routines, through the command line: the result, the outputs, LastValError.
const std::vector<Call> kCalls = {
    {{"BOOLSTR", "1"}, "TRUE"},
    {{"boolstr", "0"}, "FALSE"},
    {{"BoolStr", "256"}, "FALSE"},
    {{"BOOLSTR", "65535"}, "TRUE"},
    {{"12", "true"}, "TRUE"},
    {{"BOOLSTR", "0x101"}, "TRUE"},
    {{"--raw", "BOOLSTR", "false"}, "FALSE"},
    {{"--", "BOOLSTR", "1"}, "TRUE"},
    {{"UPSTR", "straße"}, "STRASSE"},
    {{"CPOS", "xy", "hello"}, "6"},
    {{"STRDEZ", "0.1"}, "#7DCDCCCCCC4C\t0.100000000000022737\tLastValError=0"},
    {{"STRDEZ", "12,5"}, "#840000000040\t12\tLastValError=3"},
    {{"DEZSTR", "#7DCDCCCCCC4C"}, "0.100000000000022737"},
    {{"FORMDEZSTR", "1234567.891", "15", "2"}, "   1.234.567,89"},
    {{"RUNDEN", "2.5", "0"}, "#820000000040\t3"},
    {{"STRINT", "12abc"}, "12\tLastValError=3"},
    {{"STRINT", "3000000000"}, "300000000\tLastValError=10"},
    {{"INTSTR", "-2147483648"}, "-2147483648"},
    {{"INTSTR", "0x7FFFFFFF"}, "2147483647"},
    {{"STRDATE", " 24.12.96 "}, "3220\tLastValError=0"},
    {{"DATESTR", "3220"}, "24.12.96"},
    {{"SPLITDATE", "1460"}, "29\t2\t92"},
    {{"SPLITDATE", "-32508"}, "1\t3\t65535"},
    {{"DATEPACK", "24", "12", "96"}, "3220"},
    {{"TIMESTR", "49530"}, "13.45"},
    {{"RSTRIP", "ab \t\r\n"}, "ab\tab"},
    {{"STRIP", " \ta b\r\n"}, "ab\tab"},
    {{"NOSPACE", "a b 'c d' e"}, "ab'c d'e\tab'c d'e"},
    {{"EXGANS", "a'bc'd"}, "a'\\0\\0'd"},
    {{"--raw", "EXGANS", "a'bc'd"}, std::string("a'\0\0'd", 6)},
    {{"STRING_ANSI2OEM", "true", "Müller"}, "M\\x81ller"},
    {{"STRING_OEM2ANSI", "1", "M\\x81ller"}, "Müller"},
    {{"BACKPOS", "\\\\", "C:\\\\DIR\\\\FILE"}, "7"},
    {{"STROF", "*", "3"}, "***"},
    {{"STROF", "*", "300"}, std::string(44, '*')},
    {{"SPACE", "300"}, std::string(44, ' ')},
    {{"F", "abc", "5"}, "abc  "},
    {{"HEX", "-1"}, "FFFFFFFF"},
    {{"MIN", "-1", "1"}, "-1"},
    {{"ZEROSTRTOSTR", "abc\\0def"}, "abc"},
    {{"DEFEXT", "C:\\\\DIR\\\\FILE", ".TXT"}, "C:\\\\DIR\\\\FILE.TXT"},
    {{"STORESTR", ""}, "0"},
    {{"GETSTR", "0"}, ""},
    {{"WEP", "0"}, "1"},
};

TEST(CommandLine, AnswersEachCallOnOneLine) {
  for (const Call& call : kCalls) {
    const Outcome r = RunCli(call.arguments);
    EXPECT_EQ(r.status, 0) << call.arguments[0] << ": " << r.err;
    EXPECT_EQ(r.out, call.line + "\n") << call.arguments[0];
    EXPECT_EQ(r.err, "");
  }
}

TEST(CommandLine, BadInputIsOneLineOnStandardErrorWithStatusTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"NOSUCH"},
      {"BOOLSTR"},
      {"BOOLSTR", "1", "2"},
      {"BOOLSTR", "yes"},
      {"BOOLSTR", "99999"},
      {"BOOLSTR", "0x"},
      {"GETSTR", "nothing"},
      {"--frobnicate"},
      {},
      {"999", "1"},
      {"012", "1"},
      {"--raw"},
      {"--batch", "BOOLSTR", "1"},
      {"--list", "--batch"},
      {"--list", "BOOLSTR"},
      {"BOOLSTR", "--raw", "1"},
      {"--status", "--batch"},
      {"--status", "--list"},
      {"--help", "NOSUCH"},
      {"--help", "BOOLSTR", "1"},
      {"--reference-json", "BOOLSTR"},
  };
  for (const auto& arguments : bad) {
    const Outcome r = RunCli(arguments);
    EXPECT_EQ(r.status, 2) << (arguments.empty() ? "" : arguments[0]);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  EXPECT_NE(RunCli({"BOOLSTR"}).err.find("BOOLSTR takes 1 argument (boolean), 0 given"), std::string::npos);
}

// A number beyond its slot is refused, not cut to the slot's bits; an 8-bit slot takes what its
// 16-bit slot takes.
TEST(CommandLine, NumbersOutsideTheirSlotAreRefused) {
  const std::vector<std::vector<std::string>> outside = {
      {"INTSTR", "4294967295"}, {"INTSTR", "2147483648"}, {"INTSTR", "-2147483649"},
      {"INTSTR", "0x100000000"}, {"SPACE", "65535"},      {"SPACE", "32768"},
      {"SPACE", "-32769"},       {"FORMINTSTR", "1", "65536"}, {"FORMINTSTR", "1", "-1"},
      {"STROF", "*", "65536"},   {"BOOLSTR", "65536"},    {"BOOLSTR", "-1"},
      {"DATEPACK", "24", "12", "65632"},
  };
  for (const auto& arguments : outside) {
    const Outcome r = RunCli(arguments);
    EXPECT_EQ(r.status, 2) << arguments[0] << " " << arguments.back() << " gave " << r.out;
    EXPECT_NE(r.err.find(arguments.back() + " is outside"), std::string::npos) << r.err;
  }
  EXPECT_EQ(RunCli({"INTSTR", "-0x80000000"}).out, "-2147483648\n");
  EXPECT_EQ(RunCli({"SPACE", "-32768"}).out, "\n");
  EXPECT_EQ(RunCli({"FORMINTSTR", "7", "65535"}).status, 0);
}

TEST(CommandLine, BatchAnswersEveryLineAndGoesOnAfterAnError) {
  const BatchOutcome r = Batch("BOOLSTR 1\nNOSUCH 3\nBOOLSTR\n'BOOLSTR' \"0\"\nBOOLSTR 'unclosed\n'' 1\n");
  EXPECT_EQ(r.status, 2);
  ASSERT_EQ(r.answers.size(), 6u);
  EXPECT_EQ(r.answers[0], "TRUE");
  EXPECT_EQ(r.answers[1], "error: unknown routine 'NOSUCH' (mervant --list shows them)");
  EXPECT_EQ(r.answers[2].rfind("error: BOOLSTR takes 1 argument", 0), 0u);
  EXPECT_EQ(r.answers[3], "FALSE");
  EXPECT_EQ(r.answers[4], "error: unclosed '");
  EXPECT_EQ(r.answers[5], "error: unknown routine '' (mervant --list shows them)");
  EXPECT_EQ(r.err, "");
}

// A line that is empty, blank or a comment (its first character other than a blank is '#') gets
// no answer and leaves the status alone; a '#' anywhere else is an ordinary character. A byte
// order mark at the start of the input, or of a routine's name, is passed over.
TEST(CommandLine, BatchSkipsEmptyLinesAndComments) {
  const BatchOutcome r = Batch(
      "\xEF\xBB\xBF# made by hand\n\n \t\nBOOLSTR 1\n  # indented\r\n\t#\nUPSTR a#b\nBOOLSTR 0 # no comment\n"
      "\xEF\xBB\xBF" "BOOLSTR 0\n#last");
  EXPECT_EQ(r.answers, (std::vector<std::string>{"TRUE", "A#B", "error: BOOLSTR takes 1 argument (boolean), 4 given",
                                                 "FALSE"}));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Batch("# only a comment\n\n").answers, std::vector<std::string>{});
  EXPECT_EQ(Batch("# only a comment\n\n").status, 0);
  EXPECT_EQ(Batch("\xEF\xBB\xBF" "BOOLSTR 1\n").answers, std::vector<std::string>{"TRUE"});
  EXPECT_EQ(RunCli({"\xEF\xBB\xBF" "DATESTR", "3220"}).out, "24.12.96\n");
}

// The worst line decides: bad input on any line is 2, else a failing routine on any line is 1.
TEST(CommandLine, BatchStatusIsTheWorstOfItsLines) {
  const struct {
    const char* input;
    int status;
  } cases[] = {
      {"BOOLSTR 1\n", 0},
      {"", 0},
      {"STRDEZ 1e39\nBOOLSTR 1\n", 1},
      {"NOSUCH\nSTRDEZ 1e39\nBOOLSTR 1\n", 2},
      {"STRDEZ 1e39\nNOSUCH\n", 2},
      {"BOOLSTR 1\nBOOLSTR 99999\nBOOLSTR 1\n", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(Batch(c.input).status, c.status) << c.input;
}

// Lines end at LF or at the end of the input; a CR before the end is not part of the line.
TEST(CommandLine, BatchLinesEndAtLineFeedWithOrWithoutCarriageReturn) {
  EXPECT_EQ(Batch("BOOLSTR 1\r\nUPSTR 'a b'\r\nBOOLSTR 0\r").answers,
            (std::vector<std::string>{"TRUE", "A B", "FALSE"}));
  EXPECT_EQ(Batch("UPSTR a\rb\n").answers, (std::vector<std::string>{"A\\rB"})) << "a CR inside stays";
  EXPECT_EQ(Batch("\r\nBOOLSTR 1\r\n").answers, (std::vector<std::string>{"TRUE"})) << "an empty line is skipped";
}

// Longer lines than the limit are answered as an error without being held; every line gets its
// answer, however the input arrives.
TEST(CommandLine, BatchRefusesLinesBeyondTheLimit) {
  const std::size_t limit = LineReader::kLongestLine;
  const std::string tooLong = "error: line longer than 16384 bytes";
  // A word of exactly the limit is read (and refused for its length as a text).
  const std::string atLimit = "UPSTR " + std::string(limit - 6, 'a');
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::string::npos}) {
    const std::string input = atLimit + "\r\n" + atLimit + "a\nBOOLSTR 1\n" + std::string(3 * limit, 'x') + "\n" +
                              std::string(limit + 1, 'y');
    TextSource in(input, piece);
    TextSink out, err;
    EXPECT_EQ(mervant::cli::RunBatch(in, out, err, {}), 2);
    const std::vector<std::string> answers = LinesOf(out.text);
    ASSERT_EQ(answers.size(), 5u) << "piece " << piece;
    EXPECT_EQ(answers[0], "error: argument 1: a text holds at most 255 characters, this one 16378");
    EXPECT_EQ(answers[1], tooLong);
    EXPECT_EQ(answers[2], "TRUE");
    EXPECT_EQ(answers[3], tooLong);
    EXPECT_EQ(answers[4], tooLong);
  }
}

// Shell words: a POSIX shell's quoting without its expansions.
TEST(ShellWords, SplitAsAPosixShellDoes) {
  const struct {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {"a  b\tc", {"a", "b", "c"}},
      {"''", {""}},
      {"a '' b", {"a", "", "b"}},
      {"'a b' c", {"a b", "c"}},
      {"'a\\tb'", {"a\\tb"}},
      {"'a\"b'", {"a\"b"}},
      {"\"a'b\"", {"a'b"}},
      {"\"a\\\"b\"", {"a\"b"}},
      {"\"a\\\\b\"", {"a\\b"}},
      {"\"a\\$b\\`c\"", {"a$b`c"}},
      {"\"a\\tb\"", {"a\\tb"}},
      {"\"a\\\\tb\"", {"a\\tb"}},
      {"a\\\\tb", {"a\\tb"}},
      {"a\\tb", {"atb"}},
      {"a\\ b", {"a b"}},
      {"a\\'b", {"a'b"}},
      {"x\"a b\"y'c d'z", {"xa byc dz"}},
      {"$HOME ~ * # | ; &", {"$HOME", "~", "*", "#", "|", ";", "&"}},
  };
  mervant::cli::ShellWords words;
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(words.split(c.line, error)) << c.line << ": " << error;
    EXPECT_EQ(std::vector<std::string>(words.all().begin(), words.all().end()), c.words) << c.line;
  }
  const struct {
    const char* line;
    const char* error;
  } bad[] = {
      {"a\\", "a backslash at the end of the line"},
      {"'a", "unclosed '"},
      {"\"a", "unclosed \""},
      {"\"a\\\"", "unclosed \""},
      {"'a\\' b\\", "a backslash at the end of the line"},
  };
  for (const auto& c : bad) {
    std::string error;
    EXPECT_FALSE(words.split(c.line, error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
}

// The shell's quoting first, then the text escapes: the help's examples.
TEST(CommandLine, BatchDecodesTextEscapesAfterTheShellQuoting) {
  const BatchOutcome r = Batch("UPSTR 'a\\tb'\nUPSTR \"a\\tb\"\nUPSTR \"a\\\\tb\"\nUPSTR a\\\\tb\nUPSTR 'a\\\\tb'\n"
                               "UPSTR \"a\\\"b\"\nUPSTR a\\\nUPSTR ''\n");
  EXPECT_EQ(r.answers, (std::vector<std::string>{"A\\tB", "A\\tB", "A\\tB", "A\\tB", "A\\\\TB", "A\"B",
                                                 "error: a backslash at the end of the line", ""}));
}

// --raw keeps the bytes, but the few that would break the line or its fields are escaped, in a
// batch run too.
TEST(CommandLine, RawOutputKeepsTheLineLayout) {
  const std::string expected = "A\\tB\\nC\\rD\\\\E\xC4\x01\n";
  const std::string call = "a\\tb\\nc\\rd\\\\e\xC3\xA4\\x01";
  EXPECT_EQ(RunCli({"--raw", "UPSTR", call}).out, expected);
  for (const auto& options : {std::vector<std::string>{"--raw", "--batch"}, std::vector<std::string>{"--batch", "--raw"}}) {
    const Outcome r = RunCli(options, "UPSTR '" + call + "'\n");
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 0);
  }
}

// The input an error names is escaped as any output is, even with --raw.
TEST(CommandLine, ErrorsShowTheOffendingInputEscaped) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"NO\x01SUCH\x1B[2J"}, "unknown routine 'NO\\x01SUCH\\x1B[2J'"},
      {{"N\xFF\xC3"}, "unknown routine 'N\\xFF\\xC3'"},
      {{"N\xC2\x85\xC3\xA4\\"}, "unknown routine 'N\\xC2\\x85\xC3\xA4\\\\'"},
      {{"BOOLSTR", "1\t2"}, "argument 1: malformed number '1\\t2'"},
      {{"BOOLSTR", "1\r"}, "argument 1: malformed number '1\\r'"},
      {{"--raw", "BOOLSTR", "1\n"}, "argument 1: malformed number '1\\n'"},
      {{"DEZSTR", "#1\x7F"}, "argument 1: '#' takes 12 hexadecimal digits, not '#1\\x7F'"},
      {{"DEZSTR", "1x\x07"}, "argument 1: malformed number '1x\\x07'"},
      {{"GETSTR", "0x\x1B"}, "argument 1: a reference is 0 or the 0x... that STORESTR printed, not '0x\\x1B'"},
      {{"STROF", "\x01\x02", "1"}, "argument 1: a character is one character, not '\\x01\\x02'"},
      {{"UPSTR", "a\\\x01"}, "argument 1: unknown escape \\\\x01"},
      {{"UPSTR", "a\\\xC3\xA4"}, "argument 1: unknown escape \\\xC3\xA4"},
      {{"UPSTR", "a\\\xFF"}, "argument 1: unknown escape \\\\xFF"},
      {{"--x\x1B"}, "unknown option '--x\\x1B'"},
      // Characters that show as nothing or as a blank, as their bytes.
      {{"DATE\xE2\x80\x8BSTR"}, "unknown routine 'DATE\\xE2\\x80\\x8BSTR'"},
      {{"DATE\xC2\xA0STR"}, "unknown routine 'DATE\\xC2\\xA0STR'"},
      {{"DATE\xEF\xBB\xBFSTR"}, "unknown routine 'DATE\\xEF\\xBB\\xBFSTR'"},
      {{"DATESTR\xE2\x80\xAE"}, "unknown routine 'DATESTR\\xE2\\x80\\xAE'"},
  };
  for (const auto& c : cases) {
    const Outcome r = RunCli(c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("mervant: " + c.message, 0), 0u) << r.err;
  }
  EXPECT_EQ(Batch("'N\x01' 1\n").answers[0], "error: unknown routine 'N\\x01' (mervant --list shows them)");
}

// A failed write ends the run at once, with one message and status 2, whatever was asked.
TEST(CommandLine, AFailedWriteIsReportedOnceWithStatusTwo) {
  std::string many;
  for (int i = 0; i < 100000; ++i) many += "BOOLSTR 1\n";
  const struct {
    std::vector<std::string> arguments;
    std::size_t room;
    int failure;
    const char* message;
  } cases[] = {
      {{"BOOLSTR", "1"}, 0, ENOSPC, "No space left on device"},
      {{"--list"}, 100, EBADF, "Bad file descriptor"},
      {{"--help"}, 0, ENOSPC, "No space left on device"},
      {{"--batch"}, 0, EPIPE, "Broken pipe"},
      {{"--batch"}, 70000, ENOSPC, "No space left on device"},
  };
  for (const auto& c : cases) {
    TextSource in(many, 4096);
    TextSink out(c.room, c.failure), err;
    EXPECT_EQ(mervant::cli::RunCommand(c.arguments, in, out, err), 2) << c.arguments[0];
    EXPECT_EQ(err.text, std::string("mervant: cannot write standard output: ") + c.message + "\n");
    EXPECT_LT(in.consumed(), many.size() / 2) << "the run ends after the failed write";
  }
}

TEST(CommandLine, AFailedReadIsReportedAfterTheAnswersSoFar) {
  TextSource in("BOOLSTR 1\nBOOLSTR 0\nBOOLS", std::string::npos, EISDIR);
  TextSink out, err;
  EXPECT_EQ(mervant::cli::RunCommand({"--batch"}, in, out, err), 2);
  EXPECT_EQ(out.text, "TRUE\nFALSE\n");
  EXPECT_EQ(err.text, "mervant: cannot read standard input: Is a directory\n");
}

// Answers wait in a buffer while more input is ready, and go out before the command waits for
// input, so that a co-process or a terminal has its answer at once.
TEST(CommandLine, BatchAnswersAreWrittenWhenNoMoreInputIsReady) {
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "BOOLSTR 1\n";
  TextSource ready(many, 64);
  TextSink out, err;
  EXPECT_EQ(mervant::cli::RunBatch(ready, out, err, {}), 0);
  EXPECT_EQ(out.writes, 1u);
  EXPECT_EQ(out.text.size(), 5000u);

  TextSource slow("BOOLSTR 1\nBOOLSTR 0\nBOOLSTR 1\n", 20);
  TextSink answers;
  slow.arriveSlowly(answers.text);
  EXPECT_EQ(mervant::cli::RunBatch(slow, answers, err, {}), 0);
  EXPECT_EQ(slow.outputAtReads, (std::vector<std::string>{"", "TRUE\nFALSE\n", "TRUE\nFALSE\nTRUE\n"}));

  // A terminal sees each answer as it is made.
  TextSource lines("BOOLSTR 1\nNOSUCH\n" + std::string(20000, 'x') + "\nBOOLSTR 0\n");
  TextSink terminal;
  terminal.interactive = true;
  EXPECT_EQ(mervant::cli::RunBatch(lines, terminal, err, {}), 2);
  EXPECT_EQ(terminal.writes, 4u);
}

TEST(CommandLine, ListShowsEveryExportWithItsFigures) {
  const Outcome r = RunCli({"--list"});
  EXPECT_EQ(r.status, 0);
  // The first five columns stay where scripts find them; the names and the summary follow.
  EXPECT_EQ(r.out.rfind("ordinal\tname\targument bytes\tstring result\tparameters\tparameter names\tsummary\n", 0), 0u);
  EXPECT_NE(r.out.find("\n12\tBOOLSTR\t2\tyes\tboolean\tflag\tA flag as the text TRUE or FALSE\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\n65\tWEP\t2\tno\t16-bit signed\texit_kind\t"), std::string::npos);
  EXPECT_EQ(RunCli({"--help"}).status, 0);
  EXPECT_EQ(RunCli({"--raw", "--help"}).status, 0);
}

TEST(CommandLine, StoredTextReferencesWorkAcrossCallsOfOneProcess) {
  const Outcome stored = RunCli({"STORESTR", "Kunde"});
  ASSERT_EQ(stored.status, 0);
  const std::string ref = stored.out.substr(0, stored.out.size() - 1);
  EXPECT_EQ(ref.rfind("0x", 0), 0u);
  EXPECT_EQ(RunCli({"GETSTR", ref}).out, "Kunde\n");
  EXPECT_EQ(RunCli({"CHANGESTR", ref, ""}).out, "0\t0\n");
  const Outcome released = RunCli({"GETSTR", ref});
  EXPECT_EQ(released.status, 1) << "a released reference is refused, not read";
  EXPECT_NE(released.err.find("EInvalidPointer"), std::string::npos);
}

TEST(CommandLine, FailuresInsideARoutineAreReportedWithStatusOne) {
  const Outcome r = RunCli({"STRDEZ", "1e39"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "mervant: EOverflow: \xC3\x9C" "berlauf bei Gleitkomma-Operation\n");
  EXPECT_EQ(Batch("STRDEZ 1e39\n").answers[0], "error: EOverflow: \xC3\x9C" "berlauf bei Gleitkomma-Operation");
}

TEST(CommandLine, TextsAreCheckedAgainstTheWindowsCharacterSet) {
  EXPECT_EQ(RunCli({"UPSTR", "\xE2\x86\x92"}).status, 2);  // an arrow: not in the character set
  EXPECT_EQ(RunCli({"UPSTR", "\xC3"}).status, 2);          // malformed UTF-8
  EXPECT_EQ(RunCli({"UPSTR", "a\\q"}).status, 2);          // unknown escape
  EXPECT_EQ(RunCli({"UPSTR", "a\\"}).err, "mervant: argument 1: a backslash at the end of a text\n");
  EXPECT_EQ(RunCli({"UPSTR", std::string(256, 'a')}).status, 2);
  EXPECT_EQ(RunCli({"UPSTR", std::string(255, 'a')}).out, std::string(255, 'A') + "\n");
  EXPECT_EQ(RunCli({"UPSTR", "\xE2\x82\xAC"}).out, "\xE2\x82\xAC\n");  // the euro sign is 0x80 and back
}

}  // namespace
