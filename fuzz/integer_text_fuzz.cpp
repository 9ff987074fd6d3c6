// Integer text: STRINT on any text, and the texts of any 32-bit value read back.
#include <charconv>

#include "fuzz_support.hpp"
#include "numbers/integer_text.hpp"

using namespace mervant;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input whole(data, size);
  const ShortString text = whole.rest();
  const std::int32_t value = STRINT(text);
  const std::uint16_t stop = LastValError();
  FUZZ_CHECK(stop <= text.length() + 1u);
  if (stop == 0) {
    // A text read in full names its value: its plain text reads back to the same number.
    FUZZ_CHECK(STRINT(INTSTR(value)) == value && LastValError() == 0);
  }

  fuzz::Input input(data, size);
  const std::int32_t number = static_cast<std::int32_t>(input.dword());
  const std::uint8_t width = input.byte();
  const ShortString plain = INTSTR(number);
  char expected[16];
  const char* end = std::to_chars(expected, expected + sizeof expected, number).ptr;
  FUZZ_CHECK(plain.view() == std::string_view(expected, static_cast<std::size_t>(end - expected)));
  FUZZ_CHECK(STRINT(plain) == number && LastValError() == 0);

  const ShortString zeros = FORMINTSTR(number, width);
  FUZZ_CHECK(zeros.length() == (plain.length() > width ? plain.length() : width));
  FUZZ_CHECK(zeros.view().ends_with(plain.view()));
  const ShortString field = RIGHTINTSTR(number, width);
  FUZZ_CHECK(field.length() == width);
  return 0;
}
