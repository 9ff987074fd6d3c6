// Dates and times: day numbers, date and time texts, the date parser and the clock.
#pragma once

#include <chrono>
#include <cstdint>

#include "mervant/shortstring.hpp"

namespace mervant MERVANT_VISIBLE {

// Days since 1 March 1988; 0 is also the empty date, -32767 the invalid one.
using DayNumber = std::int32_t;
// Seconds since midnight.
using SecondOfDay = std::int32_t;
inline constexpr DayNumber kInvalidDate = -32767;

// Day numbers. Years are counted from 1900.
DayNumber DATEPACK(std::int16_t day, std::int16_t month, std::int16_t year);
void SPLITDATE(std::int16_t n, std::uint16_t* day, std::uint16_t* month, std::uint16_t* year);

// Date and time text.
ShortString SDATESTR(std::int32_t n);
ShortString DATESTR(std::int32_t n);
ShortString TIMESTR(std::int32_t seconds);

// Date parsing and the clock.
std::int32_t STRDATE(const ShortString& text);
void GETSYSZEIT(std::int32_t* date, std::int32_t* seconds);

// Moving stored dates to and from the standard calendar types. The day numbers from -32142
// (1 March 1900) on are Gregorian dates; earlier ones follow the scheme's own calendar, which has
// a 29 February 1900.
// Dates convert both ways from -32508 (1 March 1899) to 32767 (16 November 2077). Outside that
// range ToYearMonthDay gives a date whose ok() is false and ToSysDays gives sys_days::min(), and
// From... gives kInvalidDate (also for impossible dates). Day -32143 is 1900-02-29 (not ok())
// as a year_month_day and 1 March 1900 as a sys_days; 0 converts to 1 March 1988.
std::chrono::year_month_day ToYearMonthDay(DayNumber n);
std::chrono::sys_days ToSysDays(DayNumber n);
DayNumber FromYearMonthDay(std::chrono::year_month_day date);
DayNumber FromSysDays(std::chrono::sys_days date);

}  // namespace mervant
