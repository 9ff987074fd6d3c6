// Dates: STRDATE on any text, and the texts of any day number and time read back.
#include "core/state.hpp"
#include "fuzz_support.hpp"

using namespace mervant;

namespace {
// 1 January 1977 and 31 December 2076: the years that a two-digit date text can name.
constexpr DayNumber kFirstWindowDay = -4077;
constexpr DayNumber kLastWindowDay = 32447;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input whole(data, size);
  const ShortString text = whole.rest();
  // The empty text and "0" read no number and leave LastValError as it was.
  SetLastValError(0);
  const DayNumber date = STRDATE(text);
  FUZZ_CHECK(LastValError() <= text.length() + 1u);
  if (date >= kFirstWindowDay && date <= kLastWindowDay) {
    FUZZ_CHECK(STRDATE(DATESTR(date)) == date);
  }

  fuzz::Input input(data, size);
  const std::int32_t n = static_cast<std::int32_t>(input.dword());
  const std::int16_t low = static_cast<std::int16_t>(n);
  const ShortString shortText = SDATESTR(n);
  const ShortString dateText = DATESTR(n);
  FUZZ_CHECK(dateText.length() <= 8);
  if (low == 0) FUZZ_CHECK(shortText.empty() && dateText.empty());
  if (low >= -32202) FUZZ_CHECK(low == 0 || shortText.length() == 6);
  if (low >= kFirstWindowDay && low <= kLastWindowDay) {
    FUZZ_CHECK(STRDATE(dateText) == low);
    // Six digits read back as a date; a single-digit day has a blank in front and reads as a number.
    if (low != 0 && shortText.at(1) != ' ') FUZZ_CHECK(STRDATE(shortText) == low);
  }
  FUZZ_CHECK(TIMESTR(n).length() <= 6);

  std::uint16_t day, month, year;
  SPLITDATE(low, &day, &month, &year);
  FUZZ_CHECK(day >= 1 && day <= 31 && month >= 1 && month <= 12);
  if (low >= -32508) {
    FUZZ_CHECK(DATEPACK(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month), static_cast<std::int16_t>(year)) == low);
  }
  return 0;
}
