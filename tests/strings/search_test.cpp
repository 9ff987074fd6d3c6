/*
 * Checks the text search, conversion and file name routines against fixed inputs, with extra cases
 * near the 255-character limit of a ShortString. Positions count from 1, but a miss is reported
 * differently: BACKPOS gives 0, CPOS the length plus one. Tables of cases run through one loop
 * whose message names the failing input, and PrintTo from string_testing.hpp makes differing
 * ShortStrings readable. The tests share no state, so their order is free.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "mervant/mervant.hpp"
#include "string_testing.hpp"

namespace mervant {
namespace {

TEST(Search, BoolstrSpellsTheFlag) {
  EXPECT_EQ(BOOLSTR(false), ShortString("FALSE"));
  EXPECT_EQ(BOOLSTR(true), ShortString("TRUE"));
}

TEST(Search, BackposFindsTheLastOccurrence) {
  EXPECT_EQ(BACKPOS('\\', "C:\\DIR\\FILE"), 7);
  EXPECT_EQ(BACKPOS('a', "abca"), 4);
  EXPECT_EQ(BACKPOS('a', ""), 0);
  EXPECT_EQ(BACKPOS('A', "abc"), 0);
  // The explicit length 3 keeps the zero inside the text; built from the bare literal, the string
  // would end after "a".
  EXPECT_EQ(BACKPOS('\0', ShortString(std::string("a\0b", 3))), 2);
  EXPECT_EQ(BACKPOS('z', ShortString(std::string(254, 'y') + "z")), 255);
}

TEST(Search, CposPointsBehindTheTextWhenNotFound) {
  const struct {
    const char* sub;
    const char* text;
    std::uint8_t expected;
  } cases[] = {{"lo", "hello", 4}, {"xy", "hello", 6},     {"", "hello", 6}, {"hello!", "hello", 6},
               {"l", "hello", 3},  {"hello", "hello", 1}, {"x", "", 1},     {"", "", 1}};
  for (const auto& c : cases) EXPECT_EQ(CPOS(c.sub, c.text), c.expected) << c.sub << " in " << c.text;
  const ShortString full(std::string(255, 'a'));
  // A miss in 255 characters would be position 256, which wraps to 0 in eight bits; with 254
  // characters it is still 255.
  EXPECT_EQ(CPOS("b", full), 0);
  EXPECT_EQ(CPOS("a", full), 1);
  EXPECT_EQ(CPOS("b", ShortString(std::string(254, 'a'))), 255);
}

TEST(Search, HexGivesEightUpperCaseDigitsOfTheBitPattern) {
  const struct {
    std::int32_t value;
    const char* expected;
  } cases[] = {{0, "00000000"}, {255, "000000FF"}, {-1, "FFFFFFFF"}, {INT32_MIN, "80000000"},
               {INT32_MAX, "7FFFFFFF"}, {0x12AB34CD, "12AB34CD"}};
  for (const auto& c : cases) EXPECT_EQ(HEX(c.value), ShortString(c.expected)) << c.value;
}

TEST(Search, MinComparesSigned) {
  EXPECT_EQ(MIN(-1, 1), -1);
  EXPECT_EQ(MIN(1, -1), -1);
  EXPECT_EQ(MIN(7, 7), 7);
  // Compared as unsigned, 0x80000000 would be the larger of the two and this would fail.
  EXPECT_EQ(MIN(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(Search, ZerostrtostrStopsAtTheZeroOrAt254) {
  EXPECT_EQ(ZEROSTRTOSTR(""), ShortString());
  EXPECT_EQ(ZEROSTRTOSTR("abc"), ShortString("abc"));
  EXPECT_EQ(ZEROSTRTOSTR(nullptr), ShortString());
  const std::string long300(300, 'x');
  // The cut comes at 254 characters, one fewer than a ShortString can hold.
  EXPECT_EQ(ZEROSTRTOSTR(long300.c_str()), ShortString(std::string(254, 'x')));
  const std::string long253(253, 'y');
  EXPECT_EQ(ZEROSTRTOSTR(long253.c_str()), ShortString(long253));
}

// A block of exactly 254 bytes without a zero: reading the byte behind it fails under the address
// sanitizer.
TEST(Search, ZerostrtostrNeverReadsTheByteAtOffset254) {
  const std::unique_ptr<char[]> source(new char[254]);
  std::memset(source.get(), 'q', 254);
  EXPECT_EQ(ZEROSTRTOSTR(source.get()), ShortString(std::string(254, 'q')));
}

// Only a full stop after the last backslash counts, so DIR.OLD still gets the extension, while the
// bare stop ending "REPORT." prevents it. The extension is joined as given: "FILE" and "TXT" make
// "FILETXT".
TEST(Search, DefextAppendsWhenTheFileNamePartHasNoFullStop) {
  const struct {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {{"C:\\DIR\\FILE", ".TXT", "C:\\DIR\\FILE.TXT"},     {"C:\\DIR\\FILE.DAT", ".TXT", "C:\\DIR\\FILE.DAT"},
               {"C:\\DIR.OLD\\FILE", ".TXT", "C:\\DIR.OLD\\FILE.TXT"}, {"C:\\DIR\\", ".TXT", "C:\\DIR\\.TXT"},
               {"FILE", "TXT", "FILETXT"},                           {"REPORT.", ".TXT", "REPORT."},
               {"C:\\DIR\\FILE", "", "C:\\DIR\\FILE"},               {"", ".TXT", ".TXT"},
               {"D:/A.B/C", ".X", "D:/A.B/C"}};  // only the backslash separates
  for (const auto& c : cases) EXPECT_EQ(DEFEXT(c.name, c.ext), ShortString(c.expected)) << c.name;
  const std::string longName(250, 'n');
  // 250 + 4 = 254 characters still fit, so the whole extension is expected.
  EXPECT_EQ(DEFEXT(ShortString(longName), ".TXT"), ShortString(longName + ".TXT").view().substr(0, 255));
}

}  // namespace
}  // namespace mervant
