#include <iostream>
#include <string>
#include <vector>

#include "runner.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return mervant::cli::runCommand(arguments, std::cin, std::cout, std::cerr);
}
