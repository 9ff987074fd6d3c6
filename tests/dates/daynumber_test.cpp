// Day numbers: packing, splitting, the calendar they follow and the standard-type conversions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>

#include "dates/calendar.hpp"
#include "mervant/mervant.hpp"

namespace mervant {
namespace {

using namespace std::chrono;

// Day 0 of the numbering. A year counted from March has its leap day at the very end, which keeps
// the month starts the same in each year.
constexpr sys_days kDayZero = 1988y / March / 1;

// The year is counted from 1900 in an unsigned word, so 1899 is held as 65535.
struct Fields {
  std::uint16_t day, month, year;
  friend bool operator==(const Fields&, const Fields&) = default;
};

Fields Split(std::int16_t n) {
  // The fill value makes an output that SPLITDATE leaves unwritten show up as a wrong field.
  Fields f{0xAAAA, 0xAAAA, 0xAAAA};
  SPLITDATE(n, &f.day, &f.month, &f.year);
  return f;
}

std::string Describe(int n, const Fields& f) {
  std::ostringstream out;
  out << n << " -> " << f.day << "." << f.month << "." << f.year;
  return out.str();
}

// Prints the bare numbers, so a date that is not ok(), such as 29 February 1900, still reads
// normally in a failure message.
std::string Text(const year_month_day& d) {
  std::ostringstream out;
  out << int{d.year()} << "-" << unsigned{d.month()} << "-" << unsigned{d.day()};
  return out.str();
}

// The packing and splitting steps as they are written, with explicit floor divisions, a month
// search and the 29 February correction.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Counts years from March, so January and February belong to the year before as months 11 and 12.
// For 1 January 1990, y is 1 and m is 11: 365 days for the year, 306 for the month start and 0 for
// the day give 671. Months outside -9 to 14 would index beyond the month table.
DayNumber WrittenDatePack(int day, int month, int year) {
  auto y = static_cast<std::int16_t>(year - 88);
  int m;
  if (month < 3) {
    y = static_cast<std::int16_t>(y - 1);
    m = month + 10;
  } else {
    m = month - 2;
  }
  // Floor division is needed below zero: 29 February 1988 has y = -1 and q = -1, so -366 + 337 +
  // 28 gives -1. Truncation would make q 0 and the result 0.
  const int q = FloorDiv(y, 4);
  // Only the year term is kept to 16 bits. For 1 March 2078 it is 32850 + 22 = 32872, which wraps
  // to -32664, while 28 February 2078 adds its month and day to 32507 and reaches 32871 unwrapped.
  const auto t = static_cast<std::int16_t>(365 * y + q);
  return t + MonthStartDays[m - 1] + day - 1;
}

// Goes back through four-year cycles of 1461 days, years of 365 days and month starts. For -32768
// the cycle is -23 with remainder 835, which is year 2 of the cycle and day 105 of that year; this
// falls in the month starting at 92, giving 14 June and the year word 65534.
Fields WrittenSplitDate(int n) {
  const int c = FloorDiv(n, 1461);
  const int r = n - 1461 * c;
  int k = r / 365;
  int d = r % 365;
  // Only the last day of a cycle, r = 1460, gives k = 4. It is the leap day, day 365 of the fourth
  // year, not the first day of a fifth.
  if (k == 4) k = 3, d = 365;
  auto y = static_cast<std::int16_t>(k + 4 * c);
  int m = 12;
  while (d < MonthStartDays[m - 1]) --m;
  const int day = d - MonthStartDays[m - 1] + 1;
  int month;
  if (m <= 10) {
    month = m + 2;
  } else {
    month = m - 10;
    y = static_cast<std::int16_t>(y + 1);
  }
  return {static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(y + 88)};
}

struct WorkedDate {
  const char* name;
  std::int16_t day, month, year;
  DayNumber n;
};

const WorkedDate kWorkedDates[] = {
    {"1 March 1988, day zero", 1, 3, 88, 0},
    {"29 February 1988", 29, 2, 88, -1},
    {"31 December 1987", 31, 12, 87, -61},
    {"1 January 1990", 1, 1, 90, 671},
    {"29 February 1992, end of the first cycle", 29, 2, 92, 1460},
    {"1 March 1992, start of the second cycle", 1, 3, 92, 1461},
    {"24 December 1996", 24, 12, 96, 3220},
    {"31 December 1999", 31, 12, 99, 4322},
    {"1 January 2000", 1, 1, 100, 4323},
    {"29 February 2000", 29, 2, 100, 4382},
    {"1 March 2000", 1, 3, 100, 4383},
    {"1 January 1977", 1, 1, 77, -4077},
    {"31 December 2076", 31, 12, 176, 32447},
    {"1 March 1900", 1, 3, 0, -32142},
    {"29 February 1900 of the scheme", 29, 2, 0, -32143},
    {"1 January 1900", 1, 1, 0, -32202},
    {"1 March 1899, first usable day", 1, 3, -1, -32508},
    {"16 November 2077, last usable day", 16, 11, 177, 32767},
    {"1 March 1984, negative cycle start", 1, 3, 84, -1461},
    {"29 February 1984, negative cycle end", 29, 2, 84, -1462},
};

TEST(DayNumber, WorkedDatesPackAndSplit) {
  for (const WorkedDate& w : kWorkedDates) {
    SCOPED_TRACE(w.name);
    EXPECT_EQ(DATEPACK(w.day, w.month, w.year), w.n);
    const Fields expected{static_cast<std::uint16_t>(w.day), static_cast<std::uint16_t>(w.month),
                          static_cast<std::uint16_t>(w.year)};
    EXPECT_EQ(Split(static_cast<std::int16_t>(w.n)), expected) << Describe(w.n, Split(static_cast<std::int16_t>(w.n)));
  }
}

TEST(DayNumber, SplitsTheEndsOfTheSixteenBitRange) {
  EXPECT_EQ(Split(-32768), (Fields{14, 6, 65534}));  // 14 June 1898 in the scheme's calendar
  EXPECT_EQ(Split(32767), (Fields{16, 11, 177}));
}

struct PackCase {
  const char* name;
  std::int16_t day, month, year;
  DayNumber n;
};

// Nothing is validated: days and months outside their ranges run into the neighbouring ones.
TEST(DayNumber, PackCarriesDaysAndMonthsOver) {
  const PackCase cases[] = {
      {"30 February runs into March", 30, 2, 88, 0},
      {"31 April is 1 May", 31, 4, 88, 61},
      {"day 0 is the last of the month before", 0, 1, 90, 670},
      {"day 32 of January is 1 February", 32, 1, 90, 702},
      {"negative days count back", -30, 1, 90, 640},
      {"month 0 is December of the year before", 1, 0, 90, 640},
      {"month 13 is January of the year after", 1, 13, 90, 1036},
      {"month 14 is February of the year after", 1, 14, 90, 1067},
      {"month -9 is March of the year before", 1, -9, 90, 365},
      {"17 November 2077 leaves the 16-bit range", 17, 11, 177, 32768},
      {"28 February 2078 is the highest unwrapped number", 28, 2, 178, 32871},
      {"1 March 2078: the year term wraps", 1, 3, 178, -32664},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DATEPACK(c.day, c.month, c.year), c.n);
  }
}

// Months beyond -9 to 14 carry whole years as the months inside that range do.
TEST(DayNumber, PackCarriesAnyMonthIntoWholeYears) {
  const std::int16_t kDaysOfMonth[] = {1, 15, 31};
  for (int month = -40; month <= 40; ++month) {
    // The remainder of a negative number is negative in C++, hence the second step: month -40
    // gives -5, then 7, then 8, which leaves exactly -4 whole years.
    const int base = ((month - 1) % 12 + 12) % 12 + 1;  // the same month of the year, 1-12
    const int years = (month - base) / 12;
    for (const std::int16_t day : kDaysOfMonth) {
      EXPECT_EQ(DATEPACK(day, static_cast<std::int16_t>(month), 90),
                DATEPACK(day, static_cast<std::int16_t>(base), static_cast<std::int16_t>(90 + years)))
          << "month " << month;
    }
  }
  // The extreme months read nothing outside the month table (checked under the sanitizers).
  EXPECT_EQ(DATEPACK(1, 32767, 88), DATEPACK(1, 7, 88 + 2730));  // 32767 - 3 = 12 * 2730 + 4
  EXPECT_EQ(DATEPACK(1, -32768, 88), DATEPACK(1, 4, 88 - 2731));  // -32768 - 3 = 12 * -2731 + 1
}

TEST(DayNumber, PackMatchesTheWrittenStepsForEveryYearAndMonth) {
  const std::int16_t days[] = {-32768, -1, 0, 1, 29, 31, 32767};
  // A 16-bit counter could never pass 32767, so the loops count in int. With about 11 million
  // calls, a plain comparison keeps the reporting for a mismatch, and FAIL stops at the first.
  for (int year = -32768; year <= 32767; ++year) {
    // These are the months for which WrittenDatePack stays inside its month table; -9 leads to
    // index 0 and 14 to index 11.
    for (int month = -9; month <= 14; ++month) {
      for (const std::int16_t day : days) {
        const DayNumber expected = WrittenDatePack(day, month, year);
        const DayNumber actual = DATEPACK(day, static_cast<std::int16_t>(month), static_cast<std::int16_t>(year));
        if (actual != expected) {
          FAIL() << "DATEPACK(" << day << ", " << month << ", " << year << ") = " << actual << ", expected " << expected;
        }
      }
    }
  }
}

TEST(DayNumber, SplitMatchesTheWrittenStepsForEverySixteenBitValue) {
  for (int n = -32768; n <= 32767; ++n) {
    const Fields actual = Split(static_cast<std::int16_t>(n));
    const Fields expected = WrittenSplitDate(n);
    if (!(actual == expected)) FAIL() << Describe(n, actual) << ", expected " << Describe(n, expected);
  }
}

TEST(DayNumber, PackUndoesSplitOverTheUsableRange) {
  // The round trip starts at 1 March 1899, whose year term is -32508. One day earlier belongs to
  // the March year before, whose term of -32873 no longer fits in 16 bits, so packing would not
  // lead back.
  for (int n = -32508; n <= 32767; ++n) {
    const Fields f = Split(static_cast<std::int16_t>(n));
    const DayNumber packed = DATEPACK(static_cast<std::int16_t>(f.day), static_cast<std::int16_t>(f.month),
                                      static_cast<std::int16_t>(f.year));
    if (packed != n) FAIL() << Describe(n, f) << " packs to " << packed;
  }
}

// Every day from 1 March 1900 to 16 November 2077 against the standard civil calendar.
TEST(DayNumber, AgreesWithTheGregorianCalendarFrom1900To2077) {
  for (sys_days date = 1900y / March / 1; date <= sys_days{2077y / November / 16}; date += days{1}) {
    const year_month_day ymd{date};
    const auto n = static_cast<int>((date - kDayZero).count());
    const Fields fields{static_cast<std::uint16_t>(unsigned{ymd.day()}), static_cast<std::uint16_t>(unsigned{ymd.month()}),
                        static_cast<std::uint16_t>(int{ymd.year()} - 1900)};
    const DayNumber packed = DATEPACK(static_cast<std::int16_t>(fields.day), static_cast<std::int16_t>(fields.month),
                                      static_cast<std::int16_t>(fields.year));
    if (packed != n) FAIL() << Text(ymd) << " packs to " << packed << ", expected " << n;
    if (!(Split(static_cast<std::int16_t>(n)) == fields)) FAIL() << Describe(n, Split(static_cast<std::int16_t>(n))) << ", expected " << Text(ymd);
    if (ToYearMonthDay(n) != ymd || ToSysDays(n) != date) FAIL() << n << " converts to " << Text(ToYearMonthDay(n));
    if (FromYearMonthDay(ymd) != n || FromSysDays(date) != n) FAIL() << Text(ymd) << " converts to " << FromYearMonthDay(ymd);
  }
}

// Before 1 March 1900 the scheme's extra leap day puts each date one number lower.
TEST(DayNumber, BeforeMarch1900TheSchemeIsOneDayAhead) {
  // These numbers run from 1 March 1899 to 28 February 1900. The day count needs n + 1 because the
  // scheme has a 29 February 1900 between them and day zero, which the standard calendar lacks.
  for (int n = -32508; n <= -32144; ++n) {
    const sys_days date = kDayZero + days{n + 1};
    const year_month_day ymd{date};
    if (ToYearMonthDay(n) != ymd || ToSysDays(n) != date) FAIL() << n << " converts to " << Text(ToYearMonthDay(n));
    if (FromYearMonthDay(ymd) != n || FromSysDays(date) != n) FAIL() << Text(ymd) << " converts to " << FromYearMonthDay(ymd);
    const Fields f = Split(static_cast<std::int16_t>(n));
    if (f.day != unsigned{ymd.day()} || f.month != unsigned{ymd.month()}) FAIL() << Describe(n, f) << ", expected " << Text(ymd);
  }
}

TEST(DayNumber, TheSchemesOwnLeapDayOf1900) {
  EXPECT_EQ(ToYearMonthDay(-32143), 1900y / February / 29);
  EXPECT_FALSE(ToYearMonthDay(-32143).ok());
  // -32143 shares 1 March 1900 with -32142, so the way back from that day can give only one of
  // them, -32142.
  EXPECT_EQ(ToSysDays(-32143), sys_days{1900y / March / 1});
  EXPECT_EQ(FromYearMonthDay(1900y / February / 29), -32143);
  EXPECT_EQ(FromSysDays(1900y / February / 28), -32144);
  EXPECT_EQ(FromSysDays(1900y / March / 1), -32142);
}

TEST(DayNumber, ConversionsOutsideTheUsableRange) {
  for (const DayNumber n : {-32509, -32767, -32768, 32768, 32871, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(ToYearMonthDay(n).ok());
    // sys_days has no invalid state, so its minimum stands for a number without a date, whereas
    // year_month_day can report it through ok().
    EXPECT_EQ(ToSysDays(n), sys_days::min());
  }
  const sys_days outside[] = {1899y / February / 28, 2077y / November / 17, 2100y / January / 1,
                              sys_days::min(), sys_days::max()};
  for (const sys_days date : outside) EXPECT_EQ(FromSysDays(date), kInvalidDate);
  EXPECT_EQ(FromYearMonthDay(1899y / February / 28), kInvalidDate);
  EXPECT_EQ(FromYearMonthDay(2077y / November / 17), kInvalidDate);
  EXPECT_EQ(FromYearMonthDay(1997y / February / 29), kInvalidDate);
  EXPECT_EQ(FromYearMonthDay(1996y / April / 31), kInvalidDate);
  // year_month_day stores the fields unchecked, so a month 13 can be passed in and must be caught
  // by the conversion.
  EXPECT_EQ(FromYearMonthDay(year_month_day{year{1996}, month{13}, day{1}}), kInvalidDate);
  EXPECT_EQ(FromYearMonthDay(1899y / March / 1), -32508);
  EXPECT_EQ(FromYearMonthDay(2077y / November / 16), 32767);
}

TEST(DayNumber, SplitSkipsMissingOutputs) {
  std::uint16_t month = 0;
  // A caller that wants only the month may pass null for the day and the year.
  SPLITDATE(3220, nullptr, &month, nullptr);
  EXPECT_EQ(month, 12);
}

}  // namespace
}  // namespace mervant
