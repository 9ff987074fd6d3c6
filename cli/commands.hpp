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

namespace mervant::cli {

using abi::AnswerLine;
using abi::UsageError;
using abi::quoted;
using Options = abi::CommandOptions;

// A routine called from the command line.
struct Command {
  const MvExport* exported;
  bool setsLastValError;
  std::string parameterTypes;  // for --list and the usage errors
  std::size_t argumentCount;
  void (*call)(std::span<const std::string_view> arguments, const Options& options, AnswerLine& line);
};

// "argument N", made once for every N a routine can take: an error message names the argument,
// and the calls that go well build nothing for it.
inline constexpr std::size_t kMostArguments = 8;
const std::string& argumentName(std::size_t index);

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

  static_assert(kArgumentCount <= kMostArguments);

  template <std::size_t... J>
  static void run(std::span<const std::string_view> arguments, const Options& options, AnswerLine& line,
                  std::index_sequence<J...>) {
    std::tuple<typename abi::Kind<P>::Typed...> params;
    std::size_t next = 0;
    [[maybe_unused]] auto parseOne = [&](auto& param) {  // unused by a routine without parameters
      if constexpr (std::remove_reference_t<decltype(param)>::kTakesArgument) {
        param.parse(arguments[next], argumentName(next));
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
const std::vector<Command>& commands();

// The routine of that name (in any case) or ordinal (decimal, as --list shows it); nullptr if none.
const Command* findCommand(std::string_view nameOrOrdinal);

}  // namespace mervant::cli
