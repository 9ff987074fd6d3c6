/*
 * Tests the routines that change the case of a text or treat its quoted parts: UPSTR, DOWNSTR,
 * LOWSERCASE, UPGANS and EXGANS. Fixed pairs of text and expected result state the rules, special
 * letters and zero bytes included. The parameterised tests then compare the routines with plain
 * reference functions on random and constructed texts, once for each variant set. A failing pair
 * points to a broken rule, a failing comparison to a result that departs from the reference.
 */
#include <gtest/gtest.h>

#include <string>

#include "mervant/mervant.hpp"
#include "string_testing.hpp"
#include "support/text_reference.hpp"
#include "support/text_variants.hpp"

namespace mervant {
namespace {

ShortString Text(const std::string& s) { return ShortString(s); }

struct Case {
  ShortString text;
  ShortString expected;
};

TEST(CaseConversion, EmptyTextGivesEmptyResultEverywhere) {
  for (auto routine : {UPSTR, DOWNSTR, LOWSERCASE, UPGANS, EXGANS}) EXPECT_EQ(routine(ShortString()), ShortString());
}

TEST(CaseConversion, EveryByteThroughUpstrAndDownstr) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<unsigned char>(code);
    std::string upper(1, static_cast<char>(c)), lower(1, static_cast<char>(c));
    if (c >= 'a' && c <= 'z') upper[0] = static_cast<char>(c - 32);
    if (c >= 'A' && c <= 'Z') lower[0] = static_cast<char>(c + 32);
    // The two forms lie 32 apart, as 228 - 32 = 196 for ä. Other accented letters, such as 233
    // (é), stay as they are in both directions.
    if (c == 228 || c == 246 || c == 252) upper[0] = static_cast<char>(c - 32);  // ä ö ü
    if (c == 196 || c == 214 || c == 220) lower[0] = static_cast<char>(c + 32);  // Ä Ö Ü
    if (c == 223) upper = "SS";
    EXPECT_EQ(UPSTR(CharStr(c)), Text(upper)) << code;
    EXPECT_EQ(DOWNSTR(CharStr(c)), Text(lower)) << code;
  }
}

TEST(CaseConversion, UpstrKnowsTheUmlautsAndSharpS) {
  // Some literals are split after an escape because a hex escape takes in the hex digits that
  // follow it: the e of "straße" would become part of the number.
  for (const Case& c : {Case{"stra\xDF" "e", "STRASSE"}, Case{"\xC4rger \xFC" "ber \xF6l", "\xC4RGER \xDC" "BER \xD6L"},
                        Case{"caf\xE9", "CAF\xE9"}, Case{"\xDF\xDF", "SSSS"}})
    EXPECT_EQ(UPSTR(c.text), c.expected) << c.text.str();
}

TEST(CaseConversion, UpstrOfAFullTextLosesItsEndToEachSharpS) {
  // The ß at index 9 becomes two characters, which would make 256, so the z at the end falls off
  // and 255 remain.
  std::string text(255, 'a');
  text[9] = '\xDF';
  text[254] = 'z';
  std::string expected(255, 'A');
  expected[9] = expected[10] = 'S';
  EXPECT_EQ(UPSTR(Text(text)), Text(expected));

  // With the ß in the last place only its first S still fits.
  std::string last(255, 'a');
  last[254] = '\xDF';
  EXPECT_EQ(UPSTR(Text(last)), Text(std::string(254, 'A') + "S"));
}

// The routines that come in variants, on each set of them.
class CaseOnEachVariantSet : public testing::OnEachTextVariantSet {};
MERVANT_ON_EACH_TEXT_VARIANT_SET(CaseOnEachVariantSet);

TEST_P(CaseOnEachVariantSet, OnePassUpstrMatchesTheRoutineCharacterByCharacter) {
  std::vector<ShortString> texts = testing::RandomTexts(3000, 11);
  // 127 and 128 lie on both sides of the limit: 127 ß give 254 S, while 128 would give 256 and are
  // cut to 255.
  for (std::uint8_t n : {1, 127, 128, 254, 255}) texts.push_back(FillStr(223, n));
  for (const ShortString& text : texts) ASSERT_EQ(UPSTR(text), reference::On(text, reference::Upstr)) << text.str();
}

