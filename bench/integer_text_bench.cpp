// Integer text through the C entry points and the C++ API: INTSTR against std::to_chars and
// snprintf, STRINT against std::from_chars and strtol. The peers write a length-prefixed result
// and give the stop position, as the routines do; to_chars and from_chars both inline and behind
// a C entry point of a shared library ("..._so"), as the routines are reached.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.hpp"
#include "mervant/mervant.h"
#include "mervant/mervant.hpp"

// Registers the integer benchmarks during static initialisation, before main runs them. The
// initialiser of registered passes the values to RegisterIntstr and the texts to RegisterStrint,
// and each of these registers one benchmark per implementation over the same inputs. The two peers
// declared here have C linkage, so the linker does not notice if these signatures drift from the
// definitions in peers_library.cpp.
extern "C" void peer_to_chars(unsigned char* result, std::int32_t value);
extern "C" std::int32_t peer_from_chars(const unsigned char* text, std::uint16_t* stop);

namespace {

struct Result {
  unsigned char bytes[256];
  char* chars() { return reinterpret_cast<char*>(bytes + 1); }
};

struct Reading {
  std::int32_t value;
  std::ptrdiff_t stop;
};

struct Input {
  bench::Text text;
  mervant::ShortString cpp;
  std::string str;
};

void RegisterIntstr(const std::string& inputCase, const std::vector<std::int32_t>& values) {
  bench::Register("INTSTR", inputCase, "c", values, [](std::int32_t v) {
    Result r;
    ::INTSTR(r.bytes, v);
    return r;
  });
  bench::Register("INTSTR", inputCase, "cpp", values, [](std::int32_t v) { return mervant::INTSTR(v); });
  bench::Register("INTSTR", inputCase, "to_chars", values, [](std::int32_t v) {
    Result r;
    // to_chars writes no terminator, so the distance to its end pointer is the length; an int32
    // needs at most 11 characters and always fits.
    r.bytes[0] = static_cast<unsigned char>(std::to_chars(r.chars(), r.chars() + 255, v).ptr - r.chars());
    return r;
  });
  bench::Register("INTSTR", inputCase, "to_chars_so", values, [](std::int32_t v) {
    Result r;
    peer_to_chars(r.bytes, v);
    return r;
  });
  bench::Register("INTSTR", inputCase, "snprintf", values, [](std::int32_t v) {
    Result r;
    r.bytes[0] = static_cast<unsigned char>(std::snprintf(r.chars(), 255, "%d", v));
    return r;
  });
}

void RegisterStrint(const std::string& inputCase, const std::vector<std::string>& texts) {
  std::vector<Input> inputs;
  // All three forms of a text are built here, outside the timed loop.
  for (const std::string& t : texts) inputs.push_back({bench::Text(t), mervant::ShortString(t), t});
  bench::Register("STRINT", inputCase, "c", inputs, [](const Input& in) { return ::STRINT(in.text.bytes.data()); });
  bench::Register("STRINT", inputCase, "cpp", inputs, [](const Input& in) { return mervant::STRINT(in.cpp); });
  bench::Register("STRINT", inputCase, "from_chars", inputs, [](const Input& in) {
    // from_chars leaves the value untouched when it fails, so it starts at 0.
    Reading r{0, 0};
    const char* first = in.str.data();
    r.stop = std::from_chars(first, first + in.str.size(), r.value).ptr - first;
    return r;
  });
  bench::Register("STRINT", inputCase, "from_chars_so", inputs, [](const Input& in) {
    std::uint16_t stop;
    // Initialisers in braces are evaluated from left to right, so the call has written stop before
    // it is read; parentheses would not promise that order before C++20.
    const Reading r{peer_from_chars(in.text.bytes.data(), &stop), stop};
    return r;
  });
  bench::Register("STRINT", inputCase, "strtol", inputs, [](const Input& in) {
    char* end;
    // This relies on the same order: strtol sets end before the second initialiser uses it.
    const Reading r{static_cast<std::int32_t>(std::strtol(in.str.c_str(), &end, 10)), end - in.str.c_str()};
    return r;
  });
}

const int registered = [] {
  RegisterIntstr("typical", {0, 7, -42, 365, 2024, -98765, 123456, 3000000, -47110815, 2147483647});
  // The smallest int32, written as a difference because 2147483648 does not fit an int.
  RegisterIntstr("worst", {-2147483647 - 1});
  RegisterStrint("typical", {"0", "7", "-42", "365", "2024", "-98765", "123456", "3000000", "-47110815", "2147483647"});
  // 245 zeros and 10 digits make 255 characters, the most a length byte can count, and the value
  // still fits an int32.
  RegisterStrint("worst", {std::string(245, '0') + "2147483647"});
  return 0;
}();

}  // namespace

MERVANT_BENCH_MAIN()
