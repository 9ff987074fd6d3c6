// Reading typed dates and the clock: STRDATE, its parser, and GETSYSZEIT.
#include <chrono>
#include <cstdint>

#include "mervant/dates.hpp"
#include "mervant/frame.hpp"
#include "mervant/numbers.hpp"
#include "mervant/strings.hpp"
#include "platform/clock.hpp"

namespace mervant {
namespace {

// Today's day number, or kInvalidDate when the clock shows a date that no day number can carry
// (after 16 November 2077): the date routines then answer "invalid date" instead of a wrapped
// number that would name a day in 1898.
DayNumber TodayDayNumber(const platform::ClockDate& today) noexcept {
  using namespace std::chrono;
  if (today.year < 1899 || today.year > 2077 || today.month < 1 || today.month > 12 || today.day < 1 ||
      today.day > 31) {
    return kInvalidDate;
  }
  return FromYearMonthDay(year{today.year} / month{static_cast<unsigned>(today.month)} /
                          day{static_cast<unsigned>(today.day)});
}

// The number at the beginning of t and the position that ended it.
struct NumberRead {
  std::int32_t value;
  std::uint16_t stop;
};

NumberRead ReadNumber(const ShortString& t) noexcept {
  const std::int32_t value = STRINT(t);
  return {value, LastValError()};
}

constexpr bool IsDayOfMonth(unsigned day, unsigned month, unsigned year) noexcept {
  if (month < 1 || month > 12 || day < 1) return false;
  if (day <= 28) return true;
  if (day == 29) return month != 2 || year % 4 == 0;
  if (day == 30) return month != 2;
  if (day == 31) return month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10 || month == 12;
  return false;
}

}  // namespace

// Writes day, month and year (counted from 1900) only when it succeeds.
bool ParseDateText(const ShortString& text, std::uint16_t& day, std::uint16_t& month, std::uint16_t& year) {
  if (text.empty()) {  // the empty date, day number 0
    day = 1, month = 3, year = 88;
    return true;
  }
  if (text.length() == 1 && text.at(1) == '0') {  // today
    const platform::ClockDate today = platform::CurrentClock().today();
    if (TodayDayNumber(today) == kInvalidDate) return false;
    day = static_cast<std::uint16_t>(today.day);
    month = static_cast<std::uint16_t>(today.month);
    year = static_cast<std::uint16_t>(today.year - 1900);
    return true;
  }
  if (text.at(1) == '-') {  // days before today; the sum wraps to 16 bits
    const std::int32_t back = STRINT(text);
    const DayNumber today = TodayDayNumber(platform::CurrentClock().today());
    if (today == kInvalidDate) return false;
    const auto n = static_cast<std::int16_t>(static_cast<std::uint32_t>(today) + static_cast<std::uint32_t>(back));
    SPLITDATE(n, &day, &month, &year);
    return true;
  }

  ShortString t = text;
  NumberRead number = ReadNumber(t);
  if (t.length() == 6 && number.stop == 0) {  // 'ddmmyy' becomes 'dd.mm.yy'
    unsigned char* c = t.chars();
    c[7] = c[5], c[6] = c[4], c[5] = '.', c[4] = c[3], c[3] = c[2], c[2] = '.';
    t.setLength(8);
    number = ReadNumber(t);
  }
  if (number.value >= 100) return false;  // a plain number such as '1996' or '24121996'

  // Day and month each end at the character that stopped their number, whatever it is.
  if (number.stop == 0) return false;
  const auto d = static_cast<std::uint16_t>(number.value);
  DeleteChars(t, 1, static_cast<std::int16_t>(number.stop));
  number = ReadNumber(t);
  if (number.stop == 0) return false;
  const auto m = static_cast<std::uint16_t>(number.value);
  DeleteChars(t, 1, static_cast<std::int16_t>(number.stop));
  number = ReadNumber(t);
  if (number.stop != 0) return false;  // anything after the year

  // Reduce to 1-100 by hundreds (1899 to 99, 1900 and 2000 to 100), then window 77-176.
  auto y = static_cast<std::uint16_t>(number.value);
  if (y > 100) y = static_cast<std::uint16_t>((y - 1) % 100 + 1);
  if (y < 77) y = static_cast<std::uint16_t>(y + 100);

  if (!IsDayOfMonth(d, m, y)) return false;
  day = d, month = m, year = y;
  return true;
}

std::int32_t STRDATE(const ShortString& text) {
  std::uint16_t day = 0, month = 0, year = 0;
  if (!ParseDateText(DELSPACE(text), day, month, year)) return kInvalidDate;
  return DATEPACK(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month), static_cast<std::int16_t>(year));
}

// The date is read before the time. A clock date after 16 November 2077 gives kInvalidDate.
// A null output pointer is skipped.
void GETSYSZEIT(std::int32_t* date, std::int32_t* seconds) {
  const platform::Clock& clock = platform::CurrentClock();
  const DayNumber today = TodayDayNumber(clock.today());
  const platform::ClockTime now = clock.timeOfDay();
  if (date != nullptr) *date = today;
  if (seconds != nullptr) *seconds = (now.hours * 60 + now.minutes) * 60 + now.seconds;
}

}  // namespace mervant
