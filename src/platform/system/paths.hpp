// Paths of the file system as the file choosers see them: UTF-8, as the system names them.
#pragma once

#include <string>

namespace mervant::platform {

// What a path names, through symbolic links: nothing (or nothing the caller may look at), a
// regular file, a directory, or something else (a device, a pipe, a socket).
enum class PathType { Missing, File, Directory, Other };
PathType TypeOfPath(const std::string& path) noexcept;

// The process's current directory, absolute; "/" when it has none (it was removed).
std::string CurrentDirectory();

}  // namespace mervant::platform
