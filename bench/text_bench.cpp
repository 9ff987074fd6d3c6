// The trimming, case and field routines against what a C++ programmer would write with std::string,
// and against the floor of copying their bytes in and out.
#include <algorithm>
#include <cstdint>
#include <string>

#include "bench_support.hpp"
#include "mervant/mervant.hpp"

using namespace mervant;

namespace {

constexpr char kSharpS = '\xDF';
bool IsQuote(char c) { return c == '\'' || c == '"'; }

// The plain std::string forms of the same operations.
namespace plain {

std::string Rstrip(const std::string& s) { return s.substr(0, s.find_last_not_of(" \t\n\v\f\r") + 1); }
std::string Spdel(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}
std::string TrimBlanks(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}
std::string Delspace(const std::string& s) {
  std::string t = TrimBlanks(s);
  t.erase(std::remove(t.begin(), t.end(), '\t'), t.end());
  return t;
}
std::string Strip(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t\n\v\f\r");
  if (first == std::string::npos) return std::string();
  std::string t = s.substr(first, s.find_last_not_of(" \t\n\v\f\r") - first + 1);
  t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
  return t;
}
std::string Nospace(const std::string& s) {
  std::string t;
  char quote = 0;
  for (const char c : s) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == ' ') {
      continue;
    } else if (IsQuote(c)) {
      quote = c;
    }
    t += c;
  }
  return t;
}
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
std::string Upstr(const std::string& s) {
  std::string t;
  for (const char c : s) {
    if (c == kSharpS) {
      t += "SS";
    } else if (c == '\xE4' || c == '\xF6' || c == '\xFC') {
      t += static_cast<char>(c - 32);
    } else {
      t += Upper(c);
    }
  }
  if (t.size() > 255) t.resize(255);
  return t;
}
std::string Downstr(const std::string& s) {
  std::string t = s;
  for (char& c : t) {
    if ((c >= 'A' && c <= 'Z') || c == '\xC4' || c == '\xD6' || c == '\xDC') c = static_cast<char>(c + 32);
  }
  return t;
}
std::string Lowsercase(const std::string& s) {
  std::string t = s.substr(0, s.find('\0'));
  bool capital = true;
  for (char& c : t) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (capital) c = Upper(c);
    capital = c == ' ' || c == '-';
  }
  return t;
}
std::string Quoted(const std::string& s, bool mask) {
  std::string t = s;
  bool inside = false;
  for (char& c : t) {
    if (IsQuote(c)) {
      inside = !inside;
    } else if (mask && inside) {
      c = '\0';
    } else if (!mask && !inside) {
      c = Upper(c);
    }
  }
  return t;
}
std::string Fixed(const std::string& s, std::size_t width) {
  std::string t = s.substr(0, width);
  t.resize(width, ' ');
  return t;
}
std::string Right(const std::string& s, std::size_t width) {
  const std::string t = s.substr(0, s.find_last_not_of(' ') + 1);
  if (t.size() >= width) return t.substr(t.size() - width);
  return std::string(width - t.size(), ' ') + t;
}
std::string Rightnull(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}
std::string Centblen(const std::string& s, std::size_t width) {
  return s.size() >= width ? s.substr(0, width) : std::string((width - s.size()) / 2, ' ') + s;
}

}  // namespace plain

struct Case {
  const char* name;
  std::string text;
  std::uint8_t width;
};

const Case kCases[] = {
    {"typical", "  M\xFCller-L\xFC" "denscheidt, Stra\xDF" "e 12 'a b'\t ", 50},
    {"blanks", std::string(255, ' '), 255},
    {"sharp_s", std::string(255, kSharpS), 255},
};

template <typename Routine, typename Plain>
void RegisterRoutine(const char* routine, Routine mine, Plain theirs) {
  for (const Case& c : kCases) {
    const std::uint8_t width = c.width;
    bench::Register(routine, c.name, "mervant", std::vector<ShortString>{ShortString(c.text)},
                    [mine, width](const ShortString& s) { return mine(s, width); });
    bench::Register(routine, c.name, "std_string", std::vector<std::string>{c.text},
                    [theirs, width](const std::string& s) { return theirs(s, width); });
    // The routine's copy of its argument and the copy of its result, and nothing else.
    bench::Register(routine, c.name, "memcpy", std::vector<ShortString>{ShortString(c.text)}, [](const ShortString& s) {
      ShortString copy = s;
      benchmark::DoNotOptimize(copy);
      return ShortString(copy);
    });
  }
}

// The routines that change the caller's string work on a fresh copy each time, as the floor does.
template <ShortString (*Routine)(StringVar)>
ShortString InPlace(const ShortString& s, std::uint8_t) {
  ShortString copy = s;
  return Routine(StringVar(copy));
}

const int registered = [] {
  RegisterRoutine("RSTRIP", InPlace<&RSTRIP>, [](const std::string& s, std::size_t) { return plain::Rstrip(s); });
  RegisterRoutine("STRIP", InPlace<&STRIP>, [](const std::string& s, std::size_t) { return plain::Strip(s); });
  RegisterRoutine("NOSPACE", InPlace<&NOSPACE>, [](const std::string& s, std::size_t) { return plain::Nospace(s); });
  RegisterRoutine("SPDEL", [](const ShortString& s, std::uint8_t) { return SPDEL(s); },
                  [](const std::string& s, std::size_t) { return plain::Spdel(s); });
  RegisterRoutine("DELSPACE", [](const ShortString& s, std::uint8_t) { return DELSPACE(s); },
                  [](const std::string& s, std::size_t) { return plain::Delspace(s); });
  RegisterRoutine("UPSTR", [](const ShortString& s, std::uint8_t) { return UPSTR(s); },
                  [](const std::string& s, std::size_t) { return plain::Upstr(s); });
  RegisterRoutine("DOWNSTR", [](const ShortString& s, std::uint8_t) { return DOWNSTR(s); },
                  [](const std::string& s, std::size_t) { return plain::Downstr(s); });
  RegisterRoutine("LOWSERCASE", [](const ShortString& s, std::uint8_t) { return LOWSERCASE(s); },
                  [](const std::string& s, std::size_t) { return plain::Lowsercase(s); });
  RegisterRoutine("UPGANS", [](const ShortString& s, std::uint8_t) { return UPGANS(s); },
                  [](const std::string& s, std::size_t) { return plain::Quoted(s, false); });
  RegisterRoutine("EXGANS", [](const ShortString& s, std::uint8_t) { return EXGANS(s); },
                  [](const std::string& s, std::size_t) { return plain::Quoted(s, true); });
  RegisterRoutine("F", [](const ShortString& s, std::uint8_t w) { return F(s, w); }, &plain::Fixed);
  RegisterRoutine("LEFT", [](const ShortString& s, std::uint8_t w) { return LEFT(s, w); },
                  [](const std::string& s, std::size_t w) { return plain::Fixed(plain::Spdel(s), w); });
  RegisterRoutine("RIGHT", [](const ShortString& s, std::uint8_t w) { return RIGHT(s, w); }, &plain::Right);
  RegisterRoutine("RIGHTNULL", [](const ShortString& s, std::uint8_t w) { return RIGHTNULL(s, w); }, &plain::Rightnull);
  RegisterRoutine("CENTBLEN", [](const ShortString& s, std::uint8_t w) { return CENTBLEN(s, w); }, &plain::Centblen);
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
