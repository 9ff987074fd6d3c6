// Counts the heap allocations made by each text, number, date and file routine: only the routines
// that store a text on the library's heap may allocate.
//
// The counter sees every allocation of the program: in a plain build it replaces malloc, calloc,
// realloc, free and the global operator new/delete; under a sanitizer, whose allocator must stay in
// charge, it listens through the sanitizer's allocation hooks instead.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>

#include "mervant/mervant.hpp"
#include "dates/dateparse.hpp"
#include "numbers/decimal_text.hpp"
#include "numbers/integer_text.hpp"
#include "strings/shared.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MERVANT_COUNT_THROUGH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// This test is nested instead of joined to the #elif with &&, because a preprocessor without
// __has_feature could not parse the call even after a false defined().
#define MERVANT_COUNT_THROUGH_SANITIZER 1
#endif
#endif

namespace {

// Only the thread under test counts, and only while a call is measured. Volatile, and fenced in
// AllocationsDuring: the compiler knows that malloc reads no variable of ours and would otherwise
// drop the store that turns counting on.
thread_local volatile bool counting = false;
// Per thread like the flag, so allocations of other threads never mix in. AllocationsDuring sets
// it to zero before each measured call.
thread_local std::size_t allocations = 0;

// Runs inside malloc itself, so it must do nothing that allocates: while counting is on, that
// would lead back here without end.
void NoteAllocation() noexcept {
  if (counting) ++allocations;
}

}  // namespace

#if defined(MERVANT_COUNT_THROUGH_SANITIZER)
// The sanitizer runtimes' hook interface (not every compiler ships its header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocation)(const volatile void*, std::size_t),
                                                         void (*onRelease)(const volatile void*));

namespace {
void OnAllocation(const volatile void*, std::size_t) { NoteAllocation(); }
// Releases are not counted, but the interface takes the hooks as a pair.
void OnRelease(const volatile void*) {}
// A namespace-scope constant whose initialiser installs the hooks before main starts the tests.
// Its value is not read, hence maybe_unused.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnAllocation, OnRelease);
}  // namespace

#else

// glibc's own entry points: every replacement below forwards to them, so memory from any of them
// can be released through any other.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);
extern "C" void __libc_free(void* pointer);

extern "C" void* malloc(std::size_t size) {
  NoteAllocation();
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
  NoteAllocation();
  return __libc_calloc(count, size);
}
// Each call counts as one, even if the block shrinks or grows where it lies.
extern "C" void* realloc(void* pointer, std::size_t size) {
  NoteAllocation();
  return __libc_realloc(pointer, size);
}
extern "C" void free(void* pointer) { __libc_free(pointer); }

namespace {
// Calls __libc_malloc and not malloc, so that one new counts once and not twice. A size of 0
// becomes 1, because operator new must give a non-null pointer for it too, while malloc(0) may
// return null, which would be taken here for exhausted memory.
void* AllocateOrThrow(std::size_t size) {
  NoteAllocation();
  void* p = __libc_malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
// The nothrow form reports exhausted memory as null, so the result goes back unchecked.
void* AllocateOrNull(std::size_t size) noexcept {
  NoteAllocation();
  return __libc_malloc(size == 0 ? 1 : size);
}
}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }

#endif

