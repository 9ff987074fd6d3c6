// The routine behind each export: the C++ API's routine, or for the routines that work where the
// caller holds their text, their form that takes it as a TextView (or, for INTSTR and STRINT, an
// inline form that the entry point takes into itself). The C entry points, the 16-bit frame and
// the command line all call what MERVANT_ROUTINE names.
#pragma once

#include "mervant/mervant.hpp"
#include "abi/entry_points.hpp"
#include "dates/dateparse.hpp"
#include "numbers/decimal_text.hpp"
#include "numbers/integer_text.hpp"
#include "strings/in_place.hpp"

namespace mervant::abi {

template <auto Fn>
struct EntryForm {
  static constexpr auto kRoutine = Fn;
};

// Names FORM as the TRAIT form of the routine OF: TRAIT<OF>::kRoutine.
#define MERVANT_NAME_FORM(TRAIT, OF, FORM) \
  template <>                              \
  struct TRAIT<OF> {                       \
    static constexpr auto kRoutine = FORM; \
  };

#define MERVANT_IN_PLACE_FORM(NAME) MERVANT_NAME_FORM(EntryForm, &mervant::NAME, &mervant::in_place::NAME)
MERVANT_IN_PLACE_FORM(RSTRIP)
MERVANT_IN_PLACE_FORM(STRIP)
MERVANT_IN_PLACE_FORM(NOSPACE)
MERVANT_IN_PLACE_FORM(SPDEL)
MERVANT_IN_PLACE_FORM(DELSPACE)
MERVANT_IN_PLACE_FORM(UPSTR)
MERVANT_IN_PLACE_FORM(DOWNSTR)
MERVANT_IN_PLACE_FORM(LOWSERCASE)
MERVANT_IN_PLACE_FORM(UPGANS)
MERVANT_IN_PLACE_FORM(EXGANS)
MERVANT_IN_PLACE_FORM(F)
MERVANT_IN_PLACE_FORM(LEFT)
MERVANT_IN_PLACE_FORM(RIGHT)
MERVANT_IN_PLACE_FORM(RIGHTNULL)
MERVANT_IN_PLACE_FORM(CENTBLEN)
MERVANT_IN_PLACE_FORM(INTSTR)
MERVANT_IN_PLACE_FORM(STRINT)
MERVANT_IN_PLACE_FORM(STRDEZ)
MERVANT_IN_PLACE_FORM(STRDATE)
#undef MERVANT_IN_PLACE_FORM

#define MERVANT_WIDE_FORM(NAME) MERVANT_NAME_FORM(WideForm, &mervant::in_place::NAME, &mervant::in_place::NAME##Wide)
MERVANT_WIDE_FORM(RSTRIP)
MERVANT_WIDE_FORM(UPSTR)
MERVANT_WIDE_FORM(DOWNSTR)
#undef MERVANT_WIDE_FORM

#define MERVANT_BUILT_AT(NAME) MERVANT_NAME_FORM(ResultBuiltAt, &mervant::in_place::NAME, &mervant::in_place::NAME##Into)
MERVANT_BUILT_AT(STRIP)
MERVANT_BUILT_AT(NOSPACE)
MERVANT_BUILT_AT(DOWNSTR)
MERVANT_BUILT_AT(UPGANS)
MERVANT_BUILT_AT(EXGANS)
MERVANT_BUILT_AT(UPSTRWide)
MERVANT_BUILT_AT(DOWNSTRWide)
#undef MERVANT_BUILT_AT
#undef MERVANT_NAME_FORM

}  // namespace mervant::abi

#define MERVANT_ROUTINE(NAME) ::mervant::abi::EntryForm<&::mervant::NAME>::kRoutine
