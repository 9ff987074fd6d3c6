// The text routines: trimming, case, fields, search, hex, code pages and heap-stored strings.
#pragma once

#include <cstdint>

#include "mervant/shortstring.hpp"

namespace mervant MERVANT_VISIBLE {

// Trimming and blank removal. The StringVar routines change the caller's string in place and
// return the changed text.
ShortString RSTRIP(StringVar s);            // white space at the end
ShortString SPDEL(const ShortString& s);    // blanks at the front
ShortString DELSPACE(const ShortString& s); // blanks at both ends, then every tab
ShortString STRIP(StringVar s);             // white space at both ends, then every blank
ShortString NOSPACE(StringVar s);           // every blank outside quotation marks

// Case conversion and quote-aware conversion.
ShortString UPSTR(const ShortString& text);
ShortString DOWNSTR(const ShortString& text);
ShortString LOWSERCASE(const ShortString& text);
ShortString UPGANS(const ShortString& text);
ShortString EXGANS(const ShortString& text);

// Padding, alignment and fixed-width fields.
ShortString SPACE(std::int16_t count);
ShortString STROF(char ch, std::uint8_t count);
ShortString F(const ShortString& text, std::uint8_t width);
ShortString LEFT(const ShortString& text, std::uint8_t width);
ShortString RIGHT(const ShortString& text, std::int16_t width);
ShortString RIGHTNULL(const ShortString& text, std::uint8_t width);
ShortString CENTBLEN(const ShortString& text, std::uint8_t width);

// Search, flags, hex and code-page conversion.
ShortString BOOLSTR(bool flag);
std::uint8_t BACKPOS(char ch, const ShortString& text);
std::uint8_t CPOS(const ShortString& sub, const ShortString& text);
ShortString HEX(std::int32_t value);
std::int32_t MIN(std::int32_t a, std::int32_t b);
ShortString STRING_ANSI2OEM(bool convert, const ShortString& text);
ShortString STRING_OEM2ANSI(bool convert, const ShortString& text);
ShortString ZEROSTRTOSTR(const char* source);
ShortString DEFEXT(const ShortString& name, const ShortString& ext);

// Heap-stored strings. A reference points at a block of exactly length + 1 bytes laid out as a
// ShortString; the null reference stands for the empty text.
using StringRef = const unsigned char*;
StringRef STORESTR(const ShortString& text);
StringRef REMSTR(StringRef* ref);
StringRef CHANGESTR(StringRef* ref, const ShortString& text);
ShortString GETSTR(StringRef ref);

}  // namespace mervant
