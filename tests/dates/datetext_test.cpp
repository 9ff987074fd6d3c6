// Date and time texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/state.hpp"
#include "dates/calendar.hpp"
#include "mervant/mervant.hpp"
#include "numbers/integer_text.hpp"

namespace mervant {
namespace {

// The texts built as their steps describe, from the integer fields and the string primitives.
// Before 1900 the year word (65535, 65534) is shown as the last two digits of the calendar year.
ShortString ShortDateFromFields(std::int32_t n) {
  // Keeping only the low 16 bits makes 65536 look like 0 and -32767 like 0x8001, so both special
  // values below are recognised whatever the upper bits hold.
  const auto low = static_cast<std::uint16_t>(n);
  // Day number 0 is spent on the empty date, so 1 March 1988, which has that number, has no text
  // of its own.
  if (low == 0) return ShortString();
  if (low == 0x8001) return ShortString("??????");
  std::uint16_t day = 0, month = 0, year = 0;
  SPLITDATE(static_cast<std::int16_t>(low), &day, &month, &year);
  int twoDigitYear = year;
  if (twoDigitYear > 99) twoDigitYear -= 100;
  // This starts again from year, because the line above has already taken 100 off the wrapped
  // word: 65535 - 65536 + 100 gives 99 for 1899, and 65534 gives 98 for 1898.
  if (year >= 65534) twoDigitYear = year - 65536 + 100;
  return ConcatStr(ConcatStr(RIGHTINTSTR(day, 2), FORMINTSTR(month, 2)), FORMINTSTR(twoDigitYear, 2));
}

ShortString DateFromFields(std::int32_t n) {
  ShortString s;
  // Eight characters hold the six digits and the two separators added below.
  StoreTrunc(ShortDateFromFields(n), StringVar(s, 8));
  if (s.empty()) return s;
  // The later position goes first, since an insertion shifts what follows it: 241296 becomes
  // 2412.96 and then 24.12.96. The other way round would give 24.1.296.
  InsertStr(CharStr(DateSep), StringVar(s, 8), 5);
  InsertStr(CharStr(DateSep), StringVar(s, 8), 3);
  return s;
}

ShortString TimeFromFields(std::int32_t seconds) {
  // Division and remainder both round toward zero, so -900 seconds are 0 hours and -15 minutes,
  // and the minus sign ends up behind the separator.
  const std::int32_t hours = seconds / 3600;
  const std::int32_t minutes = seconds % 3600 / 60;
  // The hours are cut to their last two characters, so 100 hours read 00 and -10 hours read 10,
  // whereas the minutes keep a third character, as in -15.
  return ConcatStr(ConcatStr(RIGHTINTSTR(hours, 2), CharStr(TimeSep())), FORMINTSTR(minutes, 2));
}

struct DateTextCase {
  const char* name;
  std::int32_t n;
  const char* shortText;
  const char* text;
};

TEST(DateText, ShowsDaysAndTheSpecialValues) {
  const DateTextCase cases[] = {
      {"the empty date", 0, "", ""},
      {"only the low 16 bits count", 65536, "", ""},
      {"the invalid date", -32767, "??????", "??.??.??"},
      {"the invalid date in the low 16 bits", 32769, "??????", "??.??.??"},
      {"single-digit day behind a blank", 671, " 10190", " 1.01.90"},
      {"24 December 1996", 3220, "241296", "24.12.96"},
      {"2 March 1988", 1, " 20388", " 2.03.88"},
      {"29 February 1988", -1, "290288", "29.02.88"},
      {"1 January 2000", 4323, " 10100", " 1.01.00"},
      {"29 February 2000", 4382, "290200", "29.02.00"},
      {"1 January 1977", -4077, " 10177", " 1.01.77"},
      {"16 November 2077", 32767, "161177", "16.11.77"},
      {"1 January 1900 looks like 2000", -32202, " 10100", " 1.01.00"},
      {"the upper bits are ignored", 3220 + 3 * 65536, "241296", "24.12.96"},
      {"negative arguments too", 3220 - 65536, "241296", "24.12.96"},
      {"31 December 1899", -32203, "311299", "31.12.99"},
      {"1 March 1899", -32508, " 10399", " 1.03.99"},
      {"32768, 17 November 2077 from DATEPACK, reads as 1898", 32768, "140698", "14.06.98"},
      {"the lowest 16-bit value", -32768, "140698", "14.06.98"},
  };
  for (const DateTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SDATESTR(c.n).str(), c.shortText);
    EXPECT_EQ(DATESTR(c.n).str(), c.text);
  }
}

TEST(DateText, EverySixteenBitValueMatchesTheFieldByFieldText) {
  for (std::int32_t n = 0; n <= 0xFFFF; ++n) {
    const ShortString shortText = SDATESTR(n);
    const ShortString text = DATESTR(n);
    if (!(shortText == ShortDateFromFields(n))) FAIL() << n << ": '" << shortText.str() << "'";
    if (!(text == DateFromFields(n))) FAIL() << n << ": '" << text.str() << "'";
    if (n != 0 && (shortText.length() != 6 || text.length() != 8)) FAIL() << n << ": '" << text.str() << "'";
  }
}

struct TimeTextCase {
  std::int32_t seconds;
  const char* text;
};

TEST(TimeText, ShowsHoursAndMinutes) {
  const TimeTextCase cases[] = {
      {0, " 0.00"},        {32730, " 9.05"},      {3599, " 0.59"},       {3600, " 1.00"},
      {45000, "12.30"},    {49500, "13.45"},      {86399, "23.59"},      {90000, "25.00"},
      {360000, "00.00"},   {363540, "00.59"},     {-60, " 0.-1"},        {-900, " 0.-15"},
      {-3600, "-1.00"},    {-36000, "10.00"},     {INT32_MAX, "23.14"},  {INT32_MIN, "23.-14"},
  };
  for (const TimeTextCase& c : cases) EXPECT_EQ(TIMESTR(c.seconds).str(), c.text) << c.seconds;
}

TEST(TimeText, MatchesTheFieldByFieldText) {
  // ADD_FAILURE is used because FAIL returns without a value, which a lambda returning bool cannot
  // do; the result lets the long loop stop at its first mismatch.
  const auto check = [](std::int32_t seconds) {
    const ShortString text = TIMESTR(seconds);
    if (!(text == TimeFromFields(seconds))) {
      ADD_FAILURE() << seconds << ": '" << text.str() << "', expected '" << TimeFromFields(seconds).str() << "'";
      return false;
    }
    return true;
  };
  // The range reaches 111 hours on both sides of zero, past the point at 360000 seconds where the
  // hours need a third digit.
  for (std::int32_t s = -400000; s <= 400000; ++s) {
    if (!check(s)) return;
  }
  for (const std::int32_t s : {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 59, 359999, 360000, -359999, -360000}) {
    check(s);
  }
}

}  // namespace
}  // namespace mervant
