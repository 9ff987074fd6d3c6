// The command line's form of every routine, derived from its signature and the parameter kinds:
// which parameters take an argument, how each is read, and how the result and the outputs show.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "abi/command_text.hpp"
#include "abi/kinds.hpp"
#include "abi/reference.hpp"

namespace mervant::cli {

using abi::AnswerLine;
using abi::UsageError;
using abi::QuotedForError;
using Options = abi::CommandOptions;

// One parameter as the reference shows it: its kind's name, and whether the command line takes
// an argument for it and shows it again after the call.
struct ParameterForm {
  const char* kind;
  bool takesArgument;
  bool shownAfterCall;
};

// A routine called from the command line.
struct Command {
  const MvExport* exported;
  bool setsLastValError;
  std::string parameterTypes;  // for --list and the usage errors
  std::size_t argumentCount;
  void (*call)(std::span<const std::string_view> arguments, const Options& options, AnswerLine& line);
  const abi::RoutineText* text;
  std::vector<ParameterForm> parameters;
  const char* resultKind;  // nullptr for a routine without a result
};

// The name of a result's kind, in the words of the parameter kinds.
template <class R>
constexpr const char* ResultKindName() {
  if constexpr (std::is_void_v<R>) return nullptr;
  else if constexpr (std::is_same_v<R, ShortString>) return "text";
  else if constexpr (std::is_same_v<R, bool>) return "boolean";
  else if constexpr (std::is_same_v<R, Real48>) return "real48";
  else if constexpr (std::is_same_v<R, StringRef>) return "stored-text reference";
  else return abi::Kind<R>::kTypeName;  // the integers
}

// Whether the command line shows a parameter again after the call: the caller's string, the
// outputs, the answer buffer and the reference variable.
template <class P>
inline constexpr bool kShownAfterCall =
    std::is_same_v<P, StringVar> || std::is_same_v<P, AnswerBuffer> || std::is_same_v<P, std::int32_t*> ||
    std::is_same_v<P, std::uint16_t*> || std::is_same_v<P, StringRef*>;

// "argument N", made once for every N a routine can take: an error message names the argument,
// and the calls that go well build nothing for it.
inline constexpr std::size_t kMostArguments = 8;
const std::string& ArgumentName(std::size_t index);

template <auto Fn>
struct CliCall;

template <class R, class... P, bool kNoexcept, R (*Fn)(P...) noexcept(kNoexcept)>
struct CliCall<Fn> {
  static constexpr std::size_t kArgumentCount =
      (std::size_t{0} + ... + (abi::Kind<P>::Typed::kTakesArgument ? 1 : 0));

  static std::string parameterTypes() {
    std::string types;
    ((types += (types.empty() ? "" : ", "), types += abi::Kind<P>::kTypeName), ...);
    return types;
  }

  static std::vector<ParameterForm> parameterForms() {
    return {ParameterForm{abi::Kind<P>::kTypeName, abi::Kind<P>::Typed::kTakesArgument, kShownAfterCall<P>}...};
  }
  static constexpr const char* kResultKind = ResultKindName<R>();

  static_assert(kArgumentCount <= kMostArguments);

  template <std::size_t... J>
  static void run(std::span<const std::string_view> arguments, const Options& options, AnswerLine& line,
                  std::index_sequence<J...>) {
    std::tuple<typename abi::Kind<P>::Typed...> params;
    std::size_t next = 0;
    [[maybe_unused]] auto parseOne = [&](auto& param) {  // unused by a routine without parameters
      if constexpr (std::remove_reference_t<decltype(param)>::kTakesArgument) {
        param.parse(arguments[next], ArgumentName(next));
        ++next;
      }
    };
    (parseOne(std::get<J>(params)), ...);
    if constexpr (std::is_void_v<R>) {
      Fn(std::get<J>(params).value()...);
    } else {
      abi::ResultKind<R>::show(Fn(std::get<J>(params).value()...), line, options);
    }
    (std::get<J>(params).show(line, options), ...);
  }

  static void call(std::span<const std::string_view> arguments, const Options& options, AnswerLine& line) {
    run(arguments, options, line, std::index_sequence_for<P...>{});
  }
};

// Every routine of the export table, in ordinal order.
const std::vector<Command>& Commands();

// The routine of that name (in any case) or ordinal (decimal, as --list shows it); nullptr if none.
const Command* FindCommand(std::string_view nameOrOrdinal);

}  // namespace mervant::cli
