/*
 * Tests the routines that fit a text into a field or build one from a repeated character. Tables
 * of fixed cases show how each treats blanks, tabs, texts that are too long and unusual widths.
 * The last test then compares the five field routines with simple reference functions at each
 * width from 0 to 255, so a rule changed on purpose must change in the reference as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "mervant/mervant.hpp"
#include "string_testing.hpp"
#include "support/text_reference.hpp"

namespace mervant {
namespace {


std::string Blanks(std::size_t n) { return std::string(n, ' '); }

TEST(Fields, SpaceIsEmptyForCountsUpToZeroAndUsesTheLowByteOtherwise) {
  const struct {
    std::int16_t count;
    std::size_t blanks;
  } cases[] = {{0, 0}, {-1, 0}, {-32768, 0}, {1, 1}, {255, 255}, {256, 0}, {257, 1}, {300, 44}, {32767, 255}};
  // Counts up to zero give nothing, although the low byte of -1 is 255. Above that only the low
  // byte counts: 300 - 256 = 44, and 256 gives an empty text.
  for (const auto& c : cases) EXPECT_EQ(SPACE(c.count), ShortString(Blanks(c.blanks))) << c.count;
  // An int counter can go past 32767 and end the loop, which a 16-bit one could not.
  for (int count = -32768; count <= 32767; ++count)
    ASSERT_EQ(SPACE(static_cast<std::int16_t>(count)).length(), count <= 0 ? 0 : count % 256) << count;
}

TEST(Fields, StrofRepeatsAnyCharacter) {
  EXPECT_EQ(STROF('*', 3), ShortString("***"));
  EXPECT_EQ(STROF('*', 0), ShortString());
  EXPECT_EQ(STROF('\0', 2), ShortString(std::string(2, '\0')));
  EXPECT_EQ(STROF('x', 255), ShortString(std::string(255, 'x')));
}

TEST(Fields, EdgeCases) {
  const ShortString any("abc");
  // F fills or cuts at the right end and leaves leading blanks alone.
  EXPECT_EQ(F("abc", 5), ShortString("abc  "));
  EXPECT_EQ(F("abcdef", 4), ShortString("abcd"));
  EXPECT_EQ(F(any, 0), ShortString());
  EXPECT_EQ(F("", 3), ShortString("   "));

  // LEFT drops leading blanks before it fills or cuts; a tab is not a blank and stays.
  EXPECT_EQ(LEFT("  abc", 4), ShortString("abc "));
  EXPECT_EQ(LEFT("     ", 2), ShortString("  "));
  EXPECT_EQ(LEFT("abc   ", 4), ShortString("abc "));
  EXPECT_EQ(LEFT("\tabc", 2), ShortString("\ta"));

  // RIGHT drops trailing blanks first and then keeps the end of the text, so "ab  " in width 4
  // becomes "  ab". Widths of zero or less give an empty text.
  EXPECT_EQ(RIGHT("abcdef", 3), ShortString("def"));
  EXPECT_EQ(RIGHT("ab  ", 4), ShortString("  ab"));
  EXPECT_EQ(RIGHT("  ab", 3), ShortString(" ab"));
  EXPECT_EQ(RIGHT("", 3), ShortString("   "));
  EXPECT_EQ(RIGHT(any, 0), ShortString());
  EXPECT_EQ(RIGHT(any, -1), ShortString());
  EXPECT_EQ(RIGHT(any, -32768), ShortString());
  EXPECT_EQ(RIGHT("ab\t", 4), ShortString(" ab\t"));

  // RIGHTNULL puts zeros in front but never shortens a longer text. It gives signs and blanks no
  // special treatment, hence "00-5".
  EXPECT_EQ(RIGHTNULL("12", 5), ShortString("00012"));
  EXPECT_EQ(RIGHTNULL("abcdef", 3), ShortString("abcdef"));
  EXPECT_EQ(RIGHTNULL("", 3), ShortString("000"));
  EXPECT_EQ(RIGHTNULL("12", 0), ShortString("12"));
  EXPECT_EQ(RIGHTNULL("-5", 4), ShortString("00-5"));
  EXPECT_EQ(RIGHTNULL(" 5", 3), ShortString("0 5"));

  // CENTBLEN adds only the blanks in front, half the free width rounded down: (7 - 2) / 2 = 2.
  // Nothing is filled in behind, so the result may be shorter than the width, but a text that is
  // too long is cut.
  EXPECT_EQ(CENTBLEN("ab", 7), ShortString("  ab"));
  EXPECT_EQ(CENTBLEN("ab", 6), ShortString("  ab"));
  EXPECT_EQ(CENTBLEN("abcdef", 3), ShortString("abc"));
  EXPECT_EQ(CENTBLEN("abc", 3), ShortString("abc"));
  EXPECT_EQ(CENTBLEN("", 5), ShortString("  "));
  EXPECT_EQ(CENTBLEN(" a ", 7), ShortString("   a "));
}

// A width above 255 gives the text right-aligned in 255 characters.
TEST(Fields, RightAboveTheLongestTextIsTheFullField) {
  for (const ShortString& text : {ShortString(""), ShortString("ab  "), ShortString(std::string(255, 'x'))})
    for (std::int16_t width : {256, 1000, 32767}) EXPECT_EQ(RIGHT(text, width), RIGHT(text, 255));
  // Unlike SPACE, RIGHT does not reduce the width to its low byte: 300 gives 255 characters, not
  // 44.
  EXPECT_EQ(RIGHT("ab", 300), ShortString(Blanks(253) + "ab"));
}

TEST(Fields, EveryWidthMatchesTheRoutinesCharacterByCharacter) {
  std::vector<ShortString> texts = testing::RandomTexts(60, 3);
  // These add the texts random ones may miss: empty, nothing but blanks, and a tab behind blanks,
  // which must not be dropped with them.
  for (const char* edge : {"", " ", "   ", " ab ", "  \t", "abc"}) texts.emplace_back(edge);
  texts.push_back(FillStr(' ', 255));
  using reference::On;
  // The reference for LEFT is put together from two steps, and their order matters: cutting "
  // abc" to 4 first would lose the c.
  const auto left = [](std::string_view t, std::size_t width) { return reference::Fixed(reference::WithoutLeadingBlanks(t), width); };
  for (const ShortString& text : texts) {
    for (int w = 0; w <= 255; ++w) {
      const auto width = static_cast<std::uint8_t>(w);
      const std::size_t n = width;
      ASSERT_EQ(F(text, width), On(text, reference::Fixed, n)) << w;
      ASSERT_EQ(LEFT(text, width), On(text, left, n)) << w;
      // RIGHT takes a signed 16-bit width, the other four an 8-bit one, so the values beyond 0 to
      // 255 are left to the tests above.
      ASSERT_EQ(RIGHT(text, static_cast<std::int16_t>(w)), On(text, reference::Right, static_cast<std::int16_t>(w))) << w;
      ASSERT_EQ(RIGHTNULL(text, width), On(text, reference::Rightnull, n)) << w;
      ASSERT_EQ(CENTBLEN(text, width), On(text, reference::Centblen, n)) << w;
    }
  }
}

}  // namespace
}  // namespace mervant
