// Reading typed dates and the clock: STRDATE, its parser, and GETSYSZEIT.
#include <chrono>
#include <cstdint>
#include <cstring>

#include "mervant/dates.hpp"
#include "core/state.hpp"
#include "mervant/numbers.hpp"
#include "mervant/strings.hpp"
#include "core/integer_reading.hpp"
#include "platform/system/clock.hpp"
#include "strings/shared.hpp"
#include "dates/dateparse.hpp"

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

// What STRINT gives for the rest of a text from index `from` on: the value, and the position within
// that rest of the character that ended the number (0 when it was read to the end).
struct NumberRead {
  std::int32_t value;
  std::uint16_t stop;
};

NumberRead ReadNumber(const unsigned char* text, std::size_t length, std::size_t from) noexcept {
  const IntegerReading reading = ReadIntegerText(text, length, from, true);
  return {reading.value, static_cast<std::uint16_t>(reading.position == 0 ? 0 : reading.position - from)};
}

constexpr bool IsDayOfMonth(unsigned day, unsigned month, unsigned year) noexcept {
  if (month < 1 || month > 12 || day < 1) return false;
  if (day <= 28) return true;
  if (day == 29) return month != 2 || year % 4 == 0;
  if (day == 30) return month != 2;
  if (day == 31) return month == 1 || month == 3 || month == 5 || month == 7 || month == 8 || month == 10 || month == 12;
  return false;
}

// Day, month and year of the text as three numbers, each ending at the character that stopped
// it, whatever that is; the characters up to that one go before the next number is read. `stop`
// is left as STRINT would leave LastValError for the last number read.
bool ParseDayMonthYear(const unsigned char* chars, std::size_t length, std::uint16_t& stop, std::uint16_t& day,
                       std::uint16_t& month, std::uint16_t& year) noexcept {
  NumberRead number = ReadNumber(chars, length, 0);
  unsigned char expanded[8];
  if (length == 6 && number.stop == 0) {  // 'ddmmyy' becomes 'dd.mm.yy'
    expanded[0] = chars[0], expanded[1] = chars[1], expanded[2] = '.', expanded[3] = chars[2];
    expanded[4] = chars[3], expanded[5] = '.', expanded[6] = chars[4], expanded[7] = chars[5];
    chars = expanded;
    length = 8;
    number = ReadNumber(chars, length, 0);
  }
  stop = number.stop;
  if (number.value >= 100) return false;  // a plain number such as '1996' or '24121996'

  if (number.stop == 0) return false;
  const auto d = static_cast<std::uint16_t>(number.value);
  std::size_t from = number.stop < length ? number.stop : length;
  number = ReadNumber(chars, length, from);
  stop = number.stop;
  if (number.stop == 0) return false;
  const auto m = static_cast<std::uint16_t>(number.value);
  from += number.stop < length - from ? number.stop : length - from;
  number = ReadNumber(chars, length, from);
  stop = number.stop;
  if (number.stop != 0) return false;  // anything after the year

  // Reduce to 1-100 by hundreds (1899 to 99, 1900 and 2000 to 100), then window 77-176.
  auto y = static_cast<std::uint16_t>(number.value);
  if (y > 100) y = static_cast<std::uint16_t>((y - 1) % 100 + 1);
  if (y < 77) y = static_cast<std::uint16_t>(y + 100);

  if (!IsDayOfMonth(d, m, y)) return false;
  day = d, month = m, year = y;
  return true;
}

}  // namespace

// Writes day, month and year (counted from 1900) only when it succeeds.
bool ParseDateText(TextView text, std::uint16_t& day, std::uint16_t& month, std::uint16_t& year) {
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
    // As STRINT reads it, LastValError included.
    const IntegerReading reading = ReadIntegerText(text.chars(), text.length(), 0, true);
    SetLastValError(reading.position);
    const std::int32_t back = reading.value;
    const DayNumber today = TodayDayNumber(platform::CurrentClock().today());
    if (today == kInvalidDate) return false;
    const auto n = static_cast<std::int16_t>(static_cast<std::uint32_t>(today) + static_cast<std::uint32_t>(back));
    SPLITDATE(n, &day, &month, &year);
    return true;
  }

  std::uint16_t stop = 0;
  const bool parsed = ParseDayMonthYear(text.chars(), text.length(), stop, day, month, year);
  SetLastValError(stop);
  return parsed;
}

namespace {

// A text with no blank at either end and no tab is what DELSPACE makes of it: it is read as it
// stands, without the copy.
bool IsItsOwnDelspace(TextView text) noexcept {
  const std::size_t length = text.length();
  if (length == 0) return true;
  if (text.at(1) == ' ' || text.at(length) == ' ') return false;
  // A loop the compiler unrolls: a call of memchr costs more than the few characters of a date.
  for (std::size_t i = 1; i <= length; ++i) {
    if (text.at(i) == '\t') return false;
  }
  return true;
}

}  // namespace

std::int32_t in_place::STRDATE(TextView text) {
  std::uint16_t day = 0, month = 0, year = 0;
  const bool parsed = IsItsOwnDelspace(text) ? ParseDateText(text, day, month, year)
                                             : ParseDateText(ReturnedText<&in_place::DELSPACE>::call(text), day, month, year);
  if (!parsed) return kInvalidDate;
  return DATEPACK(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month), static_cast<std::int16_t>(year));
}

std::int32_t STRDATE(const ShortString& text) { return in_place::STRDATE(text); }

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
