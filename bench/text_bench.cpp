// The trimming, case and field routines through their C entry points and their C++ API, against
// the floor of copying their bytes with libc memcpy and against what a careful C++ programmer
// writes with std::string.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bench_support.hpp"
#include "mervant/mervant.h"
#include "mervant/mervant.hpp"

namespace {

using bench::Text;
using mervant::ShortString;
using mervant::StringVar;

// A caller's buffer; left uninitialised, as a caller's would be.
struct Result {
  unsigned char bytes[256];
};

// A case's input, and the C caller's buffers beside it. Where the text and the buffers lie
// against each other and against cache lines and pages moves some figures by half and more (a
// read can wait on a store it only seems to depend on): on the stack, that changed from process
// to process, and any one layout favours some cases and not others. So each case runs on
// kPlacements copies of its input one after another, each at other offsets, and its figure is
// the mean over them.
struct Input {
  Text text;              // what a C caller passes
  ShortString cpp;        // what a C++ caller passes
  std::string str;        // what the std::string form takes
  std::uint16_t width;    // for the fields
  std::size_t resultLength;
  mutable Result variable;  // the caller's string for the routines that change it, and the floor's copy in
  mutable Result result;    // the caller's result buffer
  mutable std::string strVariable, strResult;  // the same for the std::string form, reserved
};

constexpr char kSharpS = '\xDF';

// The std::string forms as a careful programmer writes them: one pass, the output string reused
// from call to call (so no allocation once it has grown), the in-place routines in place.
namespace careful {

bool IsWhite(char c) { return c == ' ' || static_cast<unsigned char>(c - 9) <= 4; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
bool IsQuote(char c) { return c == '\'' || c == '"'; }

void Rstrip(std::string& s) {
  std::size_t end = s.size();
  while (end > 0 && IsWhite(s[end - 1])) --end;
  s.resize(end);
}
void Strip(std::string& s) {
  std::size_t first = 0, end = s.size();
  while (first + 1 < end && IsWhite(s[first])) ++first;  // the last character is left to the back
  while (end > first && IsWhite(s[end - 1])) --end;
  std::size_t kept = 0;
  for (std::size_t i = first; i < end; ++i) {
    if (s[i] != ' ') s[kept++] = s[i];
  }
  s.resize(kept);
}
void Nospace(std::string& s) {
  std::size_t kept = 0;
  char quote = 0;
  for (const char c : s) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == ' ') {
      continue;
    } else if (IsQuote(c)) {
      quote = c;
    }
    s[kept++] = c;
  }
  s.resize(kept);
}
std::size_t LeadingBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}
void Spdel(std::string_view s, std::string& out) { out.assign(s.substr(LeadingBlanks(s))); }
void Delspace(std::string_view s, std::string& out) {
  std::size_t first = LeadingBlanks(s), end = s.size();
  while (end > first && s[end - 1] == ' ') --end;
  out.resize(end - first);
  std::size_t kept = 0;
  for (std::size_t i = first; i < end; ++i) {
    if (s[i] != '\t') out[kept++] = s[i];
  }
  out.resize(kept);
}
void Upstr(std::string_view s, std::string& out) {
  const std::size_t limit = std::min<std::size_t>(2 * s.size(), 255);
  out.resize(limit);
  std::size_t k = 0;
  for (const char c : s) {
    if (k == limit) break;
    if (c == kSharpS) {
      out[k++] = 'S';
      if (k < limit) out[k++] = 'S';
    } else if (c == '\xE4' || c == '\xF6' || c == '\xFC') {
      out[k++] = static_cast<char>(c - 32);
    } else {
      out[k++] = Upper(c);
    }
  }
  out.resize(k);
}
void Downstr(std::string_view s, std::string& out) {
  out.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    out[i] = (c == '\xC4' || c == '\xD6' || c == '\xDC') ? static_cast<char>(c + 32) : Lower(c);
  }
}
void Lowsercase(std::string_view s, std::string& out) {
  s = s.substr(0, s.find('\0'));
  out.resize(s.size());
  bool capital = true;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char lowered = Lower(s[i]);
    out[i] = capital ? Upper(lowered) : lowered;
    capital = s[i] == ' ' || s[i] == '-';
  }
}
void Quoted(std::string_view s, std::string& out, bool mask) {
  out.resize(s.size());
  bool inside = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (IsQuote(c)) {
      inside = !inside;
      out[i] = c;
    } else {
      out[i] = mask ? (inside ? '\0' : c) : (inside ? c : Upper(c));
    }
  }
}
void Fixed(std::string_view s, std::size_t width, std::string& out) {
  out.assign(s.substr(0, width));
  out.resize(width, ' ');
}
void Right(std::string_view s, std::size_t width, std::string& out) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  const std::size_t kept = std::min(end, width);
  out.assign(width - kept, ' ');
  out.append(s.substr(end - kept, kept));
}
void Rightnull(std::string_view s, std::size_t width, std::string& out) {
  out.assign(s.size() >= width ? 0 : width - s.size(), '0');
  out.append(s);
}
void Centblen(std::string_view s, std::size_t width, std::string& out) {
  if (s.size() >= width) {
    out.assign(s.substr(0, width));
  } else {
    out.assign((width - s.size()) / 2, ' ');
    out.append(s);
  }
}

}  // namespace careful

