// Numbers: integer text, the six-byte real, decimal text, rounding and German amounts.
#pragma once

#include <cstdint>

#include "mervant/real48.hpp"
#include "mervant/shortstring.hpp"

namespace mervant MERVANT_VISIBLE {

// Integer text.
ShortString INTSTR(std::int32_t value);
ShortString FORMINTSTR(std::int32_t value, std::uint16_t width);
std::int32_t STRINT(const ShortString& text);  // sets LastValError

// Decimal text of reals, in the x87 extended working format.
Real48 STRDEZ(const ShortString& text);  // sets LastValError; throws Overflow
ShortString DEZSTR(Real48 value);

// Rounding and formatted decimals.
Real48 RUNDEN(Real48 value, std::uint8_t decimals);
ShortString FORMDEZSTR(Real48 value, std::uint8_t width, std::uint8_t decimals);
ShortString SIMPLEFORMDEZSTR(Real48 value, std::uint8_t width, std::uint8_t decimals);

}  // namespace mervant
