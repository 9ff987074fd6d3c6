// Reading typed dates, the clock service and GETSYSZEIT.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <thread>

#include "core/state.hpp"
#include "mervant/mervant.hpp"
#include "support/fixed_clock.hpp"
#include "dates/dateparse.hpp"

namespace mervant {
namespace {

using platform::ClockDate;
using platform::ClockTime;
using platform::FixedClock;
using platform::ScopedClock;

// Today is 24 December 1996 (day 3220), 13:45:30 and 99 hundredths.
const FixedClock kChristmasEve1996{{1996, 12, 24}, {13, 45, 30, 99}};

class DateParse : public ::testing::Test {
 protected:
  // Built before each test body and destroyed after it, so "today" is day 3220 in every test of
  // this fixture.
  ScopedClock clock_{kChristmasEve1996};
};

struct ParseCase {
  const char* text;
  std::int32_t n;
};

TEST_F(DateParse, EmptyTextIsTheEmptyDate) {
  // Day number 0 is also the real date 1 March 1988, so the number alone does not tell an empty
  // text from that date.
  for (const char* text : {"", "   ", "\t", " \t "}) EXPECT_EQ(STRDATE(text), 0) << '\'' << text << '\'';
}

TEST_F(DateParse, TodayAndDaysBeforeIt) {
  // The result keeps 16 bits: 3220 - 40000 = -36780, and adding 65536 gives 28756. The low 16 bits
  // of 2147483648 are zero, so that count leaves today unchanged. Reading stops at the first
  // character that is no digit, so "-7x" counts 7 days back.
  const ParseCase cases[] = {
      {"0", 3220},         {" 0 ", 3220},         {"-7", 3213},          {"-", 3220},
      {"- 7", 3220},       {"-7x", 3213},         {"-3220", 0},          {"-1461", 1759},
      {"-40000", 28756},   {"-2147483648", 3220}, {"-$10", 3204},
      {"-5.1.96", 3215},  // a leading minus always counts back from today
  };
  for (const ParseCase& c : cases) EXPECT_EQ(STRDATE(c.text), c.n) << '\'' << c.text << '\'';
}

TEST_F(DateParse, ReadsTheFormsOfOneDate) {
  // Six digits alone are split into pairs, and "$" starts a hexadecimal number: $18, $C and $60
  // are 24, 12 and 96. The century is dropped, so 1896 reads as 96, and 65632 keeps its low 16
  // bits, 65632 - 65536 = 96.
  const char* texts[] = {"24.12.96",  "241296",     "24.12.1996", "24/12/96",      "24-12-96",
                         "24. 12. 96", " 24.12.96 ", "\t24.12.96\t", "24 12 96",    "24.12.096",
                         "+24.12.96", "$18.$C.$60", "24.12.1896", "24.12.65632"};
  for (const char* text : texts) EXPECT_EQ(STRDATE(text), 3220) << '\'' << text << '\'';
}

TEST_F(DateParse, WindowsTheYearAndPacksTheDate) {
  // Two-digit years run from 1977 to 2076: 76 gives 2076 and 77 gives 1977. A written century does
  // not change this, so 2077 is also 1977 and 1899 is 1999. Year 100 stays 2000, while 101 becomes
  // 1 and then 2001.
  const ParseCase cases[] = {
      {"1.1.90", 671},      {"1.1.00", 4323},     {"1.1.2000", 4323},  {"1.1.76", 32082},
      {"1.1.77", -4077},    {"1.1.2077", -4077},  {"1.1.1899", 3958},  {"29.2.1900", 4382},
      {"29.2.96", 2921},    {"31.12.96", 3227},   {"+5.3.96", 2926},   {"29.2.00", 4382},
      {"30.4.96", 2982},    {"31.1.96", 2892},    {"010190", 671},     {"1.1.100", 4323},
      {"1.1.101", 4689},    {"16.11.77", -3758},
      {"1.65537.96", 2862},  // the month keeps only its low 16 bits
  };
  for (const ParseCase& c : cases) EXPECT_EQ(STRDATE(c.text), c.n) << '\'' << c.text << '\'';
}

TEST_F(DateParse, RejectsWhatIsNoValidDate) {
  // The day is checked before it is cut to 16 bits, so 65560 fails although its low 16 bits are
  // 24; the month is not, as 65537 above shows. Only exactly six digits are split, so "24121996"
  // remains one number. "24 .12.96" fails because the blank already ends the day and the point
  // after it then ends an empty month.
  const char* texts[] = {"29.2.97",  "30.2.96",   "31.4.96",   "32.1.96",  "0.1.96",    "1.0.96",
                         "1.13.96",  "24.12.",    "24.12",     "24",       "1996",      "24121996",
                         "123456",   "000000",    "24 .12.96", "24.12.96x", "24.12.96.", "x24.12.96",
                         "99.1.96",  "100.1.96",  "24..12.96", "65560.1.96", "31.9.96",
                         "1.-1.96"};
  for (const char* text : texts) EXPECT_EQ(STRDATE(text), kInvalidDate) << '\'' << text << '\'';
}

TEST_F(DateParse, LeavesThePositionOfItsLastNumber) {
  const struct {
    const char* text;
    std::uint16_t lastValError;
  } cases[] = {{" 24.12.96 ", 0}, {"24.12.96x", 3}, {"24.12.96.", 3}, {"24.12", 0}, {"24.12.", 1}, {"1996", 0}};
  // The position counts within the text left for the last number read, not within the whole text:
  // in "24.12.96x" that is "96x", stopped at 3. Zero does not mean a valid date: "24.12" ends
  // cleanly after the month and is still rejected.
  for (const auto& c : cases) {
    STRDATE(c.text);
    EXPECT_EQ(LastValError(), c.lastValError) << '\'' << c.text << '\'';
  }
}

TEST_F(DateParse, ParseGivesDayMonthAndYearFrom1900) {
  std::uint16_t day = 0, month = 0, year = 0;
  // The year counts from 1900, so 2000 is 100. An empty text gives 1 March 1988, the date of day
  // number 0, and "0" gives the clock's today.
  ASSERT_TRUE(ParseDateText(ShortString("1.1.2000"), day, month, year));
  EXPECT_EQ(day, 1);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(year, 100);
  ASSERT_TRUE(ParseDateText(ShortString(""), day, month, year));
  EXPECT_EQ(day, 1);
  EXPECT_EQ(month, 3);
  EXPECT_EQ(year, 88);
  ASSERT_TRUE(ParseDateText(ShortString("0"), day, month, year));
  EXPECT_EQ(day, 24);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(year, 96);
  EXPECT_FALSE(ParseDateText(ShortString("30.2.96"), day, month, year));
  EXPECT_EQ(day, 24) << "a failed parse leaves the outputs alone";
}

// The day, month and year as first written: STRINT on a copy of the text, and the characters up to
// the one that stopped each number deleted from the copy before the next is read.
bool ReferenceDayMonthYear(const ShortString& text, std::uint16_t& day, std::uint16_t& month, std::uint16_t& year) {
  // The steps below cut the text apart, so they work on a copy and the caller's text stays whole.
  ShortString t = text;
  std::int32_t value = STRINT(t);
  std::uint16_t stop = LastValError();
  // Position 0 means the whole text was one number, and with length 6 it is taken as ddmmyy.
  if (t.length() == 6 && stop == 0) {
    unsigned char* c = t.chars();
    // Moves from the back so that no character is overwritten before it is copied: "241296"
    // becomes "24.12.96". The text is then read again, because the day is now only "24" and stops
    // at position 3.
    c[7] = c[5], c[6] = c[4], c[5] = '.', c[4] = c[3], c[3] = c[2], c[2] = '.';
    t.setLength(8);
    value = STRINT(t);
    stop = LastValError();
  }
  // The limit is tested on the full 32-bit value, before the cast below could turn 65560 into 24.
  // A stop of 0 means nothing follows the day.
  if (value >= 100 || stop == 0) return false;
  const auto d = static_cast<std::uint16_t>(value);
  // Removes the number together with the character that stopped it: stop 3 in "24.12.96" leaves
  // "12.96".
  DeleteChars(t, 1, static_cast<std::int16_t>(stop));
  value = STRINT(t);
  stop = LastValError();
  if (stop == 0) return false;
  const auto m = static_cast<std::uint16_t>(value);
  DeleteChars(t, 1, static_cast<std::int16_t>(stop));
  value = STRINT(t);
  // The year must run to the end of the text, the opposite of the day and month, which must be
  // stopped by something.
  if (LastValError() != 0) return false;
  auto y = static_cast<std::uint16_t>(value);
  // Brings the year into 1 to 100 rather than 0 to 99, so 2000 gives 1999 % 100 + 1 = 100 and 1996
  // gives 96. The next line lifts years below 77, and the result lies between 77 and 176.
  if (y > 100) y = static_cast<std::uint16_t>((y - 1) % 100 + 1);
  if (y < 77) y = static_cast<std::uint16_t>(y + 100);
  // The unused entry 0 lets the month index the table directly. February has 29 here and is
  // corrected in the test below.
  static constexpr int kDays[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it is used as an index. Division by 4 is enough for leap years,
  // because the only full century between 77 and 176 is 100, the year 2000, which is one.
  if (m < 1 || m > 12 || d < 1 || d > kDays[m] || (m == 2 && d == 29 && y % 4 != 0)) return false;
  day = d, month = m, year = y;
  return true;
}

// Texts of digits, signs, "$" patterns and separators, and long ones padded with blanks, read by
// STRDATE and by the first written steps: the same day number and the same LastValError.
TEST_F(DateParse, ReadingInPlaceMatchesTheFirstWrittenSteps) {
  // The fixed seed gives the same sequence of random numbers on each run, so a failing text can be
  // met again.
  std::mt19937 random(1996);
  const std::string pieces[] = {"0", "1", "2", "4", "7", "9", "12", "24", "29", "31", "96", "99", "100",
                                "1996", "65536", "2147483648", "$", "$1F", "+", "-", ".", "..", " ", "/",
                                "x", "\t", "E", "241296"};
  int compared = 0;
  for (int round = 0; round < 300000; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 7);
    for (int k = 0; k < count; ++k) text += pieces[random() % std::size(pieces)];
    if (random() % 64 == 0) text = std::string(random() % 120, ' ') + text + std::string(random() % 120, ' ');
    // Both sides start from the same ShortString, so a padded text of more than 255 characters is
    // cut alike for both.
    const ShortString trimmed = DELSPACE(ShortString(text));
    // STRDATE answers these without reading a day, month and year: the empty date, a count back
    // from today, and today. The reference has no such steps.
    if (trimmed.empty() || trimmed.at(1) == '-' || trimmed.view() == "0") continue;  // no numbers read
    std::uint16_t day = 0, month = 0, year = 0;
    // 999 lies beyond any position in a 255-character text. Setting it before each side keeps one
    // from passing with a position left by the other.
    SetLastValError(999);
    const bool expectedValid = ReferenceDayMonthYear(trimmed, day, month, year);
    const std::uint16_t expectedPosition = LastValError();
    const std::int32_t expected =
        expectedValid ? DATEPACK(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
                                 static_cast<std::int16_t>(year))
                      : kInvalidDate;
    SetLastValError(999);
    ASSERT_EQ(STRDATE(ShortString(text)), expected) << '\'' << text << '\'';
    ASSERT_EQ(LastValError(), expectedPosition) << '\'' << text << '\'';
    // Only valid dates are counted; otherwise the test could pass on texts that both sides merely
    // reject.
    compared += expectedValid ? 1 : 0;
  }
  EXPECT_GT(compared, 1000) << "too few of the texts were dates";
}

// Each thread gets the answers and positions of its own conversions.
TEST_F(DateParse, ThreadsParsingAtOnceGetTheirOwnAnswers) {
  std::atomic<bool> wrong{false};
  // The position is read straight after the conversion. The threads expect 0 or 3, so a position
  // shared between them would soon show up as a mismatch, and the first one stops all the loops.
  const auto parse = [&wrong](const char* text, std::int32_t expected, std::uint16_t lastValError) {
    for (int i = 0; i < 20000 && !wrong; ++i) {
      if (STRDATE(text) != expected || LastValError() != lastValError) wrong = true;
    }
  };
  std::thread a(parse, " 24.12.96 ", 3220, 0);
  std::thread b(parse, "24.12.96x", kInvalidDate, 3);
  std::thread c(parse, "1. 1. 2000", 4323, 0);
  std::thread d(parse, "24 .12.96", kInvalidDate, 3);
  a.join(), b.join(), c.join(), d.join();
  EXPECT_FALSE(wrong);
}

TEST_F(DateParse, SystemTimeDropsTheHundredths) {
  std::int32_t date = 0, seconds = 0;
  GETSYSZEIT(&date, &seconds);
  EXPECT_EQ(date, 3220);
  // 13 * 3600 + 45 * 60 + 30 = 49530; the 99 hundredths are not rounded up to another second.
  EXPECT_EQ(seconds, 49530);
}

// Dates the clock can show beyond the last day number give the invalid date instead of a
// number that would wrap into 1898.
TEST(DateParseClock, ClockBeyondTheLastDayNumber) {
  struct {
    ClockDate today;
    // 16 November 2077 is day 32767, the largest signed 16-bit number, so the next day has none.
    // At the other end, 1 March 1899 is the first day accepted.
    std::int32_t expected;
  } cases[] = {{{2077, 11, 16}, 32767}, {{2077, 11, 17}, kInvalidDate}, {{2078, 3, 1}, kInvalidDate},
               {{40000, 1, 1}, kInvalidDate}, {{1899, 3, 1}, -32508}, {{1899, 2, 28}, kInvalidDate}};
  for (const auto& c : cases) {
    // Declared before the ScopedClock and so destroyed after it: the clock outlives its use.
    const FixedClock fixed{c.today, {23, 59, 59, 0}};
    ScopedClock use{fixed};
    SCOPED_TRACE(c.today.year * 10000 + c.today.month * 100 + c.today.day);
    std::int32_t date = 0, seconds = 0;
    GETSYSZEIT(&date, &seconds);
    EXPECT_EQ(date, c.expected);
    // The seconds are still given when the date is invalid: 23:59:59 is 86399.
    EXPECT_EQ(seconds, 86399);
    EXPECT_EQ(STRDATE("0"), c.expected);
    EXPECT_EQ(STRDATE("-"), c.expected);
    // A date typed in full does not depend on today, even when today itself has no day number.
    EXPECT_EQ(STRDATE("24.12.96"), 3220);
  }
}

// A clock at midnight: the date is read first, so it pairs the old day with the new time.
class MidnightClock final : public platform::Clock {
 public:
  // Once the time has been asked for, the day is the 25th, so reading in the other order would
  // give 3221 instead of 3220.
  ClockDate today() const noexcept override { return timeRead_ ? ClockDate{1996, 12, 25} : ClockDate{1996, 12, 24}; }
  ClockTime timeOfDay() const noexcept override {
    timeRead_ = true;
    return {0, 0, 0, 1};
  }

