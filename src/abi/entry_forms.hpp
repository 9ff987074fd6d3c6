// The routine behind each export: the C++ API's routine, or for the routines that work where the
// caller holds their text, their form in mervant::in_place. A text form builds its result at a
// place it is given (see ReturnedText); the C entry points, the 16-bit frame and the command line
// all call what MERVANT_ROUTINE names, the same form returning its result, and an entry point that
// builds its result in the caller's buffer calls the text form itself (BuiltAt).
#pragma once

#include "mervant/mervant.hpp"
#include "abi/entry_points.hpp"
#include "core/text_view.hpp"
#include "dates/dateparse.hpp"
#include "numbers/decimal_text.hpp"
#include "numbers/integer_text.hpp"
#include "strings/case.hpp"
#include "strings/fields.hpp"
#include "strings/trim.hpp"

namespace mervant::abi {

template <auto Fn>
struct EntryForm {
  static constexpr auto kRoutine = Fn;
};

// The form of NAME that returns its result.
#define MERVANT_FORM(NAME)                                   \
  template <>                                                \
  struct EntryForm<&mervant::NAME> {                         \
    static constexpr auto kRoutine = &mervant::in_place::NAME; \
  };
MERVANT_FORM(STRINT)
MERVANT_FORM(STRDEZ)
MERVANT_FORM(STRDATE)
#undef MERVANT_FORM

// The text form of NAME, and the same returning its result.
#define MERVANT_TEXT_FORM(NAME)                                                          \
  template <>                                                                            \
  struct EntryForm<&mervant::NAME> {                                                     \
    static constexpr auto kRoutine = &ReturnedText<&mervant::in_place::NAME>::call;      \
  };                                                                                     \
  template <>                                                                            \
  struct BuiltAt<&ReturnedText<&mervant::in_place::NAME>::call> {                        \
    static constexpr auto kForm = &mervant::in_place::NAME;                              \
  };
MERVANT_TEXT_FORM(RSTRIP)
MERVANT_TEXT_FORM(STRIP)
MERVANT_TEXT_FORM(NOSPACE)
MERVANT_TEXT_FORM(SPDEL)
MERVANT_TEXT_FORM(DELSPACE)
MERVANT_TEXT_FORM(UPSTR)
MERVANT_TEXT_FORM(DOWNSTR)
MERVANT_TEXT_FORM(LOWSERCASE)
MERVANT_TEXT_FORM(UPGANS)
MERVANT_TEXT_FORM(EXGANS)
MERVANT_TEXT_FORM(F)
MERVANT_TEXT_FORM(LEFT)
MERVANT_TEXT_FORM(RIGHT)
MERVANT_TEXT_FORM(RIGHTNULL)
MERVANT_TEXT_FORM(CENTBLEN)
MERVANT_TEXT_FORM(INTSTR)
#undef MERVANT_TEXT_FORM

}  // namespace mervant::abi

#define MERVANT_ROUTINE(NAME) ::mervant::abi::EntryForm<&::mervant::NAME>::kRoutine
