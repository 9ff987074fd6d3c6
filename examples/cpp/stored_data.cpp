// Moving stored data to standard types: six-byte reals from old records, day numbers from old
// files. Build and run:
//   c++ -std=c++20 stored_data.cpp $(pkg-config --cflags --libs mervant) -o stored_data && ./stored_data
#include <chrono>
#include <iomanip>
#include <iostream>

#include <mervant/mervant.hpp>

int main() {
  using namespace mervant;

  // A six-byte real from an old record, and back.
  const std::uint8_t record[6] = {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C};
  Real48 amount = Real48::fromBytes(record);
  long double exact = amount.toLongDouble();   // every six-byte real is exactly a long double
  Real48 again = Real48::fromDouble(0.1);      // rounds as the original did
  std::cout << std::setprecision(21) << "stored 0.1 is exactly " << exact << '\n'
            << "DEZSTR = " << DEZSTR(amount).view() << '\n'
            << "fromDouble(0.1) gives the same bytes: " << std::boolalpha << (again == amount) << '\n'
            << "FORMDEZSTR = [" << FORMDEZSTR(Real48::fromDouble(-1234567.891), 15, 2).view() << "]\n";

  // Beyond the six-byte range: a typed exception in C++.
  try {
    Real48::fromDouble(1e39);
  } catch (const Overflow& failure) {
    std::cout << "1e39: " << failure.className() << ": " << failure.what() << '\n';
  }

  // A stored day number (days since 1 March 1988) as a calendar date, and back.
  std::chrono::year_month_day day = ToYearMonthDay(3220);
  DayNumber back = FromYearMonthDay(std::chrono::year{1996} / 12 / 24);
  std::cout << "day 3220 is " << static_cast<int>(day.year()) << '-' << static_cast<unsigned>(day.month()) << '-'
            << static_cast<unsigned>(day.day()) << ", and back: " << back << '\n';
  // Date arithmetic on sys_days: a week after day 3220.
  DayNumber later = FromSysDays(ToSysDays(3220) + std::chrono::days{7});
  std::cout << "a week later: day " << later << ", DATESTR = " << DATESTR(later).view() << '\n';
}
