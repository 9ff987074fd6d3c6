// Day numbers: days counted from 1 March 1988, packed from and split into day, month and year.
#include <chrono>
#include <cstdint>

#include "mervant/dates.hpp"
#include "dates/calendar.hpp"

namespace mervant {
namespace {

constexpr int kDaysPerCycle = 1461;  // four shifted years, the last one ending on 29 February

// 2141 × d + 1305 for day d (0-365) of a shifted year: the high 16 bits are the shifted month
// (0 = March ... 11 = February) and the low 16 bits divided by 2141 are the days since its start.
constexpr std::uint32_t MonthAndDayOfShiftedYear(std::uint32_t dayOfYear) noexcept { return 2141 * dayOfYear + 1305; }

constexpr bool MonthFormulaMatchesTable() {
  for (int d = 0; d <= 365; ++d) {
    int m = 11;
    while (d < MonthStartDays[m]) --m;
    const std::uint32_t monthAndDay = MonthAndDayOfShiftedYear(static_cast<std::uint32_t>(d));
    if (monthAndDay >> 16 != static_cast<std::uint32_t>(m)) return false;
    if ((monthAndDay & 0xFFFF) / 2141 != static_cast<std::uint32_t>(d - MonthStartDays[m])) return false;
  }
  return true;
}
static_assert(MonthFormulaMatchesTable());

// The range within which day numbers and dates convert both ways.
constexpr DayNumber kFirstUsableDay = -32508;  // 1 March 1899
constexpr DayNumber kLastUsableDay = 32767;    // 16 November 2077
// From 1 March 1900 on the scheme is the Gregorian calendar; before it, the scheme's own
// 29 February 1900 (day -32143) puts every date one day number lower than the Gregorian count.
constexpr DayNumber kFirstGregorianDay = -32142;
constexpr std::chrono::sys_days kDayZero{std::chrono::year{1988} / std::chrono::March / 1};

}  // namespace

// The year runs from March, so the leap day ends it and the year term is 365y + floor(y/4).
// Any month carries into whole years: (month - 3) splits by floor division into the years it
// moves and the March-based month 0-11 that indexes MonthStartDays. For months 1-12 this is the
// classic rule (January and February belong to the year before); it also gives month 0 as
// December of the year before and month 15 as March of the year after, for every month value.
// The year term is 16 bits wide, so from 1 March 2078 on it wraps around.
DayNumber DATEPACK(std::int16_t day, std::int16_t month, std::int16_t year) {
  constexpr int kMonthBias = 12 * 2731;  // makes month - 3 non-negative, so division floors
  const int monthsFromMarch = month - 3;
  const int carriedYears = (monthsFromMarch + kMonthBias) / 12 - kMonthBias / 12;
  const int monthIndex = monthsFromMarch - 12 * carriedYears;
  const auto y = static_cast<std::int16_t>(year - 88 + carriedYears);
  const auto yearTerm = static_cast<std::int16_t>(365 * y + (y >> 2));  // >> 2 floors
  return yearTerm + MonthStartDays[monthIndex] + day - 1;
}

// Years and days in one step: four times the biased day number plus 3, divided by the 1461 days
// of a cycle, counts the whole years (a year of 365 days, the fourth of 366 ending on the leap
// day), and the remainder divided by 4 is the day of the shifted year. 2141 / 65536 is close
// enough to 5 / 153 for the month and its first day to come out of one multiplication. All values
// are unsigned and small, so every division is a multiplication. A null output pointer is skipped.
void SPLITDATE(std::int16_t n, std::uint16_t* day, std::uint16_t* month, std::uint16_t* year) {
  constexpr std::uint32_t kCycleBias = 23 * kDaysPerCycle;  // more than 32768
  const std::uint32_t quarterDays = 4 * static_cast<std::uint32_t>(n + static_cast<int>(kCycleBias)) + 3;
  const std::uint32_t years = quarterDays / kDaysPerCycle;  // since 1 March 1896, 92 years before day 0
  const std::uint32_t dayOfYear = quarterDays % kDaysPerCycle / 4;
  const std::uint32_t monthAndDay = MonthAndDayOfShiftedYear(dayOfYear);
  const std::uint32_t monthIndex = monthAndDay >> 16;
  const std::uint32_t inNextYear = monthIndex >= 10 ? 1 : 0;  // January and February
  if (day != nullptr) *day = static_cast<std::uint16_t>((monthAndDay & 0xFFFF) / 2141 + 1);
  if (month != nullptr) *month = static_cast<std::uint16_t>(monthIndex + 3 - 12 * inNextYear);
  // Years before 1900 wrap to 65535 and 65534.
  if (year != nullptr) *year = static_cast<std::uint16_t>(years + inNextYear + 88 - 4 * 23);
}

// Day numbers outside 1 March 1899 to 16 November 2077 name no date: a year_month_day whose
// ok() is false (month and day 0). Day -32143 gives 1900-02-29, which is not ok() either but is
// the scheme's own day.
std::chrono::year_month_day ToYearMonthDay(DayNumber n) {
  using namespace std::chrono;
  if (n < kFirstUsableDay || n > kLastUsableDay) return year_month_day{year{0}, month{0}, day{0}};
  std::uint16_t d = 0, m = 0, y = 0;
  SPLITDATE(static_cast<std::int16_t>(n), &d, &m, &y);
  return year_month_day{year{1900 + static_cast<std::int16_t>(y)}, month{m}, day{d}};
}

// The day the number names; the scheme's 29 February 1900 becomes 1 March 1900, as the standard
// calendar treats that date. Outside the usable range: sys_days::min().
std::chrono::sys_days ToSysDays(DayNumber n) {
  if (n < kFirstUsableDay || n > kLastUsableDay) return std::chrono::sys_days::min();
  return kDayZero + std::chrono::days{n < kFirstGregorianDay ? n + 1 : n};
}

// kInvalidDate for days outside the usable range. The range is checked before subtracting, so
// that no count, however far out, overflows.
DayNumber FromSysDays(std::chrono::sys_days date) {
  const auto count = date.time_since_epoch().count();
  const auto zero = kDayZero.time_since_epoch().count();
  // Before 1 March 1900 the Gregorian count is one above the day number.
  if (count < zero + kFirstUsableDay + 1 || count > zero + kLastUsableDay) return kInvalidDate;
  const auto n = static_cast<DayNumber>(count - zero);
  return n < kFirstGregorianDay ? n - 1 : n;
}

// kInvalidDate for an impossible date and for dates outside the usable range; 29 February 1900,
// impossible in the standard calendar, is the scheme's day -32143.
DayNumber FromYearMonthDay(std::chrono::year_month_day date) {
  using namespace std::chrono;
  if (date == year{1900} / February / 29) return kFirstGregorianDay - 1;
  if (!date.ok()) return kInvalidDate;
  return FromSysDays(sys_days{date});
}

}  // namespace mervant
