// The choosers' file tests, on stat and getcwd.
#include "platform/system/paths.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace mervant::platform {

PathType TypeOfPath(const std::string& path) noexcept {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return PathType::Missing;
  if (S_ISREG(info.st_mode)) return PathType::File;
  if (S_ISDIR(info.st_mode)) return PathType::Directory;
  return PathType::Other;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr || buffer[0] != '/') return "/";
  return buffer;
}

}  // namespace mervant::platform
