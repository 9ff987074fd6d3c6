// The reader of integer texts, shared by STRINT and by the exponent of decimal texts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mervant {

struct IntegerReading {
  std::int32_t value;      // 0 when rejected
  std::uint16_t position;  // 0 when read to the end, else the 1-based index of the rejected character
};

// Reads text[from, length) as an integer text: leading blanks when skipLeadingBlanks, an optional
// sign, then decimal digits or "$" and hexadecimal digits, and nothing after them. Positions count
// from the start of `text`, so a caller reading the tail of a longer text gets positions within it;
// a text that ends too early is rejected at length + 1.
IntegerReading ReadIntegerText(const unsigned char* text, std::size_t length, std::size_t from,
                               bool skipLeadingBlanks) noexcept;

}  // namespace mervant
