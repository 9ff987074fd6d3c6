// The file routines: existence, deletion, copying and size, on names of the Windows character set.
#include <cstdint>
#include <limits>
#include <string_view>

#include "mervant/files.hpp"
#include "mervant/windows.hpp"
#include "platform/system/codepage.hpp"
#include "platform/system/files.hpp"

namespace mervant {
namespace {

constexpr std::size_t kMaxNameLength = 79;
constexpr std::size_t kCopyBlock = 2048;

// A name as the file system is given it: cut at the first zero and at 79 characters, then in the
// OEM character set.
class OemName {
 public:
  explicit OemName(const ShortString& name) noexcept {
    while (length_ < name.length() && length_ < kMaxNameLength && name.at(length_ + 1) != 0) {
      bytes_[length_] = static_cast<char>(platform::AnsiToOemChar(name.at(length_ + 1)));
      ++length_;
    }
  }
  std::string_view view() const noexcept { return {bytes_, length_}; }

 private:
  char bytes_[kMaxNameLength];
  std::size_t length_ = 0;
};

void TellMissing(const ShortString& name, const char* what) {
  ERRORWINDOW(ConcatStr(ConcatStr("Datei ", name), what), ShortString());
}

// The copy itself, in blocks through one buffer; false when any step fails.
bool CopyBlocks(const OemName& source, const OemName& destination) noexcept {
  // Only a source that could be opened for writing, as every file but in EXIST, so that a
  // read-only source fails here; but it is only read.
  platform::File from;
  if (platform::OpenFile(source.view(), platform::FileAccess::ReadWritable, from) != 0) return false;
  // A file copied onto itself would be emptied before its first byte was read.
  if (from.isNamedBy(destination.view())) return false;
  std::int64_t size = 0;
  if (from.length(size) != 0) return false;
  platform::FileReplacement to;
  if (platform::CreateReplacement(destination.view(), size, to) != 0) return false;
  unsigned char buffer[kCopyBlock];
  for (;;) {
    std::size_t read = 0, written = 0;
    if (from.read(buffer, sizeof buffer, read) != 0) return false;
    if (to.write(buffer, read, written) != 0 || written != read) return false;
    if (read == 0) return to.commit() == 0;
  }
}

}  // namespace

bool EXIST(const ShortString& name) {
  platform::File file;
  return platform::OpenFile(OemName(name).view(), platform::FileAccess::Read, file) == 0 && file.close() == 0;
}

void FILE_DEL(const ShortString& name) {
  if (!EXIST(name)) return;
  platform::DeleteFile(OemName(name).view());  // a file that cannot go stays, unreported
}

bool FILE_COPY(const ShortString& source, const ShortString& destination) {
  if (!EXIST(source)) {
    TellMissing(source, " existiert nicht !");
    return false;
  }
  if (CopyBlocks(OemName(source), OemName(destination))) return true;
  ERRORWINDOW("Fehler beim Kopieren", ShortString());
  return false;
}

std::int32_t FILE_SIZE(const ShortString& name) {
  if (!EXIST(name)) {
    TellMissing(name, " nicht gefunden!");
    return 0;
  }
  platform::File file;
  if (platform::OpenFile(OemName(name).view(), platform::FileAccess::ReadWrite, file) != 0) return 0;
  std::int64_t length = 0;
  if (file.length(length) != 0) return 0;
  // A 32-bit signed result cannot tell 2 GiB or more: the largest it can is given instead.
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(length > kLargest ? kLargest : length);
}

}  // namespace mervant
