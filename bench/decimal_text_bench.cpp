// Decimal text of six-byte reals through the C entry points and the C++ API: DEZSTR and
// SIMPLEFORMDEZSTR against snprintf, STRDEZ against strtold, FORMDEZSTR against snprintf with
// grouping in the German locale (de_DE.UTF-8, which scripts/bench.sh builds for the run).
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "bench_support.hpp"
#include "mervant/mervant.h"
#include "mervant/mervant.hpp"

namespace {

using mervant::Real48;

struct Result {
  unsigned char bytes[256];
  char* chars() { return reinterpret_cast<char*>(bytes + 1); }
};

// snprintf writes its text into a buffer large enough for the longest of them; the length goes in
// front, as the routines' results have it.
struct Printed {
  std::array<char, 320> chars;
  int length;
};

struct Value {
  MvReal48 c;
  Real48 cpp;
};

std::vector<Value> Values(std::initializer_list<Real48> reals) {
  std::vector<Value> values;
  for (const Real48& r : reals) {
    Value v{{}, r};
    r.toBytes(v.c.bytes);
    values.push_back(v);
  }
  return values;
}

Real48 Of(long double v) { return Real48::fromLongDouble(v); }

const Real48 kLargest(std::array<std::uint8_t, 6>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // the most negative

struct Field {
  Value value;
  std::uint8_t width;
  std::uint8_t decimals;
};

struct Input {
  bench::Text text;
  mervant::ShortString cpp;
  std::string str;
};

void RegisterDezstr(const std::string& inputCase, const std::vector<Value>& values) {
  bench::Register("DEZSTR", inputCase, "c", values, [](const Value& v) {
    Result r;
    ::DEZSTR(r.bytes, v.c);
    return r;
  });
  bench::Register("DEZSTR", inputCase, "cpp", values, [](const Value& v) { return mervant::DEZSTR(v.cpp); });
  bench::Register("DEZSTR", inputCase, "snprintf", values, [](const Value& v) {
    Printed t;
    t.length = std::snprintf(t.chars.data(), t.chars.size(), "%.18Lf", v.cpp.toLongDouble());
    return t;
  });
}

void RegisterStrdez(const std::string& inputCase, const std::vector<std::string>& texts) {
  std::vector<Input> inputs;
  for (const std::string& t : texts) inputs.push_back({bench::Text(t), mervant::ShortString(t), t});
  bench::Register("STRDEZ", inputCase, "c", inputs, [](const Input& in) { return ::STRDEZ(in.text.bytes.data()); });
  bench::Register("STRDEZ", inputCase, "cpp", inputs, [](const Input& in) { return mervant::STRDEZ(in.cpp); });
  bench::Register("STRDEZ", inputCase, "strtold", inputs, [](const Input& in) {
    char* end;
    const long double v = std::strtold(in.str.c_str(), &end);
    return std::pair<long double, char*>(v, end);
  });
}

// FORMDEZSTR's peer: printf's grouping flag under the German locale, where it writes "1.234,56".
locale_t GermanNumbers() {
  static const locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  return german;
}

void RegisterFields(const std::string& inputCase, const std::vector<Field>& fields) {
  bench::Register("SIMPLEFORMDEZSTR", inputCase, "c", fields, [](const Field& f) {
    Result r;
    ::SIMPLEFORMDEZSTR(r.bytes, f.value.c, f.width, f.decimals);
    return r;
  });
  bench::Register("SIMPLEFORMDEZSTR", inputCase, "cpp", fields,
                  [](const Field& f) { return mervant::SIMPLEFORMDEZSTR(f.value.cpp, f.width, f.decimals); });
  bench::Register("SIMPLEFORMDEZSTR", inputCase, "snprintf", fields, [](const Field& f) {
    Printed t;
    t.length = std::snprintf(t.chars.data(), t.chars.size(), "%*.*Lf", f.width, f.decimals, f.value.cpp.toLongDouble());
    return t;
  });
  bench::Register("FORMDEZSTR", inputCase, "c", fields, [](const Field& f) {
    Result r;
    ::FORMDEZSTR(r.bytes, f.value.c, f.width, f.decimals);
    return r;
  });
  bench::Register("FORMDEZSTR", inputCase, "cpp", fields,
                  [](const Field& f) { return mervant::FORMDEZSTR(f.value.cpp, f.width, f.decimals); });
  const std::string name = "FORMDEZSTR/" + inputCase + "/snprintf_de_DE";
  benchmark::RegisterBenchmark(name.c_str(), [fields](benchmark::State& state) {
    if (GermanNumbers() == static_cast<locale_t>(0)) {
      state.SkipWithError("the de_DE.UTF-8 locale cannot be loaded (scripts/bench.sh builds it)");
      return;
    }
    const locale_t previous = uselocale(GermanNumbers());
    for (auto _ : state) {
      for (const Field& f : fields) {
        Printed t;
// The ' flag (group the digits as the locale does) is POSIX, not ISO C++.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
        t.length = std::snprintf(t.chars.data(), t.chars.size(), "%'*.*Lf", f.width, f.decimals, f.value.cpp.toLongDouble());
#pragma GCC diagnostic pop
        benchmark::DoNotOptimize(t);
      }
    }
    uselocale(previous);
    state.counters["ns_per_call"] = benchmark::Counter(static_cast<double>(fields.size()) * 1e-9,
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  })->ComputeStatistics("min", &bench::Minimum);
}

const int registered = [] {
  RegisterDezstr("typical", Values({Of(0.1L), Of(-2.5L), Of(12.34L), Of(1234.56L), Of(0.75L), Of(100000.0L), Of(-0.001L), Of(47.11L)}));
  // The exponent form, the smallest magnitude and the longest fixed form.
  RegisterDezstr("worst", Values({Of(-9.87654321098765e35L), Of(2.9387358770557188e-39L), kLargest}));
  RegisterStrdez("typical", {"0.1", "-2.5", "12.34", "1234.56", "0.75", "1E5", "-0.001", "47.11"});
  RegisterStrdez("worst", {"0." + std::string(252, '1') + "7"});
  std::vector<Field> typical;
  for (const Value& v : Values({Of(0.1L), Of(-2.5L), Of(12.34L), Of(1234.56L), Of(1234567.891L), Of(-98765.4321L), Of(0.004L), Of(47.11L)})) {
    typical.push_back({v, 15, 2});
  }
  RegisterFields("typical", typical);
  // The longest text that still gets group separators, in the widest field.
  RegisterFields("worst", {{Values({Of(-9.87654321098765e35L)})[0], 255, 10}});
  return 0;
}();

}  // namespace

MERVANT_BENCH_MAIN()
