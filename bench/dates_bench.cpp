// Dates: DATEPACK and SPLITDATE against the std::chrono civil conversions, DATESTR against strftime,
// STRDATE against strptime. The peers start and end where the routines do: at a day number.
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "bench_support.hpp"
#include "mervant/mervant.hpp"

using namespace mervant;
using namespace std::chrono;

namespace {

// The day number 0, 1 March 1988, as a count of days since 1970.
const int kEpochOffset = sys_days(year(1988) / March / 1).time_since_epoch().count();

struct Date {
  std::int16_t day, month, year;  // year counted from 1900
};

struct Text {
  std::array<char, 16> chars;
  std::size_t length;
};

std::tm BrokenDown(DayNumber n) {
  const year_month_day date(sys_days(days(n + kEpochOffset)));
  std::tm tm{};
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  tm.tm_year = static_cast<int>(date.year()) - 1900;
  return tm;
}

const int registered = [] {
  std::vector<Date> dates;
  std::vector<DayNumber> numbers;
  std::vector<ShortString> texts;
  std::vector<std::string> cTexts;
  for (DayNumber n = -4077; n <= 32447; n += 2713) {
    std::uint16_t d, m, y;
    SPLITDATE(static_cast<std::int16_t>(n), &d, &m, &y);
    dates.push_back({static_cast<std::int16_t>(d), static_cast<std::int16_t>(m), static_cast<std::int16_t>(y)});
    numbers.push_back(n);
    texts.push_back(DATESTR(n));
    cTexts.push_back(DATESTR(n).str());
  }

  bench::Register("DATEPACK", "typical", "mervant", dates, [](const Date& d) { return DATEPACK(d.day, d.month, d.year); });
  bench::Register("DATEPACK", "typical", "chrono", dates, [](const Date& d) {
    const year_month_day date{year(d.year + 1900), month(static_cast<unsigned>(d.month)), day(static_cast<unsigned>(d.day))};
    return sys_days(date).time_since_epoch().count() - kEpochOffset;
  });

  bench::Register("SPLITDATE", "typical", "mervant", numbers, [](DayNumber n) {
    std::uint16_t d, m, y;
    SPLITDATE(static_cast<std::int16_t>(n), &d, &m, &y);
    return d + m + y;
  });
  bench::Register("SPLITDATE", "typical", "chrono", numbers, [](DayNumber n) {
    const year_month_day date(sys_days(days(n + kEpochOffset)));
    return static_cast<unsigned>(date.day()) + static_cast<unsigned>(date.month()) + static_cast<int>(date.year());
  });

  bench::Register("DATESTR", "typical", "mervant", numbers, [](DayNumber n) { return DATESTR(n); });
  bench::Register("DATESTR", "typical", "strftime", numbers, [](DayNumber n) {
    const std::tm tm = BrokenDown(n);
    Text t;
    t.length = std::strftime(t.chars.data(), t.chars.size(), "%d.%m.%y", &tm);
    return t;
  });

  auto registerStrdate = [](const std::string& inputCase, std::vector<ShortString> texts, std::vector<std::string> cTexts) {
    bench::Register("STRDATE", inputCase, "mervant", std::move(texts), [](const ShortString& t) { return STRDATE(t); });
    bench::Register("STRDATE", inputCase, "strptime", std::move(cTexts), [](const std::string& t) {
      std::tm tm{};
      if (strptime(t.c_str(), "%d.%m.%y", &tm) == nullptr) return kInvalidDate;
      const year_month_day date{year(tm.tm_year + 1900), month(static_cast<unsigned>(tm.tm_mon + 1)),
                                day(static_cast<unsigned>(tm.tm_mday))};
      return date.ok() ? static_cast<DayNumber>(sys_days(date).time_since_epoch().count() - kEpochOffset) : kInvalidDate;
    });
  };
  registerStrdate("typical", texts, cTexts);
  // Blanks around the date: 255 characters in all.
  const std::string padded = std::string(119, ' ') + "24.12.1996" + std::string(126, ' ');
  registerStrdate("worst", {ShortString(padded)}, {padded});
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
