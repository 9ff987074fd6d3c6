// The text a box or the wait window shows: a text and its detail, joined.
#pragma once

#include <string_view>

#include "mervant/shortstring.hpp"

namespace mervant {

// text, then separator and detail when detail is not empty, cut at 255 characters.
inline ShortString JoinMessage(const ShortString& text, const ShortString& detail, std::string_view separator) {
  if (detail.empty()) return text;
  return ConcatStr(ConcatStr(text, ShortString(separator)), detail);
}

}  // namespace mervant
