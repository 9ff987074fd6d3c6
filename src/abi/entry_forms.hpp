// The routine behind each export: the C++ API's routine, or for the routines that read their text
// where it lies, their form that takes it as a TextView. The C entry points, the 16-bit frame and
// the command line all call what MERVANT_ROUTINE names.
#pragma once

#include "mervant/mervant.hpp"
#include "numbers/integer_text.hpp"
#include "strings/in_place.hpp"

namespace mervant::abi {

template <auto Fn>
struct EntryForm {
  static constexpr auto kRoutine = Fn;
};

#define MERVANT_READS_IN_PLACE(NAME)                      \
  template <>                                             \
  struct EntryForm<&mervant::NAME> {                      \
    static constexpr auto kRoutine = &mervant::in_place::NAME; \
  };
MERVANT_READS_IN_PLACE(SPDEL)
MERVANT_READS_IN_PLACE(DELSPACE)
MERVANT_READS_IN_PLACE(UPSTR)
MERVANT_READS_IN_PLACE(DOWNSTR)
MERVANT_READS_IN_PLACE(LOWSERCASE)
MERVANT_READS_IN_PLACE(UPGANS)
MERVANT_READS_IN_PLACE(EXGANS)
MERVANT_READS_IN_PLACE(F)
MERVANT_READS_IN_PLACE(LEFT)
MERVANT_READS_IN_PLACE(RIGHT)
MERVANT_READS_IN_PLACE(RIGHTNULL)
MERVANT_READS_IN_PLACE(CENTBLEN)
MERVANT_READS_IN_PLACE(STRINT)
#undef MERVANT_READS_IN_PLACE

}  // namespace mervant::abi

#define MERVANT_ROUTINE(NAME) ::mervant::abi::EntryForm<&::mervant::NAME>::kRoutine
