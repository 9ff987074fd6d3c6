/*
 * Zeroes raw memory and whole string buffers through explicit_bzero.
 */
#include "platform/secret.hpp"

#include <string.h>

namespace mervant::platform {

void WipeMemory(void* bytes, std::size_t size) noexcept {
  if (size > 0) ::explicit_bzero(bytes, size);
}

void WipeString(std::string& text) noexcept {
  // Brings leftovers of longer earlier text within size(), without reallocating.
  text.resize(text.capacity());
  WipeMemory(text.data(), text.size());
  text.clear();
}

}  // namespace mervant::platform
