/*
 * Checks the length-prefixed strings of the mervant library: byte 0 holds the length, the
 * characters follow from position 1, and 255 is the most one string can hold. The tests call the
 * free functions on literals or small buffers and compare the result as std::string. Tables of
 * cases walk the borders of index and count, where some functions clamp and others leave the
 * string alone. No state passes between tests, but within a test later checks may rely on what
 * earlier calls left in a buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "mervant/mervant.hpp"

namespace mervant {
namespace {

std::string Text(const ShortString& s) { return s.str(); }

TEST(ShortString, LayoutAndConstruction) {
  // One length byte and 255 characters, with no padding.
  static_assert(sizeof(ShortString) == 256);
  const ShortString s(std::string(300, 'x'));
  EXPECT_EQ(s.length(), 255);
  // The explicit size 5 carries the zero byte into the string; a plain literal would end at "ab".
  const ShortString withZero(std::string_view("ab\0cd", 5));
  EXPECT_EQ(withZero.length(), 5);
  EXPECT_EQ(withZero.data()[0], 5);
  EXPECT_TRUE(ShortString(static_cast<const char*>(nullptr)).empty());
  // The literal is split because "\x03abc" would be read as a single hex escape.
  EXPECT_EQ(ShortString("abc"), ShortString::fromBytes(reinterpret_cast<const unsigned char*>("\x03" "abc")));
}

TEST(ShortString, StoreTruncCutsToTheCapacityAndNeverWritesBeyond) {
  unsigned char buffer[8];
  std::memset(buffer, 0xEE, sizeof buffer);
  // Capacity 5 takes up buffer[0] to buffer[5], so buffer[6] must still hold the 0xEE fill.
  StoreTrunc(ShortString("0123456789"), buffer, 5);
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1), 5), "01234");
  EXPECT_EQ(buffer[6], 0xEE);
  // Capacity 0 still stores a length, and the '0' at buffer[1] is left from the call before.
  StoreTrunc(ShortString("0123456789"), buffer, 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], '0');  // nothing but the length byte written
  // Source and destination the same buffer.
  ShortString same("abcdef");
  StoreTrunc(same, same.data(), 3);
  EXPECT_EQ(Text(same), "abc");
}

TEST(ShortString, ConcatStrKeepsTheFirst255Characters) {
  const ShortString a(std::string(200, 'a')), b(std::string(200, 'b'));
  EXPECT_EQ(Text(ConcatStr(a, b)), std::string(200, 'a') + std::string(55, 'b'));
  EXPECT_EQ(Text(ConcatStr("ab", "cd")), "abcd");
  EXPECT_EQ(Text(ConcatStr("", "")), "");
}

TEST(ShortString, SubStrClampsIndexAndCount) {
  struct Case { const char* s; int index, count; const char* expected; };
  // An index below 1 counts as 1 without shortening the count: -32768 with 2 gives "ab", not "".
  for (const Case& c : {Case{"abc", 0, 2, "ab"}, Case{"abc", 3, 5, "c"}, Case{"abc", 4, 1, ""},
                        Case{"abc", 2, -1, ""}, Case{"abc", -5, 255, "abc"}, Case{"abc", 1, 0, ""},
                        Case{"", 1, 1, ""}, Case{"abc", 32767, 32767, ""}, Case{"abc", -32768, 2, "ab"}}) {
    EXPECT_EQ(Text(SubStr(c.s, static_cast<std::int16_t>(c.index), static_cast<std::int16_t>(c.count))), c.expected)
        << c.s << " " << c.index << " " << c.count;
  }
}

TEST(ShortString, FindStrFindsTheFirstExactOccurrence) {
  struct Case { const char* pattern; const char* s; int expected; };
  // "aab" in "aaab" guards the restart: the attempt at 1 fails on its third character, and the
  // match begins at 2, inside the part already compared.
  for (const Case& c : {Case{"", "", 0}, Case{"", "abc", 0}, Case{"abcd", "abc", 0}, Case{"b", "abcb", 2},
                        Case{"cb", "abcb", 3}, Case{"abcb", "abcb", 1}, Case{"B", "abcb", 0},
                        Case{"aab", "aaab", 2}, Case{"x", "abc", 0}}) {
    EXPECT_EQ(FindStr(c.pattern, c.s), c.expected) << c.pattern << " in " << c.s;
  }
  const ShortString longText(std::string(254, 'a') + "b");
  EXPECT_EQ(FindStr("ab", longText), 254);
  EXPECT_EQ(FindStr(std::string_view("\0", 1), std::string_view("a\0", 2)), 2);
}

TEST(ShortString, CompareStringsIsBytewiseWithTheShorterLess) {
  EXPECT_EQ(CompareStrings("ab", "abc"), std::strong_ordering::less);
  EXPECT_EQ(CompareStrings("b", "abc"), std::strong_ordering::greater);
  EXPECT_EQ(CompareStrings("abc", "abc"), std::strong_ordering::equal);
  EXPECT_EQ(CompareStrings("\xE4", "z"), std::strong_ordering::greater);  // bytes as unsigned
}

TEST(ShortString, DeleteCharsChangesNothingOutOfRangeAndClampsTheCount) {
  struct Case { const char* s; int index, count; const char* expected; };
  // Unlike SubStr, an index below 1 is not moved to 1: 0 with count 2 deletes nothing. Only the
  // count is clamped, so 2 with 300 leaves "a".
  for (const Case& c : {Case{"abcdef", 0, 2, "abcdef"}, Case{"abcdef", 7, 1, "abcdef"}, Case{"abcdef", 2, 300, "a"},
                        Case{"abcdef", 2, 2, "adef"}, Case{"abcdef", 6, 1, "abcde"}, Case{"abcdef", 1, 0, "abcdef"},
                        Case{"abcdef", 1, -1, "abcdef"}, Case{"abcdef", 256, 1, "abcdef"}, Case{"abcdef", -1, 3, "abcdef"}}) {
    ShortString s(c.s);
    DeleteChars(s, static_cast<std::int16_t>(c.index), static_cast<std::int16_t>(c.count));
    EXPECT_EQ(Text(s), c.expected) << c.s << " " << c.index << " " << c.count;
  }
}

TEST(ShortString, InsertStrKeepsTheCapacity) {
  ShortString full(std::string(255, 'a'));
  // Marks the last character, to show that it is the one pushed out: afterwards position 255 holds
  // the 'a' from 254.
  full.at(255) = 'z';
  InsertStr("X", full, 10);
  EXPECT_EQ(full.length(), 255);
  EXPECT_EQ(full.at(10), 'X');
  EXPECT_EQ(full.at(255), 'a');

  unsigned char small[6] = {5, 'a', 'b', 'c', 'd', 'e'};
  // The capacity comes from StringVar: "Xabcde" would need six characters, so the 'e' drops out
  // and the array is not overrun.
  InsertStr("X", StringVar(small, 5), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(small + 1), small[0]), "Xabcd");

  struct Case { const char* s; int index; const char* expected; };
  // Index 0 inserts at the front, and an index past the end appends.
  for (const Case& c : {Case{"abc", 0, "XYabc"}, Case{"abc", 1, "XYabc"}, Case{"abc", 3, "abXYc"},
                        Case{"abc", 4, "abcXY"}, Case{"abc", 200, "abcXY"}, Case{"", 1, "XY"}}) {
    ShortString s(c.s);
    InsertStr("XY", s, static_cast<std::int16_t>(c.index));
    EXPECT_EQ(Text(s), c.expected) << c.s << " " << c.index;
  }
}

TEST(ShortString, StringVarReadsNoMoreThanTheCapacity) {
  // Trusting the 200 would read far past this four-byte array; the capacity 3 bounds the read.
  unsigned char buffer[4] = {200, 'a', 'b', 'c'};  // a length byte that lies
  EXPECT_EQ(Text(StringVar(buffer, 3).read()), "abc");
}

TEST(ShortString, CharFillAndCase) {
  EXPECT_EQ(Text(CharStr('q')), "q");
  EXPECT_EQ(Text(FillStr('*', 3)), "***");
  EXPECT_EQ(FillStr('*', 255).length(), 255);
  EXPECT_EQ(Text(FillStr('*', 0)), "");
  EXPECT_EQ(UpCaseChar('z'), 'Z');
  // Only a to z change; 0xE4 and 0xDF stay as they are.
  EXPECT_EQ(UpCaseChar(0xE4), 0xE4);
  EXPECT_EQ(UpCaseChar(0xDF), 0xDF);
  for (int c = 0; c < 256; ++c) {
    const bool lower = c >= 'a' && c <= 'z';
    EXPECT_EQ(UpCaseChar(static_cast<unsigned char>(c)), lower ? c - 32 : c);
  }
  EXPECT_EQ(Text(UpperAscii("a\xE4z1")), "A\xE4Z1");
}

TEST(ShortString, ZeroTerminatedRoundTripStopsAtTheFirstZero) {
  char buffer[256];
  ToZeroTerminated(ShortString(std::string_view("abc\0ef", 6)), buffer);
  EXPECT_EQ(Text(FromZeroTerminated(buffer)), "abc");
  // With no zero in the array, reading must stop by itself after 255 characters.
  char noZero[256];
  std::memset(noZero, 'q', sizeof noZero);
  EXPECT_EQ(FromZeroTerminated(noZero).length(), 255);
  noZero[255] = '\0';
  EXPECT_EQ(FromZeroTerminated(noZero).length(), 255);
  noZero[10] = '\0';
  EXPECT_EQ(FromZeroTerminated(noZero).length(), 10);
}

}  // namespace
}  // namespace mervant
