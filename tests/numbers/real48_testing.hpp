// Six-byte reals written as their 12 hexadecimal digits in memory order, for the number tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "mervant/real48.hpp"

namespace mervant {

inline Real48 FromHex(const char* hex) {
  std::array<std::uint8_t, 6> bytes{};
  for (std::size_t i = 0; i < 6; ++i) bytes[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
  return Real48(bytes);
}

inline std::string Hex(const Real48& r) {
  std::string text;
  for (const std::uint8_t b : r.bytes()) {
    text += "0123456789ABCDEF"[b >> 4];
    text += "0123456789ABCDEF"[b & 15];
  }
  return text;
}

}  // namespace mervant
