// The text routines in the form that reads the text where it lies, no further than its length
// byte and characters: the C entry points hand them the caller's bytes, the C++ API its
// ShortString (RSTRIP's, STRIP's and NOSPACE's forms take the caller's string as the C++ API does). None of them can
// fail; those that write exactly their result's length byte and characters may have it built
// straight in a caller's buffer (see the export table). Namespace in_place also holds the inline
// entry forms of INTSTR and STRINT.
#pragma once

#include <cstdint>

#include "core/text_view.hpp"
#include "mervant/shortstring.hpp"

namespace mervant::in_place {

ShortString RSTRIP(StringVar s) noexcept;
ShortString STRIP(StringVar s) noexcept;
ShortString NOSPACE(StringVar s) noexcept;
ShortString SPDEL(TextView s) noexcept;
ShortString DELSPACE(TextView s) noexcept;

ShortString UPSTR(TextView text) noexcept;
ShortString DOWNSTR(TextView text) noexcept;
ShortString LOWSERCASE(TextView text) noexcept;
ShortString UPGANS(TextView text) noexcept;
ShortString EXGANS(TextView text) noexcept;

ShortString F(TextView text, std::uint8_t width) noexcept;
ShortString LEFT(TextView text, std::uint8_t width) noexcept;
ShortString RIGHT(TextView text, std::int16_t width) noexcept;
ShortString RIGHTNULL(TextView text, std::uint8_t width) noexcept;
ShortString CENTBLEN(TextView text, std::uint8_t width) noexcept;

}  // namespace mervant::in_place
