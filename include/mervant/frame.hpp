// The library's state, its constants and the failures its routines can raise.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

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

// The text of the "Anwendungsfehler" box for a failure that escaped a routine:
// "Exception %s in\nModul %s bei %p.\n%s%s\n".
std::string ApplicationErrorText(const char* className, const char* moduleFileName, const void* address,
                                 const char* message);

// Shows the "Anwendungsfehler" box for `failure` (on standard error while there is no window
// toolkit) and ends the process with exit status 1. `address` is the entry that failed.
[[noreturn]] void HandleUncaughtFailure(const std::exception& failure, const void* address) noexcept;

// Position of the first character that the last number conversion of this thread rejected, 0 for
// none. Each thread has its own, so concurrent conversions never see each other's positions.
std::uint16_t LastValError() noexcept;
void SetLastValError(std::uint16_t position) noexcept;

// The constants of the library.
inline constexpr unsigned char DecimalSep = ',';
inline constexpr unsigned char ThousandsSep = '.';
inline constexpr unsigned char DateSep = '.';
inline constexpr char HexDigits[17] = "0123456789ABCDEF";
// Days from 1 March to the first of each month, March first and February last (index 1-12 of the
// shifted year as index 0-11).
inline constexpr std::uint16_t MonthStartDays[12] = {0, 31, 61, 92, 122, 153, 184, 214, 245, 275, 306, 337};
// Set once by the start-up step; "." from then on.
unsigned char TimeSep() noexcept;

// The exit entry: destroys any open wait or gauge window and returns 1.
std::int16_t WEP(std::int16_t exitKind);

}  // namespace mervant
