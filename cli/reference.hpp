// The routines' reference as the command shows it: `--help NAME`, the columns of `--list` and
// `--reference-json`, all made from the routines' texts beside the export table.
#pragma once

#include <string>
#include <vector>

#include "commands.hpp"

namespace mervant::cli {

// The words of a routine's example, as a shell hands them to the command.
std::vector<std::string> ExampleArguments(const Command& command);

// `mervant --help NAME`: what the routine does, its parameters, what it prints, its example.
std::string RoutineHelp(const Command& command);

// The heading and the rows of `mervant --list`, one line each.
std::string ListOfRoutines();

// `mervant --reference-json`: one JSON array, one object for each export in ordinal order.
std::string ReferenceJson();

}  // namespace mervant::cli
