// The failures the routines can raise, the conversion stop position and the exit entry.
#pragma once

#include <cstdint>
#include <exception>

#include "mervant/shortstring.hpp"

namespace mervant MERVANT_VISIBLE {

// A failure that leaves a routine. The C++ API throws these; the C ABI and the 16-bit frame catch
// them and run the library's handler for uncaught failures.
class Error : public std::exception {
 public:
  Error(const char* className, const char* message) noexcept : className_(className), message_(message) {}
  // The run time's class name ("EOverflow") and its German message, both UTF-8.
  const char* className() const noexcept { return className_; }
  const char* what() const noexcept override { return message_; }

 private:
  const char* className_;
  const char* message_;
};

// Floating-point overflow: a value at or beyond the range of the six-byte real.
class Overflow : public Error {
 public:
  Overflow() noexcept : Error("EOverflow", "\xC3\x9C" "berlauf bei Gleitkomma-Operation") {}
};

// The library's heap cannot supply a block.
class OutOfMemory : public Error {
 public:
  OutOfMemory() noexcept : Error("EOutOfMemory", "Zu wenig Arbeitsspeicher") {}
};

// A stored-text reference that the heap did not hand out or has already taken back.
class InvalidPointer : public Error {
 public:
  InvalidPointer() noexcept : Error("EInvalidPointer", "Ung\xC3\xBCltige Zeigeroperation") {}
};

// Position of the first character that the last number conversion of this thread rejected, 0 for
// none. Each thread has its own, so concurrent conversions never see each other's positions.
std::uint16_t LastValError() noexcept;

// The exit entry: destroys any open wait or gauge window and returns 1.
std::int16_t WEP(std::int16_t exitKind);

}  // namespace mervant
