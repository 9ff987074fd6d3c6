// The file service on Linux: POSIX descriptors on the UTF-8 form of the names.
#include "platform/system/files.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/system/codepage.hpp"

namespace mervant::platform {
namespace {

constexpr std::size_t kMaxOemName = 255;
constexpr int kMaxLinks = 40;             // as the kernel's own limit on a chain of links
constexpr int kTemporaryNameTries = 100;  // a name taken meanwhile is skipped, this many times

std::atomic<TransferObserver*> observer{nullptr};

void Observe(Transfer transfer, std::size_t bytes) noexcept {
  if (TransferObserver* watching = observer.load(std::memory_order_acquire)) watching->transferred(transfer, bytes);
}

// An OEM name as the file system takes it.
class FilePath {
 public:
  explicit FilePath(std::string_view oemName) noexcept {
    OemToUtf8(oemName.substr(0, kMaxOemName), utf8_);
  }
  const char* c_str() const noexcept { return utf8_; }

 private:
  char utf8_[3 * kMaxOemName + 1];
};

int LastError() noexcept { return errno != 0 ? errno : EIO; }

bool IsReadOnly(const struct stat& info) noexcept { return (info.st_mode & 0222) == 0; }

// 0 when `info` is a regular file that may be opened this way.
int CheckFile(const struct stat& info, FileAccess access) noexcept {
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return EINVAL;
  if (access != FileAccess::Read && IsReadOnly(info)) return EACCES;
  return 0;
}

bool SameFile(const struct stat& one, const struct stat& other) noexcept {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool IsOutOfRoom(int status) noexcept { return status == ENOSPC || status == EDQUOT; }

// Reserves the disk room for the first `size` bytes of the file, without changing its length:
// what it holds already counts. Where the file system cannot reserve, its free room is compared
// with what the file lacks.
int Reserve(int descriptor, std::int64_t size) noexcept {
  if (size <= 0) return 0;
  if (fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return LastError();
  struct stat info {};
  struct statvfs room {};
  if (fstat(descriptor, &info) != 0 || fstatvfs(descriptor, &room) != 0) return LastError();
  const std::int64_t lacking = size - static_cast<std::int64_t>(info.st_blocks) * 512;
  const auto free = static_cast<unsigned long long>(room.f_bavail) * room.f_frsize;
  return lacking > 0 && free < static_cast<unsigned long long>(lacking) ? ENOSPC : 0;
}

// Gives the nameless file open at `descriptor` (made with O_TMPFILE) a name in `directory`.
int Link(int descriptor, int directory, const char* name) noexcept {
  char self[40];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", descriptor);
  if (linkat(AT_FDCWD, self, directory, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  // Without /proc, a link from the descriptor itself, which needs a privilege.
  return linkat(descriptor, "", directory, name, AT_EMPTY_PATH) == 0 ? 0 : LastError();
}

// A random name for a file of ours beside another.
void TemporaryName(char (&name)[32], int attempt) noexcept {
  std::uint64_t random = 0;
  if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    random = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^ static_cast<std::uint64_t>(getpid()) ^
             static_cast<std::uint64_t>(attempt);
  }
  std::snprintf(name, sizeof name, ".mervant-%012llx", static_cast<unsigned long long>(random & 0xFFFFFFFFFFFFu));
}

// Follows the symbolic links that `path` names until it names none, which it then holds;
// `exists` tells whether a file is there (`info` describes it) or the name is free.
int FollowLinks(char (&path)[PATH_MAX], struct stat& info, bool& exists) noexcept {
  for (int links = 0;; ++links) {
    if (lstat(path, &info) != 0) {
      if (errno != ENOENT) return LastError();
      exists = false;
      return 0;
    }
    if (!S_ISLNK(info.st_mode)) {
      exists = true;
      return 0;
    }
    if (links == kMaxLinks) return ELOOP;
    char target[PATH_MAX];
    const ssize_t length = readlink(path, target, sizeof target);
    if (length < 0) return LastError();
    if (static_cast<std::size_t>(length) >= sizeof target) return ENAMETOOLONG;
    target[length] = 0;
    // A relative target is read from the link's own directory.
    const char* slash = std::strrchr(path, '/');
    const std::size_t keep = target[0] == '/' || slash == nullptr ? 0 : static_cast<std::size_t>(slash - path) + 1;
    if (keep + static_cast<std::size_t>(length) >= sizeof path) return ENAMETOOLONG;
    std::memcpy(path + keep, target, static_cast<std::size_t>(length) + 1);
  }
}

// A name in the directory that nothing has yet, created empty and open for writing.
int CreateTemporary(int directory, mode_t mode, char (&name)[32], int& descriptor) noexcept {
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    TemporaryName(name, attempt);
    descriptor = openat(directory, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (descriptor >= 0) return 0;
    if (errno != EEXIST) break;
  }
  name[0] = 0;
  return LastError();
}

// Links a file at a fresh name in the directory, which it then holds.
int LinkTemporary(int descriptor, int directory, char (&name)[32]) noexcept {
  int status = EEXIST;
  for (int attempt = 0; attempt < kTemporaryNameTries && status == EEXIST; ++attempt) {
    TemporaryName(name, attempt);
    status = Link(descriptor, directory, name);
  }
  if (status != 0) name[0] = 0;
  return status;
}

}  // namespace

File::File(File&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

File::~File() { close(); }

int File::read(void* buffer, std::size_t count, std::size_t& transferred) noexcept {
  transferred = 0;
  int status = 0;
  while (transferred < count) {
    const ssize_t n = ::read(descriptor_, static_cast<char*>(buffer) + transferred, count - transferred);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) status = LastError();
    if (n <= 0) break;
    transferred += static_cast<std::size_t>(n);
  }
  Observe(Transfer::Read, transferred);
  return status;
}

int File::write(const void* buffer, std::size_t count, std::size_t& transferred) noexcept {
  transferred = 0;
  int status = 0;
  while (transferred < count) {
    const ssize_t n = ::write(descriptor_, static_cast<const char*>(buffer) + transferred, count - transferred);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      status = n < 0 ? LastError() : ENOSPC;
      break;
    }
    transferred += static_cast<std::size_t>(n);
  }
  Observe(Transfer::Write, transferred);
  return status;
}

int File::length(std::int64_t& bytes) const noexcept {
  struct stat info {};
  if (fstat(descriptor_, &info) != 0) return LastError();
  bytes = info.st_size;
  return 0;
}

int File::flush() noexcept { return fsync(descriptor_) == 0 ? 0 : LastError(); }

bool File::isNamedBy(std::string_view oemName) const noexcept {
  struct stat mine {}, named {};
  return fstat(descriptor_, &mine) == 0 && stat(FilePath(oemName).c_str(), &named) == 0 &&
         mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

int File::close() noexcept {
  if (descriptor_ < 0) return EBADF;
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  return closed == 0 ? 0 : LastError();
}

int OpenFile(std::string_view oemName, FileAccess access, File& file) noexcept {
  file.close();
  const FilePath path(oemName);
  // Looked at before it is opened, so that no device or pipe is ever opened; and again after, as
  // the name may have changed hands in between.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return LastError();
  if (const int status = CheckFile(info, access)) return status;
  const int flags = access == FileAccess::ReadWrite ? O_RDWR : O_RDONLY;
  File opened(open(path.c_str(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!opened.isOpen()) return LastError();
  if (fstat(opened.descriptor_, &info) != 0) return LastError();
  if (const int status = CheckFile(info, access)) return status;
  // Refused where an open for writing would be: no permission, a read-only file system, a program
  // that runs.
  if (access == FileAccess::ReadWritable && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return LastError();
  file = static_cast<File&&>(opened);
  return 0;
}

int DeleteFile(std::string_view oemName) noexcept {
  const FilePath path(oemName);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return LastError();
  if (!S_ISLNK(info.st_mode)) {
    if (const int status = CheckFile(info, FileAccess::ReadWrite)) return status;
  }
  return unlink(path.c_str()) == 0 ? 0 : LastError();
}

// Whether the file has extended attributes, its access control lists among them, that a new file
// in its place would come without. The SELinux label is not one: a new file gets its own from the
// policy, and counting it would rewrite every file in place where SELinux labels them all.
namespace {
bool HasAttributesANewFileLacks(const char* path) noexcept {
  char names[4096];
  const ssize_t size = listxattr(path, names, sizeof names);
  if (size < 0) return errno == ERANGE;  // more than this look reads: some are there
  for (ssize_t at = 0; at < size;) {
    const std::string_view name(names + at);
    if (name != "security.selinux") return true;
    at += static_cast<ssize_t>(name.size()) + 1;
  }
  return false;
}
}  // namespace

int CreateReplacement(std::string_view oemName, std::int64_t size, FileReplacement& replacement) noexcept {
  replacement.discard();
  char path[PATH_MAX];
  const FilePath named(oemName);
  std::strcpy(path, named.c_str());
  struct stat info {};
  bool exists = false;
  if (const int status = FollowLinks(path, info, exists)) return status;
  if (exists) {
    if (const int status = CheckFile(info, FileAccess::ReadWrite)) return status;
  }
  const bool attributes = exists && HasAttributesANewFileLacks(path);

  char* slash = std::strrchr(path, '/');
  const char* name = slash == nullptr ? path : slash + 1;
  if (*name == 0) return ENOENT;
  if (std::strlen(name) >= sizeof replacement.name_) return ENAMETOOLONG;
  std::strcpy(replacement.name_, name);
  if (slash != nullptr) *(slash == path ? slash + 1 : slash) = 0;  // the directory, "/" for the root
  replacement.directory_ = open(slash == nullptr ? "." : path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (replacement.directory_ < 0) return LastError();
  if (!exists) return replacement.createBeside(nullptr, size);

  // The old file is replaced only where it could have been written over.
  if (faccessat(replacement.directory_, replacement.name_, W_OK, AT_EACCESS) != 0) return LastError();
  // A new file in its place would leave its other names with the old content, or lose attributes.
  if (info.st_nlink > 1 || attributes) return replacement.rewriteInPlace(info, size);
  const int status = replacement.createBeside(&info, size);
  if (status == EACCES || status == EPERM || IsOutOfRoom(status)) return replacement.rewriteInPlace(info, size);
  return status;
}

// A new file in the directory, nameless where the file system can make one, with the old file's
// permission bits, owner and group; EPERM where the caller cannot give it that owner or group.
int FileReplacement::createBeside(const struct stat* old, std::int64_t size) noexcept {
  // An old file's content stays private to its owner until it has its permissions.
  const mode_t mode = old != nullptr ? 0600 : 0666;
  int descriptor = openat(directory_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  way_ = Way::Unnamed;
  if (descriptor < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return LastError();
    // A file system without nameless files (EISDIR: a kernel that does not know them).
    if (const int status = CreateTemporary(directory_, mode, temporaryName_, descriptor)) return status;
    way_ = Way::Named;
  }
  file_ = File(descriptor);
  int status = 0;
  if (old != nullptr) {
    struct stat made {};
    if (fchown(descriptor, old->st_uid, old->st_gid) != 0 &&
        (fstat(descriptor, &made) != 0 || made.st_uid != old->st_uid || made.st_gid != old->st_gid)) {
      status = EPERM;
    } else if (fchmod(descriptor, old->st_mode & 0777) != 0) {
      status = LastError();
    }
  }
  if (status == 0) status = Reserve(descriptor, size);
  if (status != 0) dropFile();
  return status;
}

// The old file itself, open for writing from its start once the room is reserved.
int FileReplacement::rewriteInPlace(const struct stat& old, std::int64_t size) noexcept {
  dropFile();
  File opened(openat(directory_, name_, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!opened.isOpen()) return LastError();
  struct stat info {};
  if (fstat(opened.descriptor_, &info) != 0) return LastError();
  if (!S_ISREG(info.st_mode) || !SameFile(info, old)) return EBUSY;  // the name changed hands meanwhile
  if (const int status = Reserve(opened.descriptor_, size)) return status;
  file_ = static_cast<File&&>(opened);
  way_ = Way::InPlace;
  return 0;
}

FileReplacement::~FileReplacement() { discard(); }

int FileReplacement::commit() noexcept {
  int status = 0;
  if (way_ == Way::InPlace) {
    // The old content beyond the new goes.
    const off_t end = lseek(file_.descriptor_, 0, SEEK_CUR);
    if (end < 0 || ftruncate(file_.descriptor_, end) != 0) status = LastError();
  }
  if (status == 0) status = file_.flush();
  if (status == 0 && way_ != Way::InPlace) status = putInPlace();
  if (const int closed = file_.close(); status == 0) status = closed;
  if (status != 0) {
    discard();
    return status;
  }
  way_ = Way::None;
  discard();
  return 0;
}

// Renames the new file over the old name, once a nameless one has a name of its own, and makes
// the change of names lasting too.
int FileReplacement::putInPlace() noexcept {
  if (way_ == Way::Unnamed) {
    if (const int status = LinkTemporary(file_.descriptor_, directory_, temporaryName_)) return status;
    way_ = Way::Named;
  }
  if (renameat(directory_, temporaryName_, directory_, name_) != 0) return LastError();
  temporaryName_[0] = 0;
  const int listing = openat(directory_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing >= 0) {
    fsync(listing);  // the file is in place whatever this says
    ::close(listing);
  }
  return 0;
}

// Forgets the new content: a nameless file goes with its descriptor, a named one is deleted, and
// an old file rewritten in place ends where the new content got to, as a copy that stopped there.
void FileReplacement::dropFile() noexcept {
  if (way_ == Way::InPlace && file_.isOpen()) {
    const off_t end = lseek(file_.descriptor_, 0, SEEK_CUR);
    [[maybe_unused]] const int cut = end > 0 ? ftruncate(file_.descriptor_, end) : 0;
  }
  file_.close();
  if (temporaryName_[0] != 0) unlinkat(directory_, temporaryName_, 0);
  temporaryName_[0] = 0;
  way_ = Way::None;
}

void FileReplacement::discard() noexcept {
  dropFile();
  if (directory_ >= 0) ::close(directory_);
  directory_ = -1;
}

ScopedTransferObserver::ScopedTransferObserver(TransferObserver& watching) noexcept
    : previous_(observer.exchange(&watching, std::memory_order_acq_rel)) {}
ScopedTransferObserver::~ScopedTransferObserver() { observer.store(previous_, std::memory_order_release); }

}  // namespace mervant::platform
