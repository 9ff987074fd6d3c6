// The text routines that come in a second variant for a wider instruction set, and the one table
// that says which variant of each runs. It is set once, when the library is loaded, to the
// variants the processor can run; the C entry points and the C++ API both call through it.
#pragma once

#include "core/text_view.hpp"
#include "mervant/shortstring.hpp"

namespace mervant {

struct TextVariants {
  void (*rstrip)(unsigned char* result, StringVar s) noexcept;   // AVX2: 32-byte copies
  void (*strip)(unsigned char* result, StringVar s) noexcept;    // SSSE3: packing by one byte shuffle
  void (*nospace)(unsigned char* result, StringVar s) noexcept;  // SSSE3: the same
  void (*upstr)(unsigned char* result, TextView text) noexcept;  // AVX2: 32 characters a step
  void (*downstr)(unsigned char* result, TextView text) noexcept;
};

// Each variant, defined in its family's file (trim.cpp, case.cpp). Each starts on a 64-byte line,
// as do the other text forms that are functions of their own: where their code fell against the
// lines moved their figures by a fifth and more from one build to the next (UPSTR on 255
// characters 6.1 or 7.4 ns), whatever else changed in the library.
namespace variant {
void RstripBaseline(unsigned char* result, StringVar s) noexcept;
void RstripAvx2(unsigned char* result, StringVar s) noexcept;
void StripBaseline(unsigned char* result, StringVar s) noexcept;
void StripSsse3(unsigned char* result, StringVar s) noexcept;
void NospaceBaseline(unsigned char* result, StringVar s) noexcept;
void NospaceSsse3(unsigned char* result, StringVar s) noexcept;
void UpstrBaseline(unsigned char* result, TextView text) noexcept;
void UpstrAvx2(unsigned char* result, TextView text) noexcept;
void DownstrBaseline(unsigned char* result, TextView text) noexcept;
void DownstrAvx2(unsigned char* result, TextView text) noexcept;
}  // namespace variant

namespace detail {
// Written by SelectTextVariants only, before any routine runs (and by the tests between them).
extern constinit TextVariants textVariants;
}  // namespace detail

inline const TextVariants& ActiveTextVariants() noexcept { return detail::textVariants; }

// Which wider instruction sets this processor has.
struct InstructionSets {
  bool ssse3;
  bool avx2;
};
InstructionSets ProcessorInstructionSets() noexcept;

// Points the table at the variants for the wider instruction sets the processor has, or with
// `wider` false at the baseline's (x86-64's SSE2) alone. The start-up step chooses the wider ones;
// the tests run both.
void SelectTextVariants(bool wider) noexcept;

}  // namespace mervant
