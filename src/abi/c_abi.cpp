// The C entry points, the C export table and the 16-bit frame, all expanded from the one export
// table.
#include <cstddef>
#include <cstring>

#include "abi/entry_forms.hpp"
#include "abi/entry_points.hpp"
#include "abi/export_table.hpp"
#include "abi/frame16.hpp"
#include "core/failure.hpp"

namespace mervant::abi {

// The interface types have the layouts the hosts lay out.
static_assert(sizeof(MvReal48) == 6 && sizeof(Real48) == 6);
// The length byte plus 255 characters make 256 bytes, so a member added to ShortString stops the
// build here instead of shifting bytes under a host.
static_assert(sizeof(ShortString) == 256);

// Each row's figures must be what the routine's signature gives.
#define MERVANT_CHECK_ROW(ordinal, NAME, bytes, arity, setsLastValError, resultInPlace)    \
  static_assert(Signature<MERVANT_ROUTINE(NAME)>::kArgumentBytes == (bytes),                      \
                #NAME ": the argument bytes of the table differ from its parameters");     \
  static_assert(Signature<MERVANT_ROUTINE(NAME)>::kCArity == (arity),                             \
                #NAME ": the C parameter count of the table differs from its parameters"); \
  static_assert(!(resultInPlace) || Signature<MERVANT_ROUTINE(NAME)>::kCanBuildInPlace,           \
                #NAME ": only a text result from arguments that cannot overlap it is built in place");
// Expands to three compile-time checks for each row and no run-time code. The last one is an
// implication: a row with resultInPlace false passes whatever the signature, a row with true
// passes only if kCanBuildInPlace holds.
MERVANT_EXPORTS(MERVANT_CHECK_ROW)
#undef MERVANT_CHECK_ROW

}  // namespace mervant::abi

// The C entry points: the exact prototypes of mervant.h, whose declarations the compiler holds
// these definitions against.
#define MERVANT_C_PARAM(NAME, i) mervant::abi::Signature<MERVANT_ROUTINE(NAME)>::CParam<i>
#define MERVANT_C_ENTRY_0(NAME, IN_PLACE) \
  (void) { return mervant::abi::Signature<MERVANT_ROUTINE(NAME)>::callC<IN_PLACE>(reinterpret_cast<const void*>(&NAME)); }
#define MERVANT_C_ENTRY_1(NAME, IN_PLACE)                                                                      \
  (MERVANT_C_PARAM(NAME, 0) a0) {                                                                              \
    return mervant::abi::Signature<MERVANT_ROUTINE(NAME)>::callC<IN_PLACE>(reinterpret_cast<const void*>(&NAME), a0); \
  }
#define MERVANT_C_ENTRY_2(NAME, IN_PLACE)                                                                          \
  (MERVANT_C_PARAM(NAME, 0) a0, MERVANT_C_PARAM(NAME, 1) a1) {                                                     \
    return mervant::abi::Signature<MERVANT_ROUTINE(NAME)>::callC<IN_PLACE>(reinterpret_cast<const void*>(&NAME), a0, a1); \
  }
#define MERVANT_C_ENTRY_3(NAME, IN_PLACE)                                                                              \
  (MERVANT_C_PARAM(NAME, 0) a0, MERVANT_C_PARAM(NAME, 1) a1, MERVANT_C_PARAM(NAME, 2) a2) {                            \
    return mervant::abi::Signature<MERVANT_ROUTINE(NAME)>::callC<IN_PLACE>(reinterpret_cast<const void*>(&NAME), a0, a1, a2); \
  }
#define MERVANT_C_ENTRY_4(NAME, IN_PLACE)                                                                                  \
  (MERVANT_C_PARAM(NAME, 0) a0, MERVANT_C_PARAM(NAME, 1) a1, MERVANT_C_PARAM(NAME, 2) a2,                                  \
   MERVANT_C_PARAM(NAME, 3) a3) {                                                                                          \
    return mervant::abi::Signature<MERVANT_ROUTINE(NAME)>::callC<IN_PLACE>(reinterpret_cast<const void*>(&NAME), a0, a1, a2, a3); \
  }
#define MERVANT_C_ENTRY_5(NAME, IN_PLACE)                                                                                      \
  (MERVANT_C_PARAM(NAME, 0) a0, MERVANT_C_PARAM(NAME, 1) a1, MERVANT_C_PARAM(NAME, 2) a2,                                      \
   MERVANT_C_PARAM(NAME, 3) a3, MERVANT_C_PARAM(NAME, 4) a4) {                                                                 \
    return mervant::abi::Signature<MERVANT_ROUTINE(NAME)>::callC<IN_PLACE>(reinterpret_cast<const void*>(&NAME), a0, a1, a2, a3, a4); \
  }
// The entry points that build their result in place, the text routines of a few nanoseconds,
// start on a 64-byte line: where their code fell against the lines moved them by up to a third
// from one build to the next (CENTBLEN on 128 characters 2.1 or 2.8 ns).
#define MERVANT_DEFINE_C_ENTRY(ordinal, NAME, bytes, arity, setsLastValError, resultInPlace)          \
  extern "C" __attribute__((aligned((resultInPlace) ? 64 : 16)))                                     \
  mervant::abi::Signature<MERVANT_ROUTINE(NAME)>::CResult NAME MERVANT_C_ENTRY_##arity(NAME, resultInPlace)
MERVANT_EXPORTS(MERVANT_DEFINE_C_ENTRY)
#undef MERVANT_DEFINE_C_ENTRY

namespace {

// The text-result flag is taken from the signature, not from a table column, so it cannot disagree
// with the routine.
#define MERVANT_C_ROW(ordinal, NAME, bytes, arity, setsLastValError, resultInPlace)               \
  MvExport{ordinal, #NAME, bytes, mervant::abi::Signature<MERVANT_ROUTINE(NAME)>::kStringResult ? 1 : 0, \
           reinterpret_cast<void (*)(void)>(&NAME)},
// Row order is table order, which makes an index into this array valid for kFrame16Calls too.
const MvExport kExports[] = {MERVANT_EXPORTS(MERVANT_C_ROW)};
#undef MERVANT_C_ROW

constexpr std::size_t kExportCount = sizeof kExports / sizeof kExports[0];

#define MERVANT_ORDINAL(ordinal, NAME, bytes, arity, setsLastValError, resultInPlace) ordinal,
// The ordinals stand in an array of their own because kExports holds reinterpret_cast addresses,
// which a constant expression may not contain; the order check needs values known at compile time.
constexpr std::uint16_t kOrdinals[] = {MERVANT_EXPORTS(MERVANT_ORDINAL)};
#undef MERVANT_ORDINAL

// mv_exports promises ordinal order.
constexpr bool InOrdinalOrder() {
  for (std::size_t i = 1; i < kExportCount; ++i) {
    if (kOrdinals[i - 1] >= kOrdinals[i]) return false;
  }
  return true;
}
static_assert(InOrdinalOrder(), "the export table must list the routines in ordinal order");

using Frame16Call = int (*)(const unsigned char*, std::size_t, mervant::abi::Host16&, MvRegisters16&, const void*);
#define MERVANT_FRAME16_ROW(ordinal, NAME, bytes, arity, setsLastValError, resultInPlace) \
  &mervant::abi::Frame16<MERVANT_ROUTINE(NAME)>::call,
// Expanded from the same table as kExports, so element i unpacks the 16-bit frame for the routine
// in kExports[i].
constexpr Frame16Call kFrame16Calls[] = {MERVANT_EXPORTS(MERVANT_FRAME16_ROW)};
#undef MERVANT_FRAME16_ROW

int IndexOf(std::uint16_t ordinal) noexcept {
  for (std::size_t i = 0; i < kExportCount; ++i) {
    if (kExports[i].ordinal == ordinal) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

extern "C" const MvExport* mv_exports(size_t* count) {
  // The count is optional. The returned array is static: it lasts as long as the library is loaded
  // and the caller must not free it.
  if (count != nullptr) *count = kExportCount;
  return kExports;
}

extern "C" const MvExport* mv_export_by_ordinal(uint16_t ordinal) {
  const int i = IndexOf(ordinal);
  return i < 0 ? nullptr : &kExports[i];
}

extern "C" const MvExport* mv_export_by_name(const char* name) {
  if (name == nullptr) return nullptr;
  for (const MvExport& e : kExports) {
    // The match is exact, case included: "UPSTR" finds its row, "upstr" gives null.
    if (std::strcmp(e.name, name) == 0) return &e;
  }
  return nullptr;
}

extern "C" int mv_call16(uint16_t ordinal, const unsigned char* stack, size_t stack_bytes, const MvHost16* host,
                         MvRegisters16* registers) {
  const int i = IndexOf(ordinal);
  // A host that knows fewer members than the memory ones cannot be served; one that ends before
  // end_program has the process ended for it.
  constexpr std::size_t kLeastSize = offsetof(MvHost16, global_free) + sizeof host->global_free;
  if (i < 0 || stack == nullptr || host == nullptr || registers == nullptr || host->size < kLeastSize) return -1;
  const bool endsItself = host->size >= offsetof(MvHost16, end_program) + sizeof host->end_program;
  const mervant::ScopedProgramEnd programEnd(endsItself ? host->end_program : nullptr, host->context);
  mervant::abi::Host16 memory(*host);
  return kFrame16Calls[i](stack, stack_bytes, memory, *registers, reinterpret_cast<const void*>(kExports[i].entry));
}

extern "C" uint16_t mv_last_val_error(void) { return mervant::LastValError(); }

extern "C" const char* mv_version(void) { return MERVANT_VERSION_STRING; }

extern "C" void mv_set_failure_mode(int mode) {
  // Any value other than MV_FAILURE_RETURN, unknown ones included, selects Exit.
  mervant::SetFailureMode(mode == MV_FAILURE_RETURN ? mervant::FailureMode::Return : mervant::FailureMode::Exit);
}

extern "C" const char* mv_last_failure(void) { return mervant::LastFailure(); }
