/*
 * Checks the command line from inside the test process: run() hands an argument list and an input
 * text to the runner and collects its status, output and error text, which the tests compare with
 * fixed answers. Status 0 stands for an answered call, 1 for a failure inside a routine and 2 for
 * arguments or input lines that cannot be accepted. Because no new process is started, state kept
 * by the library, such as stored texts, lasts from one run to the next.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runner.hpp"

namespace {

struct Outcome {
  int status;
  std::string out, err;
};

// Fresh streams for each call, so nothing written by one run shows up in the next; `input` takes
// the place of standard input, which the batch test fills.
Outcome run(const std::vector<std::string>& arguments, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = mervant::cli::runCommand(arguments, in, out, err);
  return {status, out.str(), err.str()};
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
    {{"12", "true"}, "TRUE"},
    {{"BOOLSTR", "0x101"}, "TRUE"},
    {{"--raw", "BOOLSTR", "false"}, "FALSE"},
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
    const Outcome r = run(call.arguments);
    EXPECT_EQ(r.status, 0) << call.arguments[0] << ": " << r.err;
    // Compared whole, with one newline at the end: a surplus line or a missing tab field fails
    // too.
    EXPECT_EQ(r.out, call.line + "\n") << call.arguments[0];
    EXPECT_EQ(r.err, "");
  }
}

TEST(CommandLine, BadInputIsOneLineOnStandardErrorWithStatusTwo) {
  const std::vector<std::vector<std::string>> bad = {
      {"NOSUCH"},          {"BOOLSTR"},          {"BOOLSTR", "1", "2"}, {"BOOLSTR", "yes"},
      {"BOOLSTR", "99999"}, {"BOOLSTR", "0x"},   {"GETSTR", "nothing"}, {"--frobnicate"},
      {},                  {"999", "1"},
  };
  for (const auto& arguments : bad) {
    const Outcome r = run(arguments);
    EXPECT_EQ(r.status, 2) << (arguments.empty() ? "" : arguments[0]);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    // The first newline found is also the last character, so the message is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  EXPECT_NE(run({"BOOLSTR"}).err.find("BOOLSTR takes 1 argument (boolean), 0 given"), std::string::npos);
}

TEST(CommandLine, BatchAnswersEveryLineAndGoesOnAfterAnError) {
  // Six lines, the last one blank. Quotes of either kind may enclose a word, the routine's name
  // included.
  const Outcome r = run({"--batch"}, "BOOLSTR 1\nNOSUCH 3\nBOOLSTR\n'BOOLSTR' \"0\"\nBOOLSTR 'unclosed\n\n");
  EXPECT_EQ(r.status, 2);
  std::istringstream lines(r.out);
  std::vector<std::string> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(line);
  // Errors take their place among the answers on standard output, so line n of the output belongs
  // to line n of the input; the blank line counts and gets an error.
  ASSERT_EQ(answers.size(), 6u);
  EXPECT_EQ(answers[0], "TRUE");
  EXPECT_EQ(answers[1].rfind("error: unknown routine 'NOSUCH'", 0), 0u);
  EXPECT_EQ(answers[2].rfind("error: BOOLSTR takes 1 argument", 0), 0u);
  EXPECT_EQ(answers[3], "FALSE");
  EXPECT_EQ(answers[4].rfind("error: unclosed", 0), 0u);
  EXPECT_EQ(answers[5].rfind("error:", 0), 0u);
}

TEST(CommandLine, ListShowsEveryExportWithItsFigures) {
  const Outcome r = run({"--list"});
  EXPECT_EQ(r.status, 0);
  // The fields are ordinal, name, argument bytes, whether the result is a text, and argument
  // types.
  EXPECT_NE(r.out.find("12\tBOOLSTR\t2\tyes\tboolean\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("65\tWEP\t2\tno\t16-bit signed\n"), std::string::npos);
  EXPECT_EQ(run({"--help"}).status, 0);
}

}  // namespace

namespace {

TEST(CommandLine, StoredTextReferencesWorkAcrossCallsOfOneProcess) {
  const Outcome stored = run({"STORESTR", "Kunde"});
  ASSERT_EQ(stored.status, 0);
  const std::string ref = stored.out.substr(0, stored.out.size() - 1);
  EXPECT_EQ(ref.rfind("0x", 0), 0u);
  EXPECT_EQ(run({"GETSTR", ref}).out, "Kunde\n");
  // Changing to the empty text releases the stored one; the result and the changed reference both
  // come back as 0, which is also what STORESTR gives for an empty text.
  EXPECT_EQ(run({"CHANGESTR", ref, ""}).out, "0\t0\n");
  const Outcome released = run({"GETSTR", ref});
  EXPECT_EQ(released.status, 1) << "a released reference is refused, not read";
  EXPECT_NE(released.err.find("EInvalidPointer"), std::string::npos);
}

TEST(CommandLine, FailuresInsideARoutineAreReportedWithStatusOne) {
  // Well formed, so not status 2: the value is beyond the largest Real48, about 1.7e38, and the
  // conversion itself fails.
  const Outcome r = run({"STRDEZ", "1e39"});
  EXPECT_EQ(r.status, 1);
  // The literal is split after \x9C because b and e are hexadecimal digits and would be read as
  // part of the escape.
  EXPECT_EQ(r.err, "mervant: EOverflow: \xC3\x9C" "berlauf bei Gleitkomma-Operation\n");
}

TEST(CommandLine, TextsAreCheckedAgainstTheWindowsCharacterSet) {
  EXPECT_EQ(run({"UPSTR", "\xE2\x86\x92"}).status, 2);  // an arrow: not in the character set
  EXPECT_EQ(run({"UPSTR", "\xC3"}).status, 2);          // malformed UTF-8
  EXPECT_EQ(run({"UPSTR", "a\\q"}).status, 2);          // unknown escape
  // One character more than the length byte of a ShortString can count.
  EXPECT_EQ(run({"UPSTR", std::string(256, 'a')}).status, 2);
  EXPECT_EQ(run({"UPSTR", "\xE2\x82\xAC"}).out, "\xE2\x82\xAC\n");  // the euro sign is 0x80 and back
}

}  // namespace
