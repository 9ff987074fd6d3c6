// Decimal text of six-byte reals: DEZSTR and SIMPLEFORMDEZSTR against snprintf, STRDEZ against
// strtold, FORMDEZSTR against snprintf with grouping in a German locale.
#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "bench_support.hpp"
#include "mervant/mervant.hpp"

using namespace mervant;

namespace {

struct Text {
  std::array<char, 320> chars;
  int length;
};

std::vector<Real48> Reals(std::initializer_list<long double> values) {
  std::vector<Real48> reals;
  for (const long double v : values) reals.push_back(Real48::fromLongDouble(v));
  return reals;
}

const Real48 kLargest(std::array<std::uint8_t, 6>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // the most negative

struct Field {
  Real48 value;
  std::uint8_t width;
  std::uint8_t decimals;
};

void RegisterDezstr(const std::string& inputCase, const std::vector<Real48>& values) {
  bench::Register("DEZSTR", inputCase, "mervant", values, [](const Real48& v) { return DEZSTR(v); });
  bench::Register("DEZSTR", inputCase, "snprintf", values, [](const Real48& v) {
    Text t;
    t.length = std::snprintf(t.chars.data(), t.chars.size(), "%.18Lf", v.toLongDouble());
    return t;
  });
}

void RegisterStrdez(const std::string& inputCase, const std::vector<std::string>& texts) {
  std::vector<ShortString> shortTexts(texts.begin(), texts.end());
  bench::Register("STRDEZ", inputCase, "mervant", shortTexts, [](const ShortString& t) { return STRDEZ(t); });
  bench::Register("STRDEZ", inputCase, "strtold", texts, [](const std::string& t) { return std::strtold(t.c_str(), nullptr); });
}

// FORMDEZSTR's peer: printf's grouping flag under the German locale, where it writes "1.234,56".
locale_t GermanNumbers() {
  static const locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  return german;
}

void RegisterFields(const std::string& inputCase, const std::vector<Field>& fields) {
  bench::Register("SIMPLEFORMDEZSTR", inputCase, "mervant", fields,
                  [](const Field& f) { return SIMPLEFORMDEZSTR(f.value, f.width, f.decimals); });
  bench::Register("SIMPLEFORMDEZSTR", inputCase, "snprintf", fields, [](const Field& f) {
    Text t;
    t.length = std::snprintf(t.chars.data(), t.chars.size(), "%*.*Lf", f.width, f.decimals, f.value.toLongDouble());
    return t;
  });
  bench::Register("FORMDEZSTR", inputCase, "mervant", fields,
                  [](const Field& f) { return FORMDEZSTR(f.value, f.width, f.decimals); });
  const std::string name = "FORMDEZSTR/" + inputCase + "/snprintf_de_DE";
  benchmark::RegisterBenchmark(name.c_str(), [fields](benchmark::State& state) {
    if (GermanNumbers() == static_cast<locale_t>(0)) {
      state.SkipWithError("the de_DE.UTF-8 locale is not installed (scripts/bench.sh generates it)");
      return;
    }
    const locale_t previous = uselocale(GermanNumbers());
    for (auto _ : state) {
      for (const Field& f : fields) {
        Text t;
        t.length = std::snprintf(t.chars.data(), t.chars.size(), "%'*.*Lf", f.width, f.decimals, f.value.toLongDouble());
        benchmark::DoNotOptimize(t);
      }
    }
    uselocale(previous);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fields.size()));
  });
}

const int registered = [] {
  RegisterDezstr("typical", Reals({0.1L, -2.5L, 12.34L, 1234.56L, 0.75L, 100000.0L, -0.001L, 47.11L}));
  // The exponent form, the longest fixed form and the smallest magnitude.
  std::vector<Real48> extremes = Reals({-9.87654321098765e35L, 2.9387358770557188e-39L});
  extremes.push_back(kLargest);
  RegisterDezstr("worst", extremes);
  RegisterStrdez("typical", {"0.1", "-2.5", "12.34", "1234.56", "0.75", "1E5", "-0.001", "47.11"});
  RegisterStrdez("worst", {"0." + std::string(252, '1') + "7"});
  std::vector<Field> typical;
  for (const Real48& v : Reals({0.1L, -2.5L, 12.34L, 1234.56L, 1234567.891L, -98765.4321L, 0.004L, 47.11L})) {
    typical.push_back({v, 15, 2});
  }
  RegisterFields("typical", typical);
  // The longest text that still gets group separators, in the widest field.
  RegisterFields("worst", {{Real48::fromLongDouble(-9.87654321098765e35L), 255, 10}});
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
