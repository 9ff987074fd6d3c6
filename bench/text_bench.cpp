// The trimming, case and field routines through their C entry points and their C++ API, against
// the floor of copying their bytes with libc memcpy and against what a careful C++ programmer
// writes with std::string: inline, and behind a C entry point of a shared library
// ("std_string_so"), as the routines are reached.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bench_support.hpp"
#include "careful_forms.hpp"
#include "mervant/mervant.h"
#include "mervant/mervant.hpp"

namespace {

using bench::Text;
using careful::kSharpS;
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

using ByValuePeer = void (*)(const char*, std::size_t, std::size_t, std::string*);
using InPlacePeer = void (*)(std::string*);

// A routine that takes its text by value (and, for the fields, a width).
template <typename CEntry, typename Cpp, typename Careful>
void RegisterByValue(const char* routine, CEntry c, Cpp cpp, Careful plain, ByValuePeer peer) {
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
    bench::Register(routine, k.name, "std_string_so", inputs, [peer](const Input& in) {
      peer(in.str.data(), in.str.size(), in.width, &in.strResult);
      return in.strResult.data();
    });
  }
}

// A routine that changes the caller's string in place and returns it. Every call starts from a
// fresh copy of the text, which the floor copies too: the floor's copy in is the copy into the
// caller's variable. The std::string form changes its string in place and copies it into the
// output string, as the routine writes its result.
template <typename CEntry, typename Cpp, typename Careful>
void RegisterInPlace(const char* routine, CEntry c, Cpp cpp, Careful plain, InPlacePeer peer) {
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
    bench::Register(routine, k.name, "std_string_so", inputs, [peer](const Input& in) {
      in.strVariable.assign(in.str);
      peer(&in.strVariable);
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
  RegisterInPlace("RSTRIP", &::RSTRIP, [](StringVar s) { return mervant::RSTRIP(s); }, MERVANT_PLAIN_IN_PLACE(careful::Rstrip), &peer_rstrip);
  RegisterInPlace("STRIP", &::STRIP, [](StringVar s) { return mervant::STRIP(s); }, MERVANT_PLAIN_IN_PLACE(careful::Strip), &peer_strip);
  RegisterInPlace("NOSPACE", &::NOSPACE, [](StringVar s) { return mervant::NOSPACE(s); }, MERVANT_PLAIN_IN_PLACE(careful::Nospace), &peer_nospace);
  RegisterByValue("SPDEL", MERVANT_TEXT(SPDEL), MERVANT_CPP(SPDEL), MERVANT_PLAIN(careful::Spdel), &peer_spdel);
  RegisterByValue("DELSPACE", MERVANT_TEXT(DELSPACE), MERVANT_CPP(DELSPACE), MERVANT_PLAIN(careful::Delspace), &peer_delspace);
  RegisterByValue("UPSTR", MERVANT_TEXT(UPSTR), MERVANT_CPP(UPSTR), MERVANT_PLAIN(careful::Upstr), &peer_upstr);
  RegisterByValue("DOWNSTR", MERVANT_TEXT(DOWNSTR), MERVANT_CPP(DOWNSTR), MERVANT_PLAIN(careful::Downstr), &peer_downstr);
  RegisterByValue("LOWSERCASE", MERVANT_TEXT(LOWSERCASE), MERVANT_CPP(LOWSERCASE), MERVANT_PLAIN(careful::Lowsercase), &peer_lowsercase);
  RegisterByValue("UPGANS", MERVANT_TEXT(UPGANS), MERVANT_CPP(UPGANS),
                  [](std::string_view s, std::size_t, std::string& out) { careful::Quoted(s, out, false); }, &peer_upgans);
  RegisterByValue("EXGANS", MERVANT_TEXT(EXGANS), MERVANT_CPP(EXGANS),
                  [](std::string_view s, std::size_t, std::string& out) { careful::Quoted(s, out, true); }, &peer_exgans);
  RegisterByValue("F", MERVANT_TEXT_WIDTH(F), MERVANT_CPP_WIDTH(F, std::uint8_t), MERVANT_PLAIN_WIDTH(careful::Fixed), &peer_f);
  RegisterByValue("LEFT", MERVANT_TEXT_WIDTH(LEFT), MERVANT_CPP_WIDTH(LEFT, std::uint8_t),
                  [](std::string_view s, std::size_t w, std::string& out) {
                    careful::Fixed(s.substr(careful::LeadingBlanks(s)), w, out);
                  }, &peer_left);
  RegisterByValue("RIGHT", [](unsigned char* r, const unsigned char* t, std::uint16_t w) { ::RIGHT(r, t, static_cast<std::int16_t>(w)); },
                  MERVANT_CPP_WIDTH(RIGHT, std::int16_t), MERVANT_PLAIN_WIDTH(careful::Right), &peer_right);
  RegisterByValue("RIGHTNULL", MERVANT_TEXT_WIDTH(RIGHTNULL), MERVANT_CPP_WIDTH(RIGHTNULL, std::uint8_t), MERVANT_PLAIN_WIDTH(careful::Rightnull), &peer_rightnull);
  RegisterByValue("CENTBLEN", MERVANT_TEXT_WIDTH(CENTBLEN), MERVANT_CPP_WIDTH(CENTBLEN, std::uint8_t), MERVANT_PLAIN_WIDTH(careful::Centblen), &peer_centblen);
  return 0;
}();

}  // namespace

MERVANT_BENCH_MAIN()
