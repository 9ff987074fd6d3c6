// Decimal text: STRDEZ on any text, and any six bytes written as text, rounded and formatted.
#include <cmath>

#include "fuzz_support.hpp"
#include "numbers/decimal_text.hpp"

using namespace mervant;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input whole(data, size);
  const ShortString text = whole.rest();
  const RealReading reading = TextToReal(text);
  FUZZ_CHECK(reading.position <= text.length() + 1u);
  if (reading.position != 0) FUZZ_CHECK(reading.value == 0);
  try {
    STRDEZ(text);
    FUZZ_CHECK(LastValError() == reading.position);
  } catch (const Overflow&) {
    // Beyond the range of the six-byte real: the promised failure, not a finding.
  }

  if (size < 6) return 0;
  fuzz::Input input(data, size);
  std::uint8_t bytes[6];
  for (std::uint8_t& b : bytes) b = input.byte();
  const std::uint8_t width = input.byte();
  const std::uint8_t decimals = input.byte() % 11;
  const Real48 value = Real48::fromBytes(bytes);

  // Every value of magnitude 10^-3 and up comes back to the same six bytes from its text.
  const ShortString shown = DEZSTR(value);
  if (!value.isZero() && std::fabs(value.toLongDouble()) >= 1e-3L) {
    const Real48 back = STRDEZ(shown);
    FUZZ_CHECK(LastValError() == 0);
    FUZZ_CHECK(back == value);
  }

  const Real48 rounded = RUNDEN(value, decimals);
  const long double difference = std::fabs(rounded.toLongDouble() - value.toLongDouble());
  // At most half a unit of the last decimal, and the six-byte rounding of the result.
  FUZZ_CHECK(difference <= 0.5L / PowersOfTen[decimals].toLongDouble() + std::fabs(value.toLongDouble()) * 1e-11L);
  FUZZ_CHECK(FORMDEZSTR(value, width, decimals).length() == width);
  FUZZ_CHECK(SIMPLEFORMDEZSTR(value, width, decimals).length() >= width);
  return 0;
}
