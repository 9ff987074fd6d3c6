// The clock service: today's local date and the local time of day.
#pragma once

#include <cstdint>

namespace mervant::platform {

// A local calendar date with the full year (1996, not 96).
struct ClockDate {
  int year;
  int month;  // 1-12
  int day;    // 1-31
};

// A local time of day.
struct ClockTime {
  int hours;       // 0-23
  int minutes;     // 0-59
  int seconds;     // 0-59 (60 in a leap second)
  int hundredths;  // 0-99
};

// Where the date routines learn what day and time it is. Date and time are two separate readings,
// as on the original system, so a caller that reads the date first and the time second can pair
// the old day's date with the new day's time at midnight.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual ClockDate today() const noexcept = 0;
  virtual ClockTime timeOfDay() const noexcept = 0;
};

// The clock the date routines use: the system's local clock unless one was installed.
const Clock& CurrentClock() noexcept;

// Makes `clock` the current clock for every thread and returns the previous one; nullptr brings
// back the system clock. The installed clock must outlive its use.
const Clock* InstallClock(const Clock* clock) noexcept;

}  // namespace mervant::platform
