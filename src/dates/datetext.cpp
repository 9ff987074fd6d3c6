// Date and time texts: '241296', '24.12.96' and '13.45'.
#include <cstdint>
#include <cstring>

#include "mervant/dates.hpp"
#include "core/state.hpp"
#include "dates/calendar.hpp"

namespace mervant {
namespace {

constexpr std::uint16_t kInvalidDateWord = 0x8001;  // -32767 in 16 bits

// The fields are written straight into the result: the day and the hour right-aligned in two
// characters behind a blank, month, year and minutes with a leading zero.
void PutTwoDigits(unsigned char* out, unsigned value) noexcept {
  out[0] = static_cast<unsigned char>('0' + value / 10);
  out[1] = static_cast<unsigned char>('0' + value % 10);
}

void PutBlankPadded(unsigned char* out, unsigned value) noexcept {
  if (value >= 10) return PutTwoDigits(out, value);
  out[0] = ' ';
  out[1] = static_cast<unsigned char>('0' + value);
}

// Day, month and two-digit year of the low 16 bits of n as six characters, "??????" for the
// invalid date. Dates before 1900 (whose year word is 65535 or 65534) show the last two digits of
// their calendar year, 1899 as 99, just as 1900 shows as 00, so the text keeps its six characters.
void PutShortDate(unsigned char* out, std::uint16_t n) noexcept {
  if (n == kInvalidDateWord) {
    std::memset(out, '?', 6);
    return;
  }
  std::uint16_t day = 0, month = 0, year = 0;
  SPLITDATE(static_cast<std::int16_t>(n), &day, &month, &year);
  PutBlankPadded(out, day);
  PutTwoDigits(out + 2, month);
  PutTwoDigits(out + 4, static_cast<unsigned>((static_cast<std::int16_t>(year) + 100) % 100));
}

}  // namespace

ShortString SDATESTR(std::int32_t n) {
  ShortString text;
  const auto low = static_cast<std::uint16_t>(n);
  if (low == 0) return text;  // the empty date
  PutShortDate(text.chars(), low);
  text.setLength(6);
  return text;
}

ShortString DATESTR(std::int32_t n) {
  ShortString text;
  const auto low = static_cast<std::uint16_t>(n);
  if (low == 0) return text;
  unsigned char fields[6];
  PutShortDate(fields, low);
  unsigned char* out = text.chars();
  out[0] = fields[0];
  out[1] = fields[1];
  out[2] = DateSep;
  out[3] = fields[2];
  out[4] = fields[3];
  out[5] = DateSep;
  out[6] = fields[4];
  out[7] = fields[5];
  text.setLength(8);
  return text;
}

// Hours are not reduced modulo 24 and keep only their last two characters; a negative count
// shows its signs the way the integer fields write them (' 0.-15' for -900 seconds).
ShortString TIMESTR(std::int32_t seconds) {
  const std::int32_t hours = seconds / 3600;
  const std::int32_t minutes = seconds % 3600 / 60;
  ShortString text;
  unsigned char* out = text.chars();
  // The hour: its decimal text right-aligned in two characters, cut at the left.
  if (hours >= 10) {
    PutTwoDigits(out, static_cast<unsigned>(hours % 100));
  } else if (hours >= 0) {
    PutBlankPadded(out, static_cast<unsigned>(hours));
  } else if (hours > -10) {
    out[0] = '-';
    out[1] = static_cast<unsigned char>('0' - hours);
  } else {
    PutTwoDigits(out, static_cast<unsigned>(-hours % 100));
  }
  out[2] = TimeSep();
  // The minutes: at least two characters, zero-padded, the sign in front.
  std::uint8_t length = 5;
  if (minutes >= 0) {
    PutTwoDigits(out + 3, static_cast<unsigned>(minutes));
  } else if (minutes > -10) {
    out[3] = '-';
    out[4] = static_cast<unsigned char>('0' - minutes);
  } else {
    out[3] = '-';
    PutTwoDigits(out + 4, static_cast<unsigned>(-minutes));
    length = 6;
  }
  text.setLength(length);
  return text;
}

}  // namespace mervant
