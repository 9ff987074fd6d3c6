// The command line's form of every routine, derived from its signature: which parameters take an
// argument, how each argument is read, and how the result and the outputs are shown.
#pragma once

#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "abi/kinds.hpp"
#include "text_codec.hpp"

namespace mervant::cli {

// Bad input on the command line: the message names what is wrong.
struct UsageError {
  std::string message;
};

struct Options {
  bool raw = false;
};

// The fields of one answer line, joined by TAB.
struct Answer {
  std::vector<std::string> fields;
  void add(std::string field) { fields.push_back(std::move(field)); }
};

// Integers: decimal with an optional sign, or 0x hexadecimal, within [lowest, highest].
inline std::int64_t parseInteger(std::string_view text, std::int64_t lowest, std::int64_t highest,
                                 const std::string& what) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  std::uint64_t magnitude = 0;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (digits.empty() || status != std::errc() || end != digits.data() + digits.size()) {
    throw UsageError{what + ": malformed number '" + std::string(text) + "'"};
  }
  if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    throw UsageError{what + ": number out of range '" + std::string(text) + "'"};
  }
  const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < lowest || value > highest) {
    throw UsageError{what + ": " + std::string(text) + " is outside " + std::to_string(lowest) + " to " +
                     std::to_string(highest)};
  }
  return value;
}

inline std::string decodeText(std::string_view typed, const std::string& what) {
  std::string error;
  auto decoded = decodeArgument(typed, error);
  if (!decoded) throw UsageError{what + ": " + error};
  return *decoded;
}

inline ShortString parseShortString(std::string_view typed, const std::string& what) {
  const std::string bytes = decodeText(typed, what);
  if (bytes.size() > ShortString::kMaxLength) {
    throw UsageError{what + ": a text holds at most 255 characters, this one " + std::to_string(bytes.size())};
  }
  return ShortString(bytes);
}

inline std::string showReal48(Real48 value, const Options& options) {
  char hex[16];
  const auto& b = value.bytes();
  std::snprintf(hex, sizeof hex, "#%02X%02X%02X%02X%02X%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
  return std::string(hex) + "\t" + encodeOutput(DEZSTR(value).view(), options.raw);
}

inline std::string showReference(StringRef ref) {
  if (ref == nullptr) return "0";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(ref));
  return buffer;
}

// One parameter on the command line: parse() takes its argument (for those that take one),
// value() is what the routine gets, show() adds the output it leaves, if any.
template <class T>
struct CliParam;

template <class T, std::int64_t kLowest, std::int64_t kHighest>
struct IntegerCliParam {
  static constexpr bool kTakesArgument = true;
  T held{};
  void parse(std::string_view text, const std::string& what) {
    held = exports::Param<T>::fromC(
        static_cast<typename exports::TypeAt<0, typename exports::Param<T>::CArgs>::type>(
            parseInteger(text, kLowest, kHighest, what)));
  }
  T value() { return held; }
  void show(Answer&, const Options&) {}
};
// An 8-bit value takes what its 16-bit slot takes; only the low byte counts.
template <> struct CliParam<std::uint8_t> : IntegerCliParam<std::uint8_t, -32768, 65535> {};
template <> struct CliParam<std::int16_t> : IntegerCliParam<std::int16_t, -32768, 65535> {};
template <> struct CliParam<std::uint16_t> : IntegerCliParam<std::uint16_t, -32768, 65535> {};
template <> struct CliParam<std::int32_t> : IntegerCliParam<std::int32_t, INT32_MIN, UINT32_MAX> {};

template <>
struct CliParam<bool> {
  static constexpr bool kTakesArgument = true;
  bool held = false;
  void parse(std::string_view text, const std::string& what) {
    if (text == "true") {
      held = true;
    } else if (text == "false") {
      held = false;
    } else {
      held = exports::Param<bool>::fromC(static_cast<std::uint16_t>(parseInteger(text, -32768, 65535, what)));
    }
  }
  bool value() { return held; }
  void show(Answer&, const Options&) {}
};

template <>
struct CliParam<char> {
  static constexpr bool kTakesArgument = true;
  char held = 0;
  void parse(std::string_view text, const std::string& what) {
    const std::string bytes = decodeText(text, what);
    if (bytes.size() != 1) throw UsageError{what + ": a character is one character, not '" + std::string(text) + "'"};
    held = bytes[0];
  }
  char value() { return held; }
  void show(Answer&, const Options&) {}
};

template <>
struct CliParam<Real48> {
  static constexpr bool kTakesArgument = true;
  Real48 held;
  void parse(std::string_view text, const std::string& what) {
    if (!text.empty() && text[0] == '#') {
      std::uint8_t bytes[6];
      bool wellFormed = text.size() == 13;
      for (int i = 0; wellFormed && i < 6; ++i) {
        const auto [end, status] = std::from_chars(text.data() + 1 + 2 * i, text.data() + 3 + 2 * i, bytes[i], 16);
        wellFormed = status == std::errc() && end == text.data() + 3 + 2 * i;
      }
      if (!wellFormed) throw UsageError{what + ": '#' takes 12 hexadecimal digits, not '" + std::string(text) + "'"};
      held = Real48::fromBytes(bytes);
      return;
    }
    const ShortString typed = parseShortString(text, what);
    if (TextToReal(typed).position != 0) throw UsageError{what + ": malformed number '" + std::string(text) + "'"};
    held = STRDEZ(typed);
  }
  Real48 value() { return held; }
  void show(Answer&, const Options&) {}
};