// The conversions work sixteen characters at a time; every block boundary, quotation and word
// start must give what the character-by-character routines give.
TEST_P(CaseOnEachVariantSet, BlockwiseConversionsMatchTheRoutinesCharacterByCharacter) {
  std::vector<ShortString> texts = testing::RandomTexts(3000, 12);
  // The first three patterns are 9, 11 and 3 characters long, none a divisor of 16, so marks and
  // word starts fall on different places from block to block.
  for (const char* pattern : {"a b-c'D\"e", "ABC DEF-GHI", "'''", "x\xDF\xC4\xE4"}) {
    std::string repeated;
    while (repeated.size() < 255) repeated += pattern;
    // The cuts end a text just before, on and just after the boundaries at 16 and 32, and at the
    // longest lengths.
    for (std::size_t cut : {15, 16, 17, 31, 32, 33, 254, 255}) texts.push_back(Text(repeated.substr(0, cut)));
  }
  using reference::On;
  for (const ShortString& text : texts) {
    ASSERT_EQ(DOWNSTR(text), On(text, reference::Downstr)) << text.str();
    ASSERT_EQ(LOWSERCASE(text), On(text, reference::Lowsercase)) << text.str();
    ASSERT_EQ(UPGANS(text), On(text, reference::Quoted, false)) << text.str();
    ASSERT_EQ(EXGANS(text), On(text, reference::Quoted, true)) << text.str();
  }
}

TEST(CaseConversion, DownstrNeverTurnsSsBackIntoSharpS) {
  for (const Case& c : {Case{"STRASSE", "strasse"}, Case{"\xC4RGER", "\xE4rger"}, Case{"Fu\xDF", "fu\xDF"}})
    EXPECT_EQ(DOWNSTR(c.text), c.expected) << c.text.str();
}

TEST(CaseConversion, UpgansRaisesOnlyOutsideQuotations) {
  // In the second pair the double quote closes what the apostrophe opened, so c is raised; the
  // next apostrophe opens a new quotation and d stays. Umlauts and ß are left alone here, unlike
  // in UPSTR, and an unclosed quotation runs to the end.
  for (const Case& c : {Case{"select 'abc' from 'x y'", "SELECT 'abc' FROM 'x y'"},
                        Case{"a'b\"c'd", "A'b\"C'd"},  // any mark ends the quotation
                        Case{"gr\xF6\xDF" "e", "GR\xF6\xDF" "E"},
                        Case{"x'abc", "X'abc"}})
    EXPECT_EQ(UPGANS(c.text), c.expected) << c.text.str();
}

TEST(CaseConversion, ExgansZeroesWhatIsQuotedAndKeepsTheLength) {
  // The marks themselves stay and letters outside are not raised. The expected texts give their
  // length explicitly, since a std::string made from the bare literal would end at the first zero
  // byte.
  for (const Case& c : {Case{"a'bc'd", Text(std::string("a'\0\0'd", 6))}, Case{"x'abc", Text(std::string("x'\0\0\0", 5))},
                        Case{"\"a'b\"c", Text(std::string("\"\0'b\"\0", 6))}, Case{"abc", "abc"}})
    EXPECT_EQ(EXGANS(c.text), c.expected) << c.text.str();
}

TEST(CaseConversion, LowsercaseGivesNameForm) {
  // A word starts at the beginning and after a blank or a hyphen, but not after an apostrophe or a
  // tab. A digit or an umlaut in first place uses up the word start, a capital umlaut is not
  // lowered, and a zero byte ends the result.
  for (const Case& c : {Case{"HANS-PETER M\xDCLLER", "Hans-Peter M\xDCller"}, Case{"o'NEIL", "O'neil"},
                        Case{"  abc", "  Abc"}, Case{"1ABC", "1abc"}, Case{"\xE4RGER", "\xE4rger"},
                        Case{Text(std::string("AB\0CD", 5)), "Ab"}, Case{Text(std::string("\0AB", 3)), ""},
                        Case{"a\tb", "A\tb"}, Case{"x- -y", "X- -Y"}})
    EXPECT_EQ(LOWSERCASE(c.text), c.expected) << c.text.str();
}

}  // namespace
}  // namespace mervant
