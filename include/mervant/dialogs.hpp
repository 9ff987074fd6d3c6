// The parameter types of the file-name dialogs beyond texts and numbers.
#pragma once

#include <cstdint>

#include "mervant/shortstring.hpp"

namespace mervant MERVANT_VISIBLE {

// A 16-bit window handle of the host (0 for none).
enum class WindowHandle : std::uint16_t {};

// The host's answer buffer: the dialogs always write exactly kSize bytes into it, the chosen name
// zero-terminated first.
struct AnswerBuffer {
  static constexpr std::size_t kSize = 256;
  char* bytes;
};

// A filter list in the platform's format: pairs of zero-terminated texts (a description, then
// patterns separated by semicolons), ended by an empty text. A null pointer is no filter.
struct FilterList {
  const char* pairs;
};

}  // namespace mervant
