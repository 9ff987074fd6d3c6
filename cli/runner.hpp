// The mervant command: one call from the arguments, or one call a line with --batch.
#pragma once

#include <string>
#include <vector>

#include "commands.hpp"
#include "io.hpp"

namespace mervant::cli {

// Runs the command with `arguments` (without the program name) on standard input, output and
// error as given; returns the exit status: 0 success, 1 a failure inside a routine, 2 bad input
// or an input or output that failed.
int RunCommand(const std::vector<std::string>& arguments, Source& in, Sink& out, Sink& err);

// Which routines a batch run may call; the others are answered as unknown routines.
using CallablePredicate = bool (*)(const Command& command);

// The --batch run alone: one answer line for each line of `in`, the exit status as above.
// `callable` (when given) limits the routines called, for the fuzz target.
int RunBatch(Source& in, Sink& out, Sink& err, const Options& options, CallablePredicate callable = nullptr);

}  // namespace mervant::cli