template <>
struct CliParam<const ShortString&> {
  static constexpr bool kTakesArgument = true;
  ShortString held;
  void parse(std::string_view text, const std::string& what) { held = parseShortString(text, what); }
  const ShortString& value() { return held; }
  void show(Answer&, const Options&) {}
};

// The caller's string by reference: a buffer of the full capacity, shown again after the call.
template <>
struct CliParam<StringVar> {
  static constexpr bool kTakesArgument = true;
  ShortString held;
  void parse(std::string_view text, const std::string& what) { held = parseShortString(text, what); }
  StringVar value() { return StringVar(held); }
  void show(Answer& answer, const Options& options) { answer.add(encodeOutput(held.view(), options.raw)); }
};

template <>
struct CliParam<const char*> {
  static constexpr bool kTakesArgument = true;
  std::string held;
  void parse(std::string_view text, const std::string& what) { held = decodeText(text, what); }
  const char* value() { return held.c_str(); }
  void show(Answer&, const Options&) {}
};

template <class Word>
struct OutputCliParam {
  static constexpr bool kTakesArgument = false;
  Word held{};
  void parse(std::string_view, const std::string&) {}
  Word* value() { return &held; }
  void show(Answer& answer, const Options&) { answer.add(std::to_string(held)); }
};
template <> struct CliParam<std::int32_t*> : OutputCliParam<std::int32_t> {};
template <> struct CliParam<std::uint16_t*> : OutputCliParam<std::uint16_t> {};

inline StringRef parseReference(std::string_view text, const std::string& what) {
  if (text == "0") return nullptr;
  std::uint64_t address = 0;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const auto [end, status] = std::from_chars(text.data() + (hex ? 2 : 0), text.data() + text.size(), address, 16);
  if (!hex || status != std::errc() || end != text.data() + text.size()) {
    throw UsageError{what + ": a reference is 0 or the 0x... that STORESTR printed, not '" + std::string(text) + "'"};
  }
  return reinterpret_cast<StringRef>(static_cast<std::uintptr_t>(address));
}

template <>
struct CliParam<StringRef> {
  static constexpr bool kTakesArgument = true;
  StringRef held = nullptr;
  void parse(std::string_view text, const std::string& what) { held = parseReference(text, what); }
  StringRef value() { return held; }
  void show(Answer&, const Options&) {}
};

template <>
struct CliParam<StringRef*> {
  static constexpr bool kTakesArgument = true;
  StringRef held = nullptr;
  void parse(std::string_view text, const std::string& what) { held = parseReference(text, what); }
  StringRef* value() { return &held; }
  void show(Answer& answer, const Options&) { answer.add(showReference(held)); }
};

inline void showResult(bool v, Answer& a, const Options&) { a.add(v ? "true" : "false"); }
inline void showResult(std::uint8_t v, Answer& a, const Options&) { a.add(std::to_string(v)); }
inline void showResult(std::int16_t v, Answer& a, const Options&) { a.add(std::to_string(v)); }
inline void showResult(std::int32_t v, Answer& a, const Options&) { a.add(std::to_string(v)); }
inline void showResult(Real48 v, Answer& a, const Options& o) { a.add(showReal48(v, o)); }
inline void showResult(StringRef v, Answer& a, const Options&) { a.add(showReference(v)); }
inline void showResult(const ShortString& v, Answer& a, const Options& o) { a.add(encodeOutput(v.view(), o.raw)); }

// A routine called from the command line.
struct Command {
  const MvExport* exported;
  bool setsLastValError;
  std::string parameterTypes;  // for --list and the usage errors
  std::size_t argumentCount;
  Answer (*call)(const std::vector<std::string>& arguments, const Options& options);
};

template <auto Fn>
struct CliCall;

template <class R, class... P, R (*Fn)(P...)>
struct CliCall<Fn> {
  static constexpr std::size_t kArgumentCount = (std::size_t{0} + ... + (CliParam<P>::kTakesArgument ? 1 : 0));

  static std::string parameterTypes() {
    std::string types;
    ((types += (types.empty() ? "" : ", "), types += exports::Param<P>::kTypeName), ...);
    return types;
  }

  template <std::size_t... J>
  static Answer run(const std::vector<std::string>& arguments, const Options& options, std::index_sequence<J...>) {
    std::tuple<CliParam<P>...> params;
    std::size_t next = 0;
    auto parseOne = [&](auto& param) {
      if constexpr (std::remove_reference_t<decltype(param)>::kTakesArgument) {
        param.parse(arguments[next], "argument " + std::to_string(next + 1));
        ++next;
      }
    };
    (parseOne(std::get<J>(params)), ...);
    Answer answer;
    if constexpr (std::is_void_v<R>) {
      Fn(std::get<J>(params).value()...);
    } else {
      showResult(Fn(std::get<J>(params).value()...), answer, options);
    }
    (std::get<J>(params).show(answer, options), ...);
    return answer;
  }

  static Answer call(const std::vector<std::string>& arguments, const Options& options) {
    return run(arguments, options, std::index_sequence_for<P...>{});
  }
};

// Every routine of the export table, in ordinal order.
const std::vector<Command>& commands();

}  // namespace mervant::cli
