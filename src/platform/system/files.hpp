// The file service: files named in the OEM character set (code page 850) and reached in the file
// system under the UTF-8 form of that name. Every operation returns a status: 0 on success,
// otherwise the error number (errno) of the failure. Nothing here allocates.
//
// Only a regular file counts as a file: a directory (EISDIR), a device, a pipe or a socket
// (EINVAL) is refused. A file without any write permission bit (mode & 0222 == 0) has the
// read-only attribute: it opens for reading only and is neither written, replaced nor deleted,
// whoever asks, root included (EACCES).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mervant::platform {

// ReadWritable opens for reading only, but only a file that ReadWrite would open: one the caller
// may write, without the read-only attribute.
enum class FileAccess { Read, ReadWrite, ReadWritable };

class FileReplacement;

// An open file; it is closed by close() or when the object goes away.
class File {
 public:
  File() noexcept = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  bool isOpen() const noexcept { return descriptor_ >= 0; }
  // Reads up to `count` bytes; fewer only at the end of the file.
  int read(void* buffer, std::size_t count, std::size_t& transferred) noexcept;
  // Writes `count` bytes; when the medium fills up, `transferred` tells how many got there.
  int write(const void* buffer, std::size_t count, std::size_t& transferred) noexcept;
  int length(std::int64_t& bytes) const noexcept;
  // Waits until what was written is on the disk.
  int flush() noexcept;
  // Whether `oemName` names this very file, also through a link or another path.
  bool isNamedBy(std::string_view oemName) const noexcept;
  int close() noexcept;

 private:
  friend int OpenFile(std::string_view oemName, FileAccess access, File& file) noexcept;
  friend int CreateReplacement(std::string_view oemName, std::int64_t size, FileReplacement& replacement) noexcept;
  friend class FileReplacement;
  explicit File(int descriptor) noexcept : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

// Opens an existing file.
int OpenFile(std::string_view oemName, FileAccess access, File& file) noexcept;

// Deletes a file by name; a symbolic link is removed itself, its target stays.
int DeleteFile(std::string_view oemName) noexcept;

// The new content of a file. Where that loses nothing, it is written to a new file beside the old
// one, which has no name until commit() puts it in the old one's place, so that a copy that fails
// or is killed half-way leaves the old file as it was and nothing else behind. Where the new file
// could not take the old one's place as it is (the old file has other hard links or extended
// attributes such as an access control list, its owner or group cannot be given to a new file,
// the directory cannot be written, or there is no room for a second copy), the old file is rewritten in place instead, once the room for the new content
// is reserved, so that a full disk is found before the old content is touched.
class FileReplacement {
 public:
  FileReplacement() noexcept = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  int write(const void* buffer, std::size_t count, std::size_t& transferred) noexcept {
    return file_.write(buffer, count, transferred);
  }
  // Flushes the new content to the disk and puts it in place of the old file (or ends the old
  // file where the new content ends).
  int commit() noexcept;

 private:
  friend int CreateReplacement(std::string_view oemName, std::int64_t size, FileReplacement& replacement) noexcept;
  enum class Way : std::uint8_t { None, Unnamed, Named, InPlace };
  int createBeside(const struct stat* old, std::int64_t size) noexcept;
  int rewriteInPlace(const struct stat& old, std::int64_t size) noexcept;
  int putInPlace() noexcept;
  void dropFile() noexcept;
  void discard() noexcept;

  File file_;
  Way way_ = Way::None;
  int directory_ = -1;           // where both the file and its replacement live
  char temporaryName_[32] = {};  // a named replacement's own name there, while it is not in place
  char name_[256] = {};          // the name it takes there
};

// Starts replacing the file `oemName` with `size` bytes of new content (what is written may differ;
// the size is what is reserved), or creating it when none is there: a name that is a symbolic link
// gets its target replaced. An existing file must be one that the caller may write; it keeps its
// permission bits, its owner and group. A new file gets the usual permissions (0666 less the umask).
int CreateReplacement(std::string_view oemName, std::int64_t size, FileReplacement& replacement) noexcept;

// For the tests: sees the byte count of every read and write of a file.
enum class Transfer { Read, Write };
class TransferObserver {
 public:
  virtual ~TransferObserver() = default;
  virtual void transferred(Transfer transfer, std::size_t bytes) noexcept = 0;
};

// Shows every transfer to `observer` until the guard ends.
class ScopedTransferObserver {
 public:
  explicit ScopedTransferObserver(TransferObserver& observer) noexcept;
  ~ScopedTransferObserver();
  ScopedTransferObserver(const ScopedTransferObserver&) = delete;
  ScopedTransferObserver& operator=(const ScopedTransferObserver&) = delete;

 private:
  TransferObserver* previous_;
};

}  // namespace mervant::platform