 private:
  // Mutable because the methods of the clock interface are const, yet reading the time must change
  // the next date.
  mutable bool timeRead_ = false;
};

TEST(DateParseClock, DateIsReadBeforeTheTime) {
  const MidnightClock midnight;
  ScopedClock use{midnight};
  // The seconds start at -1 because 0 is the expected answer; a value never written would
  // otherwise pass.
  std::int32_t date = 0, seconds = -1;
  GETSYSZEIT(&date, &seconds);
  EXPECT_EQ(date, 3220);
  EXPECT_EQ(seconds, 0);
}

TEST(DateParseClock, InstallReturnsThePreviousClockAndNullRestoresTheSystemClock) {
  // Kept by reference so that the last check can compare addresses and show that the same clock
  // object is back.
  const platform::Clock& system = platform::CurrentClock();
  const FixedClock first{{1996, 12, 24}, {0, 0, 0, 0}};
  const FixedClock second{{1990, 1, 1}, {0, 0, 0, 0}};
  EXPECT_EQ(platform::InstallClock(&first), &system);
  {
    // The inner clock hides the first one only within this block; afterwards "0" means 24 December
    // 1996 again.
    ScopedClock use{second};
    EXPECT_EQ(STRDATE("0"), 671);
  }
  EXPECT_EQ(STRDATE("0"), 3220);
  // Also ends the use of the local clock before it goes out of scope.
  EXPECT_EQ(platform::InstallClock(nullptr), &first);
  EXPECT_EQ(&platform::CurrentClock(), &system);
}

// The system clock against the C library's local time, read around it.
TEST(DateParseClock, SystemClockIsTheLocalTime) {
  // The real-time clock itself, as the library reads it: time() may read a coarser clock that
  // still shows the previous second.
  const auto localNow = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return local;
  };
  const auto dayNumberOf = [](const std::tm& t) {
    // tm_mon counts from 0 and needs the 1; tm_year already counts from 1900, as DATEPACK expects.
    return DATEPACK(static_cast<std::int16_t>(t.tm_mday), static_cast<std::int16_t>(t.tm_mon + 1),
                    static_cast<std::int16_t>(t.tm_year));
  };
  const auto secondsOf = [](const std::tm& t) { return (t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec; };
  const std::tm before = localNow();
  std::int32_t date = 0, seconds = 0;
  GETSYSZEIT(&date, &seconds);
  const std::tm after = localNow();
  // Midnight may pass between the two readings, so either day is right. The seconds are compared
  // only when both readings share a day, since they start again from 0 at midnight.
  EXPECT_TRUE(date == dayNumberOf(before) || date == dayNumberOf(after)) << date;
  if (dayNumberOf(before) == dayNumberOf(after)) {
    EXPECT_GE(seconds, secondsOf(before));
    EXPECT_LE(seconds, secondsOf(after));
  }
  const ClockTime time = platform::CurrentClock().timeOfDay();
  EXPECT_GE(time.hundredths, 0);
  EXPECT_LE(time.hundredths, 99);
}

TEST(DateParseClock, SystemTimeSkipsMissingOutputs) {
  ScopedClock use{kChristmasEve1996};
  std::int32_t seconds = 0;
  // Each output is optional on its own: a null date must not keep the seconds from being written,
  // and with both null the call simply returns.
  GETSYSZEIT(nullptr, &seconds);
  EXPECT_EQ(seconds, 49530);
  GETSYSZEIT(nullptr, nullptr);
}

}  // namespace
}  // namespace mervant
