#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>

#include "core/state.hpp"
#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "core/integer_reading.hpp"
#include "numbers/integer_text.hpp"

namespace mervant {
namespace {

TEST(IntegerTextTest, IntstrWritesPlainDecimalText) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {0, "0"},           {7, "7"},
      {-7, "-7"},         {10, "10"},
      {99, "99"},         {100, "100"},
      {-100, "-100"},     {123456789, "123456789"},
      {1000000000, "1000000000"},
      {2147483647, "2147483647"},
      {-2147483647, "-2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(INTSTR(c.value).view(), c.text) << c.value;
}

// Through the C entry point too, which builds the text straight in the caller's buffer: the
// length byte and the characters are written and every byte behind them keeps its value.
TEST(IntegerTextTest, IntstrAgreesWithToCharsOnEveryDigitCountAndItsEdges) {
  // Checks one value through both entry points against std::to_chars. An ASSERT in here leaves
  // just the lambda, not the test around it, so long loops must ask for the failure themselves.
  auto expectSameText = [](std::int32_t value) {
    char expected[16];
    const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
    const std::string_view text(expected, static_cast<std::size_t>(end - expected));
    ASSERT_EQ(INTSTR(value).view(), text) << value;
    unsigned char buffer[256], untouched[256];
    // The filling changes with index and value, so a stray write behind the text would have to hit
    // the very byte already there to go unnoticed.
    for (std::size_t i = 0; i < sizeof buffer; ++i) buffer[i] = static_cast<unsigned char>(0xA5 ^ (i * 7) ^ value);
    std::memcpy(untouched, buffer, sizeof buffer);
    ::INTSTR(buffer, value);
    ASSERT_EQ(std::string_view(reinterpret_cast<const char*>(buffer + 1), buffer[0]), text) << value;
    // The untouched part starts behind the length byte and the text: for "-7" that is index 3,
    // leaving 256 - 1 - 2 = 253 bytes to compare.
    ASSERT_EQ(0, std::memcmp(buffer + 1 + text.size(), untouched + 1 + text.size(), sizeof buffer - 1 - text.size())) << value;
  };
  // Where the count of digits changes, on both sides of zero.
  for (std::int64_t power = 1; power <= 1000000000; power *= 10) {
    // For power 10 this runs 8 to 12, so both one-digit and two-digit texts are met. The 64-bit
    // counters matter: the last step makes power 10^10, which 32 bits can't hold.
    for (std::int64_t near = power - 2; near <= power + 2; ++near) {
      expectSameText(static_cast<std::int32_t>(near));
      expectSameText(static_cast<std::int32_t>(-near));
    }
  }
  // The loop above ends just past 10^9, so the two limits are added by hand. The minimum is
  // special because its magnitude, 2147483648, has no positive 32-bit counterpart.
  expectSameText(std::numeric_limits<std::int32_t>::max());
  expectSameText(std::numeric_limits<std::int32_t>::min());
  std::mt19937 random(20240601);
  std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
  // The shift runs from 0 to 30 bits. Unshifted values mostly have nine or ten digits, while a
  // shift of 30 leaves only -2 to 1.
  for (int i = 0; i < 4000000; ++i) {
    // Spread over every digit count, not only ten-digit values.
    expectSameText(any(random) >> (i % 31));
    // Without this check one wrong value would be followed by up to four million more reports,
    // since the failed ASSERT ended just the lambda call.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The width is a minimum: 123 at width 2 stays whole. The zeros are put before the sign as well,
// so -5 at width 3 gives "0-5" and not "-05".
TEST(IntegerTextTest, FormintstrPutsZerosInFrontOfTheWholeText) {
  const struct {
    std::int32_t value;
    std::uint16_t width;
    const char* text;
  } cases[] = {
      {7, 2, "07"},     {0, 2, "00"},     {123, 2, "123"}, {5, 0, "5"},
      {-5, 3, "0-5"},   {-15, 2, "-15"},  {42, 6, "000042"},
      {std::numeric_limits<std::int32_t>::min(), 12, "0-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(FORMINTSTR(c.value, c.width).view(), c.text) << c.value << " " << c.width;
}

// A short string holds at most 255 characters, so larger widths act like 255: 252 zeros and the
// three characters of "-12". The number keeps its place at the end.
TEST(IntegerTextTest, FormintstrFillsAtMostTo255Characters) {
  for (const std::uint16_t width : {255, 256, 1000, 65535}) {
    const ShortString text = FORMINTSTR(-12, width);
    EXPECT_EQ(text.view(), std::string(252, '0') + "-12") << width;
  }
}

// Here the width is exact. Short texts get blanks in front and long ones lose characters from the
// left, which can remove the sign: -15 at width 2 leaves "15".
TEST(IntegerTextTest, RightintstrFitsTheTextIntoExactlyTheWidth) {
  const struct {
    std::int32_t value;
    std::uint8_t width;
    const char* text;
  } cases[] = {
      {7, 2, " 7"},  {123, 2, "23"}, {-5, 3, " -5"}, {5, 0, ""},
      {-15, 2, "15"}, {0, 1, "0"},   {24, 2, "24"},  {-2147483647 - 1, 11, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(RIGHTINTSTR(c.value, c.width).view(), c.text) << c.value << " " << +c.width;
}

TEST(IntegerTextTest, RightintstrIsRightOfThePaddedText) {
  for (const std::int32_t value : {0, 5, -5, 1234, -98765, 2147483647, -2147483647 - 1}) {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would never
    // end.
    for (int width = 0; width <= 255; ++width) {
      const ShortString text = INTSTR(value);
      // The subtraction is done only when the width exceeds the length; otherwise a negative
      // difference would turn into a huge count of blanks.
      const std::string padded =
          std::string(width > text.length() ? static_cast<std::size_t>(width - text.length()) : 0, ' ') + text.str();
      ASSERT_EQ(RIGHTINTSTR(value, static_cast<std::uint8_t>(width)), RIGHT(ShortString(padded), static_cast<std::int16_t>(width)))
          << value << " " << width;
    }
  }
}

// A text with the outcome STRINT must give. The position is 0 when the whole text was read, else
// the rejected character counted from 1; a text that ends too early or is out of range as a whole
// gives its length plus 1.
struct StrintCase {
  const char* text;
  std::int32_t value;
  std::uint16_t position;
};

void ExpectStrint(const StrintCase& c) {
  // No case expects 999, so a successful reading has to store 0 itself and can't pass on a value
  // left by an earlier call.
  SetLastValError(999);
  EXPECT_EQ(STRINT(ShortString(c.text)), c.value) << "'" << c.text << "'";
  EXPECT_EQ(LastValError(), c.position) << "'" << c.text << "'";
}

TEST(StrintTest, ReadsWholeNumberTexts) {
  const StrintCase cases[] = {
      {"123", 123, 0},        {"  42", 42, 0},        {"+7", 7, 0},
      {"-0", 0, 0},           {"-12", -12, 0},        {"00000000000000123", 123, 0},
      {"2147483647", 2147483647, 0},                  {"-2147483648", -2147483647 - 1, 0},
      {"0000002147483647", 2147483647, 0},            {"268435455", 268435455, 0},
  };
  for (const auto& c : cases) ExpectStrint(c);
}

// The digits after "$" form a 32-bit pattern, so $FFFFFFFF is -1, and negating $80000000 gives the
// same pattern again. In $100000000 the first eight digits already fill the top four bits; the
// ninth, at position 10, is rejected and 268435456 stays as the value.
TEST(StrintTest, ReadsHexadecimalPatterns) {
  const StrintCase cases[] = {
      {"$1F", 31, 0},        {"$ff", 255, 0},          {"$FFFFFFFF", -1, 0},
      {"$80000000", -2147483647 - 1, 0},               {"-$10", -16, 0},
      {"-$80000000", -2147483647 - 1, 0},              {"+$aB", 171, 0},
      {"  $0000000000FF", 255, 0},                     {"$7fffffff", 2147483647, 0},
      {"$1G", 1, 3},         {"$", 0, 2},              {"-$", 0, 3},
      {"$100000000", 268435456, 10},                   {"$ 1", 0, 2},
  };
  for (const auto& c : cases) ExpectStrint(c);
}

TEST(StrintTest, GivesTheNumberInFrontOfTheRejectedCharacter) {
  const StrintCase cases[] = {
      {"42 ", 42, 3},  {"12abc", 12, 3}, {"1.5", 1, 2}, {"1e3", 1, 2},
      {"-7x", -7, 3},  {"7-", 7, 2},     {"5\t", 5, 2}, {"3 4", 3, 2},
  };
  for (const auto& c : cases) ExpectStrint(c);
}

// Only blanks are skipped, and only before the sign: a tab is rejected at once, and "- 7" fails at
// the blank behind the minus.
TEST(StrintTest, GivesZeroWhenNoNumberStartsTheText) {
  const StrintCase cases[] = {
      {"abc", 0, 1}, {"", 0, 1},   {"   ", 0, 4}, {"-", 0, 2},  {"+", 0, 2},
      {"- 7", 0, 2}, {"\t5", 0, 1}, {"--5", 0, 2}, {"x12", 0, 1}, {"  +", 0, 4},
  };
  for (const auto& c : cases) ExpectStrint(c);
}

// Two limits work together. "2147483648" has 214748364 before its last digit, below 2^28 =
// 268435456, so the digit is taken and the finished number fails as a whole: value 0, position 11.
// "3000000000" already has 300000000 there, so its tenth digit is rejected and the value in front
// is kept.
TEST(StrintTest, AppliesTheRangeRules) {
  const StrintCase cases[] = {
      // Only the final range check fails: the text is read again and rejected again.
      {"2147483648", 0, 11},
      {"-2147483649", 0, 12},
      {"2684354559", 0, 11},
      {"  2147483648", 0, 13},
      // The digit after a value of 2^28 or more is rejected.
      {"3000000000", 300000000, 10},
      {"99999999999", 999999999, 10},
      {"4294967296", 429496729, 10},
      {"2684354560", 268435456, 10},
      {"-3000000000", -300000000, 11},
      {"2684354559x", 0, 11},
  };
  for (const auto& c : cases) ExpectStrint(c);
}

// The value in front of a rejected character, found in the same pass, against a second reading
// of the text up to that character; from any start, with and without leading blanks.
TEST(StrintTest, ValueInFrontMatchesReadingTheShorterTextAgain) {
  std::mt19937 random(28);
  // The long pieces lie on both sides of 2^28 and 2^31, where the range rules change; joined at
  // random they also give repeated signs, blanks inside numbers and "$" in odd places.
  const std::string pieces[] = {" ", "+", "-", "$", "0", "7", "9", "12", "268435455", "268435456", "2147483647",
                                "2147483648", "FFFFFFFF", "fF0", "10000000", "x", "G", ".", "\t", "99999"};
  for (int round = 0; round < 200000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 6);
    for (int k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
    const auto* chars = reinterpret_cast<const unsigned char*>(text.data());
    // The start may equal the length, so a reading with nothing left to read is covered too.
    const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
    const bool skipBlanks = random() % 2 == 0;
    const IntegerReading reading = ReadIntegerText(chars, text.size(), from, skipBlanks);
    std::int32_t expected = reading.value;
    if (reading.position != 0) {
      ASSERT_GT(reading.position, from) << text;
      // Positions count from 1 and from the beginning of the text, not from the start offset.
      // Position minus 1 is therefore the length up to the rejected character: "12abc" gives 3,
      // and the second reading sees "12".
      const IntegerReading front = ReadIntegerText(chars, reading.position - 1u, from, skipBlanks);
      // The front part can fail by itself, as "-" in "-x" or "2147483648" in "2147483648x"; the
      // value must then be 0.
      expected = front.position == 0 ? front.value : 0;
    }
    ASSERT_EQ(reading.value, expected) << '\'' << text << "' from " << from << (skipBlanks ? " skipping" : "");
  }
}

// The reading as first written, one character at a time, against the reading that takes two
// digits at once: on texts of digits and of the bytes next to them ("/" and ":", which differ from
// "0" and "9" in one bit), of bytes with the top bit set and of signs, blanks and "$", of every
// length up to a few past ten digits, with long runs of zeros in front.
IntegerReading ReadOneCharacterAtATime(const unsigned char* text, std::size_t length) {
  std::size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i < length && text[i] == '$') {
    if (++i == length) return RejectIntegerAt(length);
    const std::size_t start = i;
    std::uint32_t pattern = 0;
    for (; i < length; ++i) {
      const int digit = HexDigitValue(text[i]);
      // A digit is refused once the top four bits are in use, because the next shift would push
      // them out. Negating as unsigned wraps modulo 2^32, so 0x80000000 needs no special case.
      if (digit < 0 || (pattern >> 28) != 0) return RejectIntegerAt(i, i == start ? 0 : static_cast<std::int32_t>(negative ? 0u - pattern : pattern));
      pattern = pattern << 4 | static_cast<std::uint32_t>(digit);
    }
    return {static_cast<std::int32_t>(negative ? 0u - pattern : pattern), 0};
  }
  if (i == length) return RejectIntegerAt(length);
  const std::size_t start = i;
  const std::uint32_t largest = negative ? 2147483648u : 2147483647u;
  std::uint32_t magnitude = 0;
  for (; i < length; ++i) {
    // Bytes below "0" wrap to very large unsigned values, "/" to 4294967295, so the one test for
    // more than 9 covers both sides of the digit range.
    const unsigned digit = static_cast<unsigned>(text[i]) - '0';
    // Stopping at 2^28 keeps the multiplication below within 32 bits: the largest step is
    // 268435455 * 10 + 9 = 2684354559.
    if (digit > 9 || magnitude >= (1u << 28)) {
      // A number past the limit gives 0 even when a bad character ends it, just as it does at the
      // end of the text.
      if (i == start || magnitude > largest) return RejectIntegerAt(i);
      return RejectIntegerAt(i, static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude));
    }
    magnitude = magnitude * 10 + digit;
  }
  if (magnitude > largest) return RejectIntegerAt(length);
  return {static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude), 0};
}

TEST(StrintTest, TwoDigitsAtOnceReadAsOneCharacterAtATime) {
  std::mt19937 random(2612);
  const unsigned char others[] = {'/', ':', ' ', '+', '-', '$', 'A', 'f', 0x00, 0x7F, 0x80, 0xB0, 0xB9, 0xFF};
  unsigned char text[64];
  for (int round = 0; round < 1000000; ++round) {
    // About one round in eight starts with up to 39 zeros. With at most 14 further characters the
    // text reaches 53 bytes and fits the buffer.
    const std::size_t zeros = random() % 8 == 0 ? random() % 40 : 0;
    const std::size_t length = zeros + random() % 15;
    for (std::size_t k = 0; k < length; ++k) {
      if (k < zeros) text[k] = '0';
      else text[k] = random() % 6 != 0 ? static_cast<unsigned char>('0' + random() % 10) : others[random() % std::size(others)];
    }
    const IntegerReading expected = ReadOneCharacterAtATime(text, length);
    const IntegerReading reading = ReadIntegerText(text, length, 0, true);
    ASSERT_EQ(reading.value, expected.value) << std::string(reinterpret_cast<const char*>(text), length);
    ASSERT_EQ(reading.position, expected.position) << std::string(reinterpret_cast<const char*>(text), length);
  }
}

TEST(StrintTest, ReadsBackEveryIntstrText) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    const std::int32_t value = static_cast<std::int32_t>(random()) >> (i % 31);
    ASSERT_EQ(STRINT(INTSTR(value)), value);
    ASSERT_EQ(LastValError(), 0);
  }
}

TEST(StrintTest, RejectionPositionStaysWithinALongText) {
  const std::string digits(255, '1');
  // Nine ones are below 2^28, so the tenth is taken; 1111111111 is not, so the eleventh is
  // rejected, with the value still in range.
  ExpectStrint({digits.c_str(), 1111111111, 11});
  const std::string blanks = std::string(254, ' ') + "9";
  ExpectStrint({blanks.c_str(), 9, 0});
}

// The two texts stop at different positions, 3 and 5, so a setting shared between the threads
// would sooner or later show one of them the other's result.
TEST(StrintTest, EachThreadSeesItsOwnRejectionPosition) {
  auto run = [](const char* text, std::int32_t value, std::uint16_t position, bool* ok) {
    *ok = true;
    for (int i = 0; i < 20000; ++i) {
      if (STRINT(ShortString(text)) != value || LastValError() != position) *ok = false;
    }
  };
  bool firstOk = false, secondOk = false;
  std::thread first(run, "12abc", 12, 3, &firstOk);
  std::thread second(run, "  -4.", -4, 5, &secondOk);
  // Each flag is written by one thread and read only after the joins, so it needs no lock.
  first.join();
  second.join();
  EXPECT_TRUE(firstOk);
  EXPECT_TRUE(secondOk);
}

}  // namespace
}  // namespace mervant
