// The bits of the x87 extended real, and the arithmetic settings of the text conversions.
#pragma once

#include <cstdint>
#include <cstring>
#include <fpu_control.h>

#include "mervant/real48.hpp"

namespace mervant {

// An extended real as stored: 64-bit significand with explicit leading bit, then sign and
// 15-bit exponent biased by 16383.
struct ExtendedBits {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
};

inline ExtendedBits BitsOf(long double x) noexcept {
  unsigned char raw[sizeof(long double)];
  std::memcpy(raw, &x, sizeof raw);
  ExtendedBits bits;
  std::memcpy(&bits.significand, raw, 8);
  std::memcpy(&bits.signAndExponent, raw + 8, 2);
  return bits;
}

inline long double FromBits(std::uint64_t significand, std::uint16_t signAndExponent) noexcept {
  unsigned char raw[sizeof(long double)] = {};
  std::memcpy(raw, &significand, 8);
  std::memcpy(raw + 8, &signAndExponent, 2);
  long double x;
  std::memcpy(&x, raw, sizeof x);
  return x;
}

inline constexpr int kExtendedBias = 16383;

// n as an extended real, exactly, put together from its bits: no arithmetic takes part, so the
// precision and rounding in force do not matter, wherever the compiler places it.
inline long double ExactExtended(std::uint64_t n) noexcept {
  if (n == 0) return FromBits(0, 0);
  const int zeros = __builtin_clzll(n);
  return FromBits(n << zeros, static_cast<std::uint16_t>(kExtendedBias + 63 - zeros));
}

// A whole x with |x| < 2^63 as an integer. Stored as it stands it is exact in any rounding
// mode, so this needs none of the two switches of the control word of the language's conversion.
inline std::int64_t WholeToInteger(long double x) noexcept {
  std::int64_t n;
  __asm__("fistpll %0" : "=m"(n) : "t"(x) : "st");
  return n;
}

// A six-byte real's bytes as the low 48 bits of a word, the first byte lowest, and back. A function
// of the library that is not inline gives a real back as such a word: GCC takes a six-byte value
// that a call gives back apart byte by byte, and reading it again waits for those stores.
inline Real48 Real48FromWord(std::uint64_t word) noexcept {
  return Real48::fromBytes(reinterpret_cast<const std::uint8_t*>(&word));
}

// Real48::fromLongDouble of the extended real with these bits, as a word; throws Overflow in the
// same cases.
std::uint64_t Real48WordFromExtended(const ExtendedBits& bits);
inline Real48 Real48FromExtended(const ExtendedBits& bits) { return Real48FromWord(Real48WordFromExtended(bits)); }

// Ties x to this point of the program: it is computed before and read again after, so the
// compiler can move arithmetic on it neither past a read of the status flags nor in front of a
// change of the control word.
inline void Materialize(long double& x) noexcept { __asm__ volatile("" : "+m"(x)); }
// The same for values that stay in registers: only the order is kept, nothing is stored.
inline void KeepOrder(long double& x) noexcept { __asm__ volatile("" : "+t"(x)); }
inline void KeepOrder(int& n) noexcept { __asm__ volatile("" : "+r"(n)); }

// For its lifetime: round to nearest, 64-bit precision, all exceptions masked; afterwards the
// caller's control word and status flags are as they were. Extended arithmetic runs on the x87
// unit alone, so its control and status words are all there is to keep. Overflow and invalid
// operation are cleared first when the caller had them, so that rangeExceeded() sees only ours;
// the flags are put back only when they differ, which keeps the common cases to a few
// instructions.
class WorkingArithmetic {
 public:
  WorkingArithmetic() noexcept {
    _FPU_GETCW(callerControl_);
    callerStatus_ = StatusWord();
    if (callerStatus_ & kRangeFlags) __asm__ volatile("fnclex");
    // Only precision, rounding and the exception masks matter; the reserved bits stay as they are.
    workingControl_ = static_cast<fpu_control_t>((callerControl_ & ~kControlledBits) | kControl);
    if (workingControl_ != callerControl_) _FPU_SETCW(workingControl_);
  }
  ~WorkingArithmetic() {
    if (((StatusWord() ^ callerStatus_) & kStatusFlags) != 0) {
      if ((callerStatus_ & kStatusFlags) == 0) {
        __asm__ volatile("fnclex");
      } else {
        RestoreStatusFlags();
      }
    }
    if (workingControl_ != callerControl_) _FPU_SETCW(callerControl_);
  }
  WorkingArithmetic(const WorkingArithmetic&) = delete;
  WorkingArithmetic& operator=(const WorkingArithmetic&) = delete;

  // Whether a result so far went beyond the working format's range (overflow) or was no number
  // (invalid operation).
  bool rangeExceeded() const noexcept { return (StatusWord() & kRangeFlags) != 0; }

 private:
  static constexpr fpu_control_t kControl = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM |
                                            _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
  static constexpr fpu_control_t kControlledBits = 0x0F3F;
  static constexpr std::uint16_t kRangeFlags = 0x0009;     // invalid operation, overflow
  static constexpr std::uint16_t kStatusFlags = 0x80FF;    // the six flags, stack fault, summary, busy

  static std::uint16_t StatusWord() noexcept {
    std::uint16_t status;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    return status;
  }
  // The x87 environment is 28 bytes; its status word sits at byte 4.
  void RestoreStatusFlags() const noexcept {
    std::uint16_t environment[14];
    __asm__ volatile("fnstenv %0" : "=m"(environment));
    environment[2] = static_cast<std::uint16_t>((environment[2] & ~kStatusFlags) | (callerStatus_ & kStatusFlags));
    __asm__ volatile("fldenv %0" : : "m"(environment));
  }

  fpu_control_t callerControl_;
  fpu_control_t workingControl_;
  std::uint16_t callerStatus_;
};

}  // namespace mervant