namespace mervant {
namespace {

// Keeps every result alive, so that no call can be dropped as unused.
volatile unsigned sink;
// One cheap value of the result is enough: sink is volatile, so its read and write must happen,
// and what feeds them must be computed. The sum may wrap, which is defined for unsigned.
void Keep(const ShortString& s) { sink = sink + s.length(); }
void Keep(const Real48& r) { sink = sink + r.bytes()[0]; }
// Notes only whether the pointer is null and never reads what it points to, so null results are
// fine.
void Keep(const void* p) { sink = sink + (p != nullptr); }
template <typename Number>
  requires std::is_arithmetic_v<Number>
void Keep(Number v) {
  // Compared with zero instead of converted, since converting a floating value outside unsigned's
  // range is undefined.
  sink = sink + (v != 0);
}

// Runs the call once and returns how many allocations this thread made meanwhile. Calls must not
// be nested: the inner one would reset the count and leave counting off for the rest of the outer
// one.
template <typename Call>
std::size_t AllocationsDuring(Call call) {
  allocations = 0;
  counting = true;
  // Emits no instruction, but tells the compiler that memory may be read and changed here, so the
  // stores above cannot sink below the call. The second fence likewise keeps the call's effects
  // ahead of the store that ends counting.
  asm volatile("" ::: "memory");
  call();
  asm volatile("" ::: "memory");
  counting = false;
  return allocations;
}

// The sample texts are built before any test runs, so the std::string temporaries of their
// initialisers are not counted.
const ShortString kEmpty;
// The literals are split after \xFC and \xDF because a hex escape takes in every hex digit that
// follows: the d and the e of the next letters would become part of it.
const ShortString kTypical("  M\xFCller-L\xFC" "denscheidt, Stra\xDF" "e 12\t ");
const ShortString kQuoted("select 'a b' from \"x y\" where 'unclosed");
const ShortString kBlanks(std::string(255, ' '));
const ShortString kSharpS(std::string(255, '\xDF'));
const ShortString kQuotes(std::string(255, '\''));
// 254 zeros and a 7: a full-length text whose value as a decimal number is still just 7.
const ShortString kDigits(std::string(254, '0') + "7");
// Far beyond any integer type; only STRINT in the second table gets it, so it is not among kTexts.
const ShortString kNines(std::string(255, '9'));
// With 300 characters it is longer than the 255 of the longest ShortStrings above.
const std::string kLongZeroTerminated(300, 'x');

// A plain function pointer, which the captureless lambdas below convert to, so that calling
// through it adds no allocation of its own to the count. Where a routine changes its text in
// place, the lambda works on a copy and the shared constant stays as it is; that copy is made
// while counting, so it may not allocate either.
struct TextCase {
  const char* name;
  void (*call)(const ShortString&);
};

// Every routine that takes a text, each called on every text of kTexts.
const TextCase kTextRoutines[] = {
    {"RSTRIP", [](const ShortString& t) { ShortString s = t; Keep(RSTRIP(StringVar(s))); }},
    {"RSTRIP capacity 10", [](const ShortString& t) { ShortString s = t; s.setLength(t.length() > 10 ? 10 : t.length()); Keep(RSTRIP(StringVar(s, 10))); }},
    {"STRIP", [](const ShortString& t) { ShortString s = t; Keep(STRIP(StringVar(s))); }},
    {"NOSPACE", [](const ShortString& t) { ShortString s = t; Keep(NOSPACE(StringVar(s))); }},
    {"SPDEL", [](const ShortString& t) { Keep(SPDEL(t)); }},
    {"DELSPACE", [](const ShortString& t) { Keep(DELSPACE(t)); }},
    {"TrimTrailingBlanks", [](const ShortString& t) { ShortString s = t; TrimTrailingBlanks(s); Keep(s); }},
    {"UPSTR", [](const ShortString& t) { Keep(UPSTR(t)); }},
    {"DOWNSTR", [](const ShortString& t) { Keep(DOWNSTR(t)); }},
    {"LOWSERCASE", [](const ShortString& t) { Keep(LOWSERCASE(t)); }},
    {"UPGANS", [](const ShortString& t) { Keep(UPGANS(t)); }},
    {"EXGANS", [](const ShortString& t) { Keep(EXGANS(t)); }},
    {"F", [](const ShortString& t) { Keep(F(t, 255)); Keep(F(t, 3)); }},
    {"LEFT", [](const ShortString& t) { Keep(LEFT(t, 255)); Keep(LEFT(t, 3)); }},
    {"RIGHT", [](const ShortString& t) { Keep(RIGHT(t, 255)); Keep(RIGHT(t, 3)); Keep(RIGHT(t, -1)); }},
    {"RIGHTNULL", [](const ShortString& t) { Keep(RIGHTNULL(t, 255)); Keep(RIGHTNULL(t, 3)); }},
    {"CENTBLEN", [](const ShortString& t) { Keep(CENTBLEN(t, 255)); Keep(CENTBLEN(t, 3)); }},
    {"BACKPOS", [](const ShortString& t) { Keep(BACKPOS(' ', t)); Keep(BACKPOS('#', t)); }},
    {"CPOS", [](const ShortString& t) { Keep(CPOS(ShortString("e 1"), t)); Keep(CPOS(t, t)); Keep(CPOS(ShortString("#"), t)); }},
    {"STRING_ANSI2OEM", [](const ShortString& t) { Keep(STRING_ANSI2OEM(true, t)); Keep(STRING_ANSI2OEM(false, t)); }},
    {"STRING_OEM2ANSI", [](const ShortString& t) { Keep(STRING_OEM2ANSI(true, t)); Keep(STRING_OEM2ANSI(false, t)); }},
    {"DEFEXT", [](const ShortString& t) { Keep(DEFEXT(t, ShortString(".TXT"))); Keep(DEFEXT(t, t)); }},
    {"GETSTR", [](const ShortString&) { Keep(GETSTR(nullptr)); }},
    {"STRINT", [](const ShortString& t) { Keep(STRINT(t)); }},
    {"TextToReal", [](const ShortString& t) { Keep(TextToReal(t).value); }},
    {"STRDEZ", [](const ShortString& t) { Keep(STRDEZ(t)); }},
    {"ParseDateText", [](const ShortString& t) { std::uint16_t d, m, y; Keep(ParseDateText(t, d, m, y)); }},
    {"STRDATE", [](const ShortString& t) { Keep(STRDATE(t)); }},
};

const ShortString* const kTexts[] = {&kEmpty, &kTypical, &kQuoted, &kBlanks, &kSharpS, &kQuotes, &kDigits};

TEST(AllocationTest, TextRoutinesAllocateNothing) {
  for (const TextCase& routine : kTextRoutines) {
    for (const ShortString* text : kTexts) {
      // The message is put together only on failure and after counting has ended, so its own
      // strings do not matter. The unary plus promotes a byte-sized length to int, which prints as
      // a number and not as a character.
      EXPECT_EQ(AllocationsDuring([&] { routine.call(*text); }), 0u)
          << routine.name << " on a text of " << +text->length() << " characters starting with '"
          << text->view().substr(0, 12) << "'";
    }
  }
}

const Real48 kTenth(std::array<std::uint8_t, 6>{0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C});
const Real48 kLargest(std::array<std::uint8_t, 6>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
// Differs from kLargest only in the top bit of the last byte, the sign.
const Real48 kLargestNegative(std::array<std::uint8_t, 6>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
const Real48 kSmallest(std::array<std::uint8_t, 6>{0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
const Real48 kAmount(std::array<std::uint8_t, 6>{0x9F, 0x00, 0x00, 0x00, 0xA0, 0x92});  // about -1.2e9

// Like TextCase, but each function brings its own arguments. The calls within one entry share one
// count, so a failure names the routine and not the argument. The smallest 32-bit int is written
// -2147483647 - 1 because 2147483648 does not fit an int before the minus is applied.
struct Call {
  const char* name;
  void (*call)();
};

// The routines that take no text, each with its typical and its extreme arguments; and the texts
// that only one routine reads.
const Call kOtherCalls[] = {
    {"SPACE", [] { Keep(SPACE(12)); Keep(SPACE(32767)); Keep(SPACE(-32768)); }},
    {"STROF", [] { Keep(STROF('*', 3)); Keep(STROF('\xDF', 255)); }},
    {"BOOLSTR", [] { Keep(BOOLSTR(true)); Keep(BOOLSTR(false)); }},
    {"HEX", [] { Keep(HEX(255)); Keep(HEX(-1)); }},
    {"MIN", [] { Keep(MIN(-1, 1)); }},
    {"ZEROSTRTOSTR", [] { Keep(ZEROSTRTOSTR("C:\\DIR\\FILE.TXT")); Keep(ZEROSTRTOSTR(kLongZeroTerminated.c_str())); }},
    {"REMSTR of null", [] { StringRef ref = nullptr; Keep(REMSTR(&ref)); }},
    {"INTSTR", [] { Keep(INTSTR(12345)); Keep(INTSTR(-2147483647 - 1)); }},
    {"FORMINTSTR", [] { Keep(FORMINTSTR(7, 2)); Keep(FORMINTSTR(-5, 255)); Keep(FORMINTSTR(-5, 65535)); }},
    {"RIGHTINTSTR", [] { Keep(RIGHTINTSTR(7, 2)); Keep(RIGHTINTSTR(-2147483647 - 1, 255)); }},
    {"STRINT", [] {
       Keep(STRINT(ShortString("$FFFFFFFF")));
       // One more than the largest signed 32-bit value, 2147483647.
       Keep(STRINT(ShortString("2147483648")));
       Keep(STRINT(kNines));
     }},
    {"STRDEZ", [] { Keep(STRDEZ(ShortString("-2.5E+1"))); Keep(STRDEZ(ShortString("1e-45"))); Keep(STRDEZ(ShortString("1E$10"))); }},
    {"DEZSTR", [] { Keep(DEZSTR(kTenth)); Keep(DEZSTR(kLargest)); Keep(DEZSTR(kSmallest)); Keep(DEZSTR(kLargestNegative)); }},
    {"RealToText", [] { Keep(RealToText(kLargest.toLongDouble(), 255, 18)); Keep(RealToText(-0.001L, 0, 2)); }},
    {"RUNDEN", [] { Keep(RUNDEN(kTenth, 10)); Keep(RUNDEN(kLargest, 0)); Keep(RUNDEN(kAmount, 2)); }},
    {"FORMDEZSTR", [] {
       Keep(FORMDEZSTR(kAmount, 16, 1));
       Keep(FORMDEZSTR(kAmount, 255, 10));
       Keep(FORMDEZSTR(kLargestNegative, 255, 10));
       Keep(FORMDEZSTR(kSmallest, 3, 10));
     }},
    {"SIMPLEFORMDEZSTR", [] { Keep(SIMPLEFORMDEZSTR(kAmount, 255, 10)); Keep(SIMPLEFORMDEZSTR(kLargestNegative, 255, 10)); }},
    {"DATEPACK", [] { Keep(DATEPACK(24, 12, 96)); Keep(DATEPACK(-32768, 14, -32768)); }},
    {"SPLITDATE", [] {
       std::uint16_t d, m, y;
       SPLITDATE(3220, &d, &m, &y);
       SPLITDATE(-32768, &d, &m, &y);
       // Uses all three outputs, so that none of the stores through the pointers can be dropped.
       Keep(d + m + y);
     }},
    {"SDATESTR", [] { Keep(SDATESTR(3220)); Keep(SDATESTR(-32767)); Keep(SDATESTR(-32768)); }},
    {"DATESTR", [] { Keep(DATESTR(3220)); Keep(DATESTR(-32767)); Keep(DATESTR(-32768)); }},
    {"TIMESTR", [] { Keep(TIMESTR(49500)); Keep(TIMESTR(-2147483647 - 1)); }},
    {"STRDATE", [] { Keep(STRDATE(ShortString("0"))); Keep(STRDATE(ShortString("-7"))); Keep(STRDATE(ShortString("24.12.1996"))); }},
    {"GETSYSZEIT", [] { std::int32_t date, seconds; GETSYSZEIT(&date, &seconds); Keep(date + seconds); }},
    {"calendar conversions", [] {
       // Keep has no overload for calendar types, so ok() and the day count, both arithmetic,
       // stand for them here.
       Keep(ToYearMonthDay(3220).ok());
       Keep(ToSysDays(-32143).time_since_epoch().count());
       Keep(FromYearMonthDay(std::chrono::year(1996) / 12 / 24));
       // Day 0 of sys_days is 1 January 1970.
       Keep(FromSysDays(std::chrono::sys_days(std::chrono::days(0))));
     }},
};

TEST(AllocationTest, NumberDateAndOtherTextRoutinesAllocateNothing) {
  // The C library loads the time zone on its first local-time reading, once for the process: that
  // is not the routine's allocation, so the clock is read once before counting.
  std::int32_t date, seconds;
  // Must stay ahead of the loop, whose GETSYSZEIT entry would otherwise be charged with that first
  // load.
  GETSYSZEIT(&date, &seconds);
  for (const Call& c : kOtherCalls) EXPECT_EQ(AllocationsDuring(c.call), 0u) << c.name;
}

// STORESTR may allocate and therefore runs outside the count. GETSTR has to come first, as REMSTR
// gives up the text that it reads.
TEST(AllocationTest, StoredTextsAreReadAndReleasedWithoutAllocating) {
  StringRef ref = STORESTR(kSharpS);
  EXPECT_EQ(AllocationsDuring([&] { Keep(GETSTR(ref)); }), 0u) << "GETSTR";
  EXPECT_EQ(AllocationsDuring([&] { Keep(REMSTR(&ref)); }), 0u) << "REMSTR";
}

// The file routines on their paths without a message, the copy's block buffer included.
TEST(AllocationTest, FileRoutinesAllocateNothing) {
  // mkdtemp writes the final name over the six X's, so this must be a writable array and not a
  // pointer to a literal. The name is relative: the directory appears in the current one.
  char directory[] = "mervant-allocation-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string source = std::string(directory) + "/quelle.bin", copy = std::string(directory) + "/kopie.bin";
  std::FILE* file = std::fopen(source.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  for (int i = 0; i < 5000; ++i) std::fputc(i & 0xFF, file);
  std::fclose(file);
  // Converted here, since the std::string paths live on the heap and the measured calls should see
  // ready names only.
  const ShortString sourceName(source), copyName(copy);
  EXPECT_EQ(AllocationsDuring([&] { Keep(EXIST(sourceName)); }), 0u) << "EXIST";
  EXPECT_EQ(AllocationsDuring([&] { Keep(FILE_SIZE(sourceName)); }), 0u) << "FILE_SIZE";
  EXPECT_EQ(AllocationsDuring([&] { Keep(FILE_COPY(sourceName, copyName)); }), 0u) << "FILE_COPY onto a new file";
  // The same call again: the copy made just before is now the existing target, so the order of
  // these two lines matters.
  EXPECT_EQ(AllocationsDuring([&] { Keep(FILE_COPY(sourceName, copyName)); }), 0u) << "FILE_COPY onto an old file";
  EXPECT_EQ(AllocationsDuring([&] { FILE_DEL(copyName); }), 0u) << "FILE_DEL";
  EXPECT_EQ(AllocationsDuring([&] { FILE_DEL(sourceName); }), 0u) << "FILE_DEL";
  // rmdir fails on a directory that is not empty, so this also proves that both FILE_DEL calls
  // removed their files.
  EXPECT_EQ(rmdir(directory), 0) << "a file is left";
}

// Without this the zeros above could come from a counter that sees nothing.
TEST(AllocationTest, TheCounterSeesEveryKindOfAllocation) {
  // Volatile, so that the compiler cannot drop an allocation whose result is merely freed again;
  // static, so that the lambdas can use it without a capture.
  static void* volatile escape;
  EXPECT_EQ(AllocationsDuring([] { escape = std::malloc(16); }), 1u) << "malloc";
  EXPECT_EQ(AllocationsDuring([] { escape = std::realloc(escape, 4096); }), 1u) << "realloc";
  std::free(escape);
  EXPECT_EQ(AllocationsDuring([] { escape = std::calloc(4, 4); }), 1u) << "calloc";
  std::free(escape);
  EXPECT_EQ(AllocationsDuring([] { escape = new int[4]; }), 1u) << "new[]";
  delete[] static_cast<int*>(escape);
  // Two allocations: the string object itself, and its 100 characters, which are too many for the
  // buffer inside the object.
  EXPECT_EQ(AllocationsDuring([] { escape = new std::string(100, 'x'); }), 2u) << "new and std::string";
  delete static_cast<std::string*>(escape);
  StringRef ref = nullptr;
  // At least one, because how many blocks a stored text takes is left open here.
  EXPECT_GE(AllocationsDuring([&] { ref = STORESTR(kTypical); }), 1u) << "STORESTR";
  // The new text, 255 characters, is much longer than the stored one.
  EXPECT_GE(AllocationsDuring([&] { CHANGESTR(&ref, kSharpS); }), 1u) << "CHANGESTR";
  REMSTR(&ref);
}

}  // namespace
}  // namespace mervant
