#include "commands.hpp"

#include "abi/export_table.hpp"

namespace mervant::cli {

const std::vector<Command>& commands() {
#define MERVANT_COMMAND(ordinal, NAME, bytes, arity, setsLastValError)                              \
  Command{mv_export_by_ordinal(ordinal), setsLastValError, CliCall<&mervant::NAME>::parameterTypes(), \
          CliCall<&mervant::NAME>::kArgumentCount, &CliCall<&mervant::NAME>::call},
  static const std::vector<Command> all = {MERVANT_EXPORTS(MERVANT_COMMAND)};
#undef MERVANT_COMMAND
  return all;
}

}  // namespace mervant::cli
