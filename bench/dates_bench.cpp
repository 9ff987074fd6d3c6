// Dates through the C entry points and the C++ API: DATEPACK and SPLITDATE against the
// std::chrono civil conversions, DATESTR against strftime, STRDATE against strptime. The peers
// start and end where the routines do: at a day number, and at a length-prefixed text.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "bench_support.hpp"
#include "mervant/mervant.h"
#include "mervant/mervant.hpp"

using namespace std::chrono;

namespace {

using mervant::DayNumber;
using mervant::kInvalidDate;

// The day number 0, 1 March 1988, as a count of days since 1970.
const int kEpochOffset = sys_days(year(1988) / March / 1).time_since_epoch().count();

struct Result {
  unsigned char bytes[256];
};

struct Date {
  std::int16_t day, month, year;  // year counted from 1900
};

struct Input {
  bench::Text text;
  mervant::ShortString cpp;
  std::string str;
};

std::tm BrokenDown(DayNumber n) {
  const year_month_day date(sys_days(days(n + kEpochOffset)));
  std::tm tm{};
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  tm.tm_year = static_cast<int>(date.year()) - 1900;
  return tm;
}

// STRDATE's work with strptime: blanks and tabs around the date, "." between day, month and a
// year of two or four digits, the year windowed into 1977-2076, the date validated (strptime
// accepts 31 April, so std::chrono checks it) and turned into a day number. strptime gives no
// position where the text stops being a date.
DayNumber StrptimeDate(const std::string& text) {
  std::tm tm{};
  const char* end = strptime(text.c_str(), " %d.%m.%Y", &tm);
  if (end == nullptr) return kInvalidDate;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return kInvalidDate;
  const int twoDigits = (tm.tm_year + 1900) % 100;
  const year_month_day date{year(twoDigits < 77 ? 2000 + twoDigits : 1900 + twoDigits),
                            month(static_cast<unsigned>(tm.tm_mon + 1)), day(static_cast<unsigned>(tm.tm_mday))};
  return date.ok() ? static_cast<DayNumber>(sys_days(date).time_since_epoch().count() - kEpochOffset) : kInvalidDate;
}

void RegisterStrdate(const std::string& inputCase, const std::vector<std::string>& texts) {
  std::vector<Input> inputs;
  for (const std::string& t : texts) inputs.push_back({bench::Text(t), mervant::ShortString(t), t});
  bench::Register("STRDATE", inputCase, "c", inputs, [](const Input& in) { return ::STRDATE(in.text.bytes.data()); });
  bench::Register("STRDATE", inputCase, "cpp", inputs, [](const Input& in) { return mervant::STRDATE(in.cpp); });
  bench::Register("STRDATE", inputCase, "strptime", inputs, [](const Input& in) { return StrptimeDate(in.str); });
}

const int registered = [] {
  std::vector<Date> dates;
  std::vector<DayNumber> numbers;
  std::vector<std::string> texts;
  for (DayNumber n = -4077; n <= 32447; n += 2713) {
    std::uint16_t d, m, y;
    mervant::SPLITDATE(static_cast<std::int16_t>(n), &d, &m, &y);
    dates.push_back({static_cast<std::int16_t>(d), static_cast<std::int16_t>(m), static_cast<std::int16_t>(y)});
    numbers.push_back(n);
    texts.push_back(mervant::DATESTR(n).str());
  }

  bench::Register("DATEPACK", "typical", "c", dates, [](const Date& d) { return ::DATEPACK(d.day, d.month, d.year); });
  bench::Register("DATEPACK", "typical", "cpp", dates, [](const Date& d) { return mervant::DATEPACK(d.day, d.month, d.year); });
  bench::Register("DATEPACK", "typical", "chrono", dates, [](const Date& d) {
    const year_month_day date{year(d.year + 1900), month(static_cast<unsigned>(d.month)), day(static_cast<unsigned>(d.day))};
    return sys_days(date).time_since_epoch().count() - kEpochOffset;
  });

  bench::Register("SPLITDATE", "typical", "c", numbers, [](DayNumber n) {
    std::uint16_t d, m, y;
    ::SPLITDATE(static_cast<std::int16_t>(n), &d, &m, &y);
    return d + m + y;
  });
  bench::Register("SPLITDATE", "typical", "cpp", numbers, [](DayNumber n) {
    std::uint16_t d, m, y;
    mervant::SPLITDATE(static_cast<std::int16_t>(n), &d, &m, &y);
    return d + m + y;
  });
  bench::Register("SPLITDATE", "typical", "chrono", numbers, [](DayNumber n) {
    const year_month_day date(sys_days(days(n + kEpochOffset)));
    return static_cast<unsigned>(date.day()) + static_cast<unsigned>(date.month()) + static_cast<int>(date.year());
  });

  bench::Register("DATESTR", "typical", "c", numbers, [](DayNumber n) {
    Result r;
    ::DATESTR(r.bytes, n);
    return r;
  });
  bench::Register("DATESTR", "typical", "cpp", numbers, [](DayNumber n) { return mervant::DATESTR(n); });
  bench::Register("DATESTR", "typical", "strftime", numbers, [](DayNumber n) {
    const std::tm tm = BrokenDown(n);
    Result r;
    r.bytes[0] = static_cast<unsigned char>(std::strftime(reinterpret_cast<char*>(r.bytes + 1), 255, "%d.%m.%y", &tm));
    return r;
  });

  RegisterStrdate("typical", texts);
  // Blanks around a date with a four-digit year: 255 characters in all.
  RegisterStrdate("worst", {std::string(119, ' ') + "24.12.1996" + std::string(126, ' ')});
  return 0;
}();

}  // namespace

MERVANT_BENCH_MAIN()
