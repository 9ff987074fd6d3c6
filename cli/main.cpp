#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "io.hpp"
#include "runner.hpp"

namespace {

// A standard descriptor the command was started without is held by /dev/null opened the wrong
// way round, so that reading or writing it fails as a closed one does, and no file the process
// opens later (a window's socket, the terminal) takes its number.
void HoldClosedStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = open("/dev/null", (descriptor == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (held >= 0 && held != descriptor) {
      dup3(held, descriptor, O_CLOEXEC);
      close(held);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardDescriptors();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  mervant::cli::DescriptorSource in(STDIN_FILENO);
  mervant::cli::DescriptorSink out(STDOUT_FILENO);
  mervant::cli::DescriptorSink err(STDERR_FILENO);
  return mervant::cli::RunCommand(arguments, in, out, err);
}