struct Case {
  std::string name;
  std::string text;
  std::uint16_t width;  // of the fields
};

// Ordinary text: names, a hyphen, an umlaut, a quotation and a blank about every five characters.
std::string Ordinary(std::size_t length) {
  std::string text;
  while (text.size() < length) text += "Hans-Peter M\xFCller 'x y' ";
  return text.substr(0, length);
}

std::vector<Case> Cases() {
  std::vector<Case> cases = {{"blanks", std::string(255, ' '), 255},
                             {"sharp_s", std::string(255, kSharpS), 255},
                             {"name", "  M\xFCller-L\xFC" "denscheidt, Stra\xDF" "e 12 'a b'\t ", 50}};
  for (std::uint16_t length : {32, 64, 128, 255}) {
    cases.push_back({"text_" + std::to_string(length), Ordinary(length), length});
  }
  return cases;
}

constexpr std::size_t kPlacements = 8;

std::vector<Input> MakeInputs(const Case& k, std::size_t resultLength) {
  std::vector<Input> inputs(kPlacements, Input{Text(k.text), ShortString(k.text), k.text, k.width, resultLength, {}, {}, {}, {}});
  for (Input& in : inputs) {
    in.strVariable.reserve(255);
    in.strResult.reserve(255);
  }
  return inputs;
}

// The floor: the text's length byte and characters copied in, the result's copied out.
const unsigned char* CopyFloor(const Input& in) {
  bench::LibcCopy(in.variable.bytes, in.text.bytes.data(), in.text.length() + 1);
  benchmark::DoNotOptimize(in.variable);
  bench::LibcCopy(in.result.bytes, in.variable.bytes, in.resultLength + 1);
  return in.result.bytes;
}

// A routine that takes its text by value (and, for the fields, a width).
template <typename CEntry, typename Cpp, typename Careful>
void RegisterByValue(const char* routine, CEntry c, Cpp cpp, Careful plain) {
  for (const Case& k : Cases()) {
    const std::vector<Input> inputs = MakeInputs(k, cpp(ShortString(k.text), k.width).length());
    bench::Register(routine, k.name, "c", inputs, [c](const Input& in) {
      c(in.result.bytes, in.text.bytes.data(), in.width);
      return in.result.bytes;
    });
    bench::Register(routine, k.name, "cpp", inputs, [cpp](const Input& in) { return cpp(in.cpp, in.width); });
    bench::Register(routine, k.name, "memcpy", inputs, &CopyFloor);
    bench::Register(routine, k.name, "std_string", inputs, [plain](const Input& in) {
      plain(std::string_view(in.str), in.width, in.strResult);
      return in.strResult.data();
    });
  }
}

// A routine that changes the caller's string in place and returns it. Every call starts from a
// fresh copy of the text, which the floor copies too: the floor's copy in is the copy into the
// caller's variable. The std::string form changes its string in place and copies it into the
// output string, as the routine writes its result.
template <typename CEntry, typename Cpp, typename Careful>
void RegisterInPlace(const char* routine, CEntry c, Cpp cpp, Careful plain) {
  for (const Case& k : Cases()) {
    ShortString probe(k.text);
    const std::vector<Input> inputs = MakeInputs(k, cpp(StringVar(probe, 255)).length());
    bench::Register(routine, k.name, "c", inputs, [c](const Input& in) {
      bench::LibcCopy(in.variable.bytes, in.text.bytes.data(), in.text.length() + 1);
      c(in.result.bytes, in.variable.bytes, std::uint16_t{255});
      return in.result.bytes;
    });
    bench::Register(routine, k.name, "cpp", inputs, [cpp](const Input& in) {
      ShortString var;
      bench::LibcCopy(var.data(), in.cpp.data(), in.cpp.length() + 1);
      return cpp(StringVar(var, 255));
    });
    bench::Register(routine, k.name, "memcpy", inputs, &CopyFloor);
    bench::Register(routine, k.name, "std_string", inputs, [plain](const Input& in) {
      in.strVariable.assign(in.str);
      plain(in.strVariable);
      in.strResult.assign(in.strVariable);
      return in.strResult.data();
    });
  }
}

