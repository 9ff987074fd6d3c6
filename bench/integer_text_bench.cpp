// Integer text: INTSTR against std::to_chars and snprintf, STRINT against std::from_chars and strtol.
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.hpp"
#include "mervant/mervant.hpp"

using namespace mervant;

namespace {

struct Digits {
  std::array<char, 16> chars;
  std::size_t length;
};

void RegisterIntstr(const std::string& inputCase, const std::vector<std::int32_t>& values) {
  bench::Register("INTSTR", inputCase, "mervant", values, [](std::int32_t v) { return INTSTR(v); });
  bench::Register("INTSTR", inputCase, "to_chars", values, [](std::int32_t v) {
    Digits d;
    d.length = static_cast<std::size_t>(std::to_chars(d.chars.data(), d.chars.data() + d.chars.size(), v).ptr - d.chars.data());
    return d;
  });
  bench::Register("INTSTR", inputCase, "snprintf", values, [](std::int32_t v) {
    Digits d;
    d.length = static_cast<std::size_t>(std::snprintf(d.chars.data(), d.chars.size(), "%d", v));
    return d;
  });
}

void RegisterStrint(const std::string& inputCase, const std::vector<std::string>& texts) {
  std::vector<ShortString> shortTexts(texts.begin(), texts.end());
  bench::Register("STRINT", inputCase, "mervant", shortTexts, [](const ShortString& t) { return STRINT(t); });
  bench::Register("STRINT", inputCase, "from_chars", texts, [](const std::string& t) {
    std::int32_t v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  });
  bench::Register("STRINT", inputCase, "strtol", texts, [](const std::string& t) { return std::strtol(t.c_str(), nullptr, 10); });
}

const int registered = [] {
  RegisterIntstr("typical", {0, 7, -42, 365, 2024, -98765, 123456, 3000000, -47110815, 2147483647});
  RegisterIntstr("worst", {-2147483647 - 1});
  RegisterStrint("typical", {"0", "7", "-42", "365", "2024", "-98765", "123456", "3000000", "-47110815", "2147483647"});
  RegisterStrint("worst", {std::string(245, '0') + "2147483647"});
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
