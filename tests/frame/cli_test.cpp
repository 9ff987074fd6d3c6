/*
 * Drives the command line in-process through string streams and checks its exit status, standard
 * output and standard error. Tests go through run(), which packs these three results into one
 * Outcome. A single call answers on standard output with status 0, or complains on standard error
 * with status 2. Batch mode differs: its error lines appear among the answers on standard output,
 * and the status still becomes 2.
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
    {{"STORESTR", ""}, "0"},
    {{"GETSTR", "0"}, ""},
    {{"WEP", "0"}, "1"},
};

TEST(CommandLine, AnswersEachCallOnOneLine) {
  for (const Call& call : kCalls) {
    const Outcome r = run(call.arguments);
    EXPECT_EQ(r.status, 0) << call.arguments[0] << ": " << r.err;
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
    // This check must come first. On an empty string find() gives npos and size() - 1 wraps to the
    // same value, so the next comparison would pass.
    ASSERT_FALSE(r.err.empty());
    // The first newline must also be the last character, so the message is exactly one line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  EXPECT_NE(run({"BOOLSTR"}).err.find("BOOLSTR takes 1 argument (boolean), 0 given"), std::string::npos);
}

TEST(CommandLine, BatchAnswersEveryLineAndGoesOnAfterAnError) {
  // Six input lines, the last of them empty, must give six answers in the same order. Quotes of
  // either kind are removed, so the fourth line is a plain BOOLSTR 0.
  const Outcome r = run({"--batch"}, "BOOLSTR 1\nNOSUCH 3\nBOOLSTR\n'BOOLSTR' \"0\"\nBOOLSTR 'unclosed\n\n");
  EXPECT_EQ(r.status, 2);
  std::istringstream lines(r.out);
  std::vector<std::string> answers;
  for (std::string line; std::getline(lines, line);) answers.push_back(line);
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
  EXPECT_NE(r.out.find("12\tBOOLSTR\t2\tyes\tboolean\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("65\tWEP\t2\tno\t16-bit signed\n"), std::string::npos);
  EXPECT_EQ(run({"--help"}).status, 0);
}

}  // namespace
