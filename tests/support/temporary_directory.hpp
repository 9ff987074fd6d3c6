// Directories of a test's own under the system's temporary directory, removed with everything in
// them when the object goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace mervant::testing {

// "mervant-<purpose>-XXXXXX", made at once; path() is empty when it could not be made, else the
// directory's canonical name (as the system names it through any link).
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& purpose) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("mervant-" + purpose + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = std::filesystem::canonical(pattern);
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// A temporary HOME for the test program: FLTK writes its preferences there, and a test must not
// leave them in the real one.
class TemporaryHome {
 public:
  TemporaryHome() {
    if (!home_.path().empty()) ::setenv("HOME", home_.string().c_str(), 1);
  }

 private:
  TemporaryDirectory home_{"home"};
};

}  // namespace mervant::testing