#define MERVANT_TEXT(NAME) [](unsigned char* r, const unsigned char* t, std::uint16_t) { ::NAME(r, t); }
#define MERVANT_TEXT_WIDTH(NAME) [](unsigned char* r, const unsigned char* t, std::uint16_t w) { ::NAME(r, t, w); }
#define MERVANT_CPP(NAME) [](const ShortString& t, std::uint16_t) { return mervant::NAME(t); }
#define MERVANT_CPP_WIDTH(NAME, Width) \
  [](const ShortString& t, std::uint16_t w) { return mervant::NAME(t, static_cast<Width>(w)); }
// The std::string forms are wrapped in lambdas, so that every one of them is inlined into the loop
// that calls it, as a careful programmer's own code would be, and none is called through a pointer.
#define MERVANT_PLAIN(FN) [](std::string_view s, std::size_t, std::string& out) { FN(s, out); }
#define MERVANT_PLAIN_WIDTH(FN) [](std::string_view s, std::size_t w, std::string& out) { FN(s, w, out); }
#define MERVANT_PLAIN_IN_PLACE(FN) [](std::string& s) { FN(s); }

const int registered = [] {
  RegisterInPlace("RSTRIP", &::RSTRIP, [](StringVar s) { return mervant::RSTRIP(s); }, MERVANT_PLAIN_IN_PLACE(careful::Rstrip));
  RegisterInPlace("STRIP", &::STRIP, [](StringVar s) { return mervant::STRIP(s); }, MERVANT_PLAIN_IN_PLACE(careful::Strip));
  RegisterInPlace("NOSPACE", &::NOSPACE, [](StringVar s) { return mervant::NOSPACE(s); }, MERVANT_PLAIN_IN_PLACE(careful::Nospace));
  RegisterByValue("SPDEL", MERVANT_TEXT(SPDEL), MERVANT_CPP(SPDEL), MERVANT_PLAIN(careful::Spdel));
  RegisterByValue("DELSPACE", MERVANT_TEXT(DELSPACE), MERVANT_CPP(DELSPACE), MERVANT_PLAIN(careful::Delspace));
  RegisterByValue("UPSTR", MERVANT_TEXT(UPSTR), MERVANT_CPP(UPSTR), MERVANT_PLAIN(careful::Upstr));
  RegisterByValue("DOWNSTR", MERVANT_TEXT(DOWNSTR), MERVANT_CPP(DOWNSTR), MERVANT_PLAIN(careful::Downstr));
  RegisterByValue("LOWSERCASE", MERVANT_TEXT(LOWSERCASE), MERVANT_CPP(LOWSERCASE), MERVANT_PLAIN(careful::Lowsercase));
  RegisterByValue("UPGANS", MERVANT_TEXT(UPGANS), MERVANT_CPP(UPGANS),
                  [](std::string_view s, std::size_t, std::string& out) { careful::Quoted(s, out, false); });
  RegisterByValue("EXGANS", MERVANT_TEXT(EXGANS), MERVANT_CPP(EXGANS),
                  [](std::string_view s, std::size_t, std::string& out) { careful::Quoted(s, out, true); });
  RegisterByValue("F", MERVANT_TEXT_WIDTH(F), MERVANT_CPP_WIDTH(F, std::uint8_t), MERVANT_PLAIN_WIDTH(careful::Fixed));
  RegisterByValue("LEFT", MERVANT_TEXT_WIDTH(LEFT), MERVANT_CPP_WIDTH(LEFT, std::uint8_t),
                  [](std::string_view s, std::size_t w, std::string& out) {
                    careful::Fixed(s.substr(careful::LeadingBlanks(s)), w, out);
                  });
  RegisterByValue("RIGHT", [](unsigned char* r, const unsigned char* t, std::uint16_t w) { ::RIGHT(r, t, static_cast<std::int16_t>(w)); },
                  MERVANT_CPP_WIDTH(RIGHT, std::int16_t), MERVANT_PLAIN_WIDTH(careful::Right));
  RegisterByValue("RIGHTNULL", MERVANT_TEXT_WIDTH(RIGHTNULL), MERVANT_CPP_WIDTH(RIGHTNULL, std::uint8_t), MERVANT_PLAIN_WIDTH(careful::Rightnull));
  RegisterByValue("CENTBLEN", MERVANT_TEXT_WIDTH(CENTBLEN), MERVANT_CPP_WIDTH(CENTBLEN, std::uint8_t), MERVANT_PLAIN_WIDTH(careful::Centblen));
  return 0;
}();

}  // namespace

MERVANT_BENCH_MAIN()
