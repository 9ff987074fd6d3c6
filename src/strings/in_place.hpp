// The text routines in the form that reads the text where it lies, no further than its length
// byte and characters: the C entry points hand them the caller's bytes, the C++ API its
// ShortString. (Namespace in_place also holds the inline entry forms of INTSTR and STRINT.) Those that write exactly their result's length byte and characters may have it
// built straight in a caller's buffer (see the export table).
#pragma once

#include <cstdint>

#include "core/text_view.hpp"
#include "mervant/shortstring.hpp"

namespace mervant::in_place {

ShortString SPDEL(TextView s);
ShortString DELSPACE(TextView s);

ShortString UPSTR(TextView text);
ShortString DOWNSTR(TextView text);
ShortString LOWSERCASE(TextView text);
ShortString UPGANS(TextView text);
ShortString EXGANS(TextView text);

ShortString F(TextView text, std::uint8_t width);
ShortString LEFT(TextView text, std::uint8_t width);
ShortString RIGHT(TextView text, std::int16_t width);
ShortString RIGHTNULL(TextView text, std::uint8_t width);
ShortString CENTBLEN(TextView text, std::uint8_t width);

}  // namespace mervant::in_place
