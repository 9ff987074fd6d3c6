// The mervant command: one call from the arguments, or one call a line with --batch.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mervant::cli {

// Runs the command with `arguments` (without the program name); returns the exit status:
// 0 success, 2 bad input, 1 a failure inside the routine.
int runCommand(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace mervant::cli
