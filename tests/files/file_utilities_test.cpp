#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mervant/mervant.h"
#include "mervant/mervant.hpp"
#include "platform/system/files.hpp"
#include "runner.hpp"
#include "support/host16.hpp"
#include "support/scripted_toolkit.hpp"
#include "support/temporary_directory.hpp"

namespace mervant {
namespace {

namespace fs = std::filesystem;

const std::string kCopyFailed = "Fehler beim Kopieren";

std::optional<std::string> ContentOf(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct stat StatOf(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(stat(name.c_str(), &info), 0) << name;
  return info;
}

// Each test works in a fresh directory of its own, which is the current directory meanwhile, so
// that the names handed to the routines are short and relative.
class Files : public ::testing::Test, public testing::WithScriptedToolkit {
 protected:
  void SetUp() override {
    ASSERT_FALSE(directory_.path().empty());
    previous_ = fs::current_path();
    fs::current_path(directory_.path());
  }
  void TearDown() override { fs::current_path(previous_); }

  // A file with the given content and permission bits (0444: read-only).
  static void makeFile(const std::string& name, const std::string& content, mode_t mode = 0644) {
    std::ofstream(name, std::ios::binary) << content;
    ASSERT_EQ(chmod(name.c_str(), mode), 0) << name;
  }
  // Every name in a directory, hidden ones too: a left-over temporary file shows here.
  static std::set<std::string> namesIn(const std::string& where = ".") {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(where)) names.insert(entry.path().filename().string());
    return names;
  }
  // Bytes that differ from block to block, so that a block out of place shows.
  static std::string somePattern(std::size_t size) {
    std::string bytes(size, 0);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
  }
  // The texts of the error boxes shown so far, which are then forgotten.
  std::vector<std::string> takeBoxes() {
    std::vector<std::string> texts;
    for (const auto& box : toolkit.boxes) {
      EXPECT_EQ(box.kind, platform::BoxKind::Error);
      texts.push_back(box.text);
    }
    toolkit.boxes.clear();
    return texts;
  }
  using Boxes = std::vector<std::string>;

  testing::TemporaryDirectory directory_{"files"};
  fs::path previous_;
};

TEST_F(Files, ExistIsTrueForARegularFileThatOpensForReading) {
  makeFile("daten.txt", "abc");
  makeFile("nurlesen.txt", "abc", 0444);
  makeFile("leer.txt", "");
  fs::create_directory("ordner");
  fs::create_symlink("daten.txt", "verweis");
  fs::create_symlink("fehlt.txt", "ins-leere");
  ASSERT_EQ(mkfifo("rohr", 0644), 0);  // would block an open for reading: must not even be opened
  // The name is a std::string so that one case can carry a zero character. Its 14 characters are
  // cut at the zero, which leaves daten.txt, an existing file.
  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {"daten.txt", true},  {"nurlesen.txt", true}, {"leer.txt", true},  {"fehlt.txt", false},
      {"ordner", false},    {"verweis", true},      {"ins-leere", false}, {"rohr", false},
      {"", false},          {std::string("daten.txt\0.bak", 14), true},  // cut at the zero
      {"daten.txt/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(EXIST(ShortString(c.name)), c.exists) << c.name;
  EXPECT_EQ(takeBoxes(), Boxes{});
}

TEST_F(Files, FileSizeIsTheLengthOrZero) {
  makeFile("5000.bin", somePattern(5000));
  makeFile("leer.bin", "");
  makeFile("nurlesen.bin", somePattern(100), 0444);
  fs::create_directory("ordner");
  // A size of 0 has several meanings: an empty file and a read-only one both give it silently,
  // while a name that leads to no regular file also shows a box.
  const struct {
    std::string name;
    std::int32_t size;
    Boxes shown;
  } cases[] = {
      {"5000.bin", 5000, {}},
      {"leer.bin", 0, {}},
      {"nurlesen.bin", 0, {}},  // opened for writing too, which a read-only file refuses
      {"fehlt.bin", 0, {"Datei fehlt.bin nicht gefunden!"}},
      {"ordner", 0, {"Datei ordner nicht gefunden!"}},
      {"", 0, {"Datei  nicht gefunden!"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FILE_SIZE(ShortString(c.name)), c.size) << c.name;
    EXPECT_EQ(takeBoxes(), c.shown) << c.name;
  }
}

TEST_F(Files, FileSizeOfTwoGibibytesOrMoreIsTheLargest32BitValue) {
  // The last length has 5 in its low 32 bits and the second would turn negative as a signed value,
  // so a plain narrowing would be noticed in both.
  const struct {
    off_t length;
    std::int32_t size;
  } cases[] = {{2147483647, 2147483647}, {2147483648, 2147483647}, {4294967296 + 5, 2147483647}};
  for (const auto& c : cases) {
    // Writing the empty file resets its length each time; truncate then extends it without storing
    // data, so several gibibytes need hardly any room.
    makeFile("gross.bin", "");
    if (truncate("gross.bin", c.length) != 0) GTEST_SKIP() << "no sparse file of " << c.length << " bytes here";
    EXPECT_EQ(FILE_SIZE("gross.bin"), c.size) << c.length;
  }
  EXPECT_EQ(takeBoxes(), Boxes{});
}

TEST_F(Files, FileDelDeletesAWritableFileAndSaysNothing) {
  makeFile("weg.txt", "x");
  makeFile("nurlesen.txt", "x", 0444);
  makeFile("ziel.txt", "x");
  fs::create_directory("ordner");
  fs::create_symlink("ziel.txt", "verweis");
  for (const char* name : {"weg.txt", "nurlesen.txt", "ordner", "fehlt.txt", "", "verweis"}) FILE_DEL(name);
  // The read-only file stays although the directory would let it go; of a link only the link goes.
  EXPECT_EQ(namesIn(), (std::set<std::string>{"nurlesen.txt", "ordner", "ziel.txt"}));
  EXPECT_EQ(takeBoxes(), Boxes{});
}

struct Transfers final : platform::TransferObserver {
  void transferred(platform::Transfer transfer, std::size_t bytes) noexcept override {
    seen.push_back((transfer == platform::Transfer::Read ? "read " : "write ") + std::to_string(bytes));
  }
  std::vector<std::string> seen;
};

TEST_F(Files, FileCopyMovesBlocksOf2048BytesThenAnEmptyRead) {
  const std::string content = somePattern(5000);
  makeFile("quelle.bin", content);
  Transfers transfers;
  {
    const platform::ScopedTransferObserver watch(transfers);
    EXPECT_TRUE(FILE_COPY("quelle.bin", "kopie.bin"));
  }
  EXPECT_EQ(transfers.seen, (std::vector<std::string>{"read 2048", "write 2048", "read 2048", "write 2048", "read 904",
                                                      "write 904", "read 0", "write 0"}));
  EXPECT_EQ(ContentOf("kopie.bin"), content);
  EXPECT_EQ(ContentOf("quelle.bin"), content);
  EXPECT_EQ(namesIn(), (std::set<std::string>{"quelle.bin", "kopie.bin"}));
  EXPECT_EQ(takeBoxes(), Boxes{});
}

TEST_F(Files, FileCopyCreatesOrReplacesTheWholeDestination) {
  makeFile("leer.txt", "");
  makeFile("kurz.txt", "neu");
  makeFile("lang.txt", "ein alter, langer Inhalt", 0640);
  const mode_t previousMask = umask(022);
  EXPECT_TRUE(FILE_COPY("leer.txt", "neu.txt"));
  EXPECT_TRUE(FILE_COPY("kurz.txt", "lang.txt"));
  umask(previousMask);
  EXPECT_EQ(ContentOf("neu.txt"), "");
  EXPECT_EQ(ContentOf("lang.txt"), "neu");
  // A new file gets the usual permissions, a replaced one keeps its own.
  EXPECT_EQ(fs::status("neu.txt").permissions(), static_cast<fs::perms>(0644));
  EXPECT_EQ(fs::status("lang.txt").permissions(), static_cast<fs::perms>(0640));
  EXPECT_EQ(namesIn(), (std::set<std::string>{"leer.txt", "kurz.txt", "lang.txt", "neu.txt"}));
  EXPECT_EQ(takeBoxes(), Boxes{});
}

TEST_F(Files, FileCopyThatFailsTellsWhyAndLeavesTheDestinationAsItWas) {
  makeFile("quelle.txt", "neu");
  makeFile("nurlesen.txt", "neu", 0444);
  makeFile("alt.txt", "alt");
  makeFile("geschuetzt.txt", "alt", 0444);
  fs::create_directory("ordner");
  const struct {
    std::string source, destination;
    Boxes shown;
  } cases[] = {
      {"fehlt.txt", "ziel.txt", {"Datei fehlt.txt existiert nicht !"}},
      {"", "ziel.txt", {"Datei  existiert nicht !"}},
      {"ordner", "ziel.txt", {"Datei ordner existiert nicht !"}},
      {"nurlesen.txt", "ziel.txt", {kCopyFailed}},  // the source is opened for writing too
      {"quelle.txt", "geschuetzt.txt", {kCopyFailed}},
      {"quelle.txt", "ordner", {kCopyFailed}},
      {"quelle.txt", "fehlt/ziel.txt", {kCopyFailed}},
      {"quelle.txt", "", {kCopyFailed}},
      {"quelle.txt", "ziel.txt/", {kCopyFailed}},
  };
  const std::set<std::string> before = namesIn();
  for (const auto& c : cases) {
    EXPECT_FALSE(FILE_COPY(ShortString(c.source), ShortString(c.destination))) << c.source << " " << c.destination;
    EXPECT_EQ(takeBoxes(), c.shown) << c.source << " " << c.destination;
    EXPECT_EQ(namesIn(), before) << c.source << " " << c.destination;
    EXPECT_EQ(namesIn("ordner"), std::set<std::string>{}) << c.source << " " << c.destination;
  }
  EXPECT_EQ(ContentOf("geschuetzt.txt"), "alt");
  EXPECT_EQ(ContentOf("quelle.txt"), "neu");
}

TEST_F(Files, FileCopyOfAFileOntoItselfIsRefusedAndLosesNothing) {
  const std::string content = somePattern(3000);
  makeFile("quelle.bin", content);
  fs::create_directory("ordner");
  fs::create_hard_link("quelle.bin", "ordner/zweiter-name.bin");
  fs::create_symlink("../quelle.bin", "ordner/verweis.bin");
  for (const char* destination : {"quelle.bin", "./quelle.bin", "ordner/../quelle.bin", "ordner/zweiter-name.bin",
                                  "ordner/verweis.bin"}) {
    EXPECT_FALSE(FILE_COPY("quelle.bin", destination)) << destination;
    EXPECT_EQ(takeBoxes(), Boxes{kCopyFailed}) << destination;
    EXPECT_EQ(ContentOf("quelle.bin"), content) << destination;
    EXPECT_TRUE(fs::is_symlink("ordner/verweis.bin"));
  }
  EXPECT_EQ(namesIn("ordner"), (std::set<std::string>{"zweiter-name.bin", "verweis.bin"}));
}

TEST_F(Files, FileCopyOntoASymbolicLinkReplacesItsTarget) {
  makeFile("quelle.txt", "neu");
  fs::create_directory("ordner");
  makeFile("ordner/ziel.txt", "alt");
  fs::create_symlink("ordner/ziel.txt", "verweis");
  fs::create_symlink("ordner/noch-nicht.txt", "ins-leere");
  EXPECT_TRUE(FILE_COPY("quelle.txt", "verweis"));
  EXPECT_TRUE(FILE_COPY("quelle.txt", "ins-leere"));
  EXPECT_TRUE(fs::is_symlink("verweis"));
  EXPECT_TRUE(fs::is_symlink("ins-leere"));
  EXPECT_EQ(ContentOf("ordner/ziel.txt"), "neu");
  EXPECT_EQ(ContentOf("ordner/noch-nicht.txt"), "neu");
  EXPECT_EQ(namesIn("ordner"), (std::set<std::string>{"ziel.txt", "noch-nicht.txt"}));
  EXPECT_EQ(takeBoxes(), Boxes{});
}

// The copies that run out of room: an existing destination keeps its old content, a new one is
// not there, and no partial file is left behind.
class FilesOnAFullMedium : public Files {
 protected:
  // Copies `source` onto an existing and onto a new file in `where`; both copies must fail.
  void copyWithoutRoom(const std::string& source, const std::string& where) {
    const std::string old = where + "/alt.bin", fresh = where + "/neu.bin";
    makeFile(old, "alter Inhalt");
    EXPECT_FALSE(FILE_COPY(ShortString(source), ShortString(old)));
    EXPECT_FALSE(FILE_COPY(ShortString(source), ShortString(fresh)));
    EXPECT_EQ(takeBoxes(), (Boxes{kCopyFailed, kCopyFailed}));
    EXPECT_EQ(ContentOf(old), "alter Inhalt");
    EXPECT_EQ(namesIn(where), std::set<std::string>{"alt.bin"});
  }
};

TEST_F(FilesOnAFullMedium, ALimitOnTheFileSize) {
  makeFile("quelle.bin", somePattern(5000));
  fs::create_directory("ordner");
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  rlimit limited = previous;
  // At 3000 bytes the first block of 2048 fits and the second does not, so the copy fails partway
  // with data already written. Only the soft limit changes, so it can be raised again below.
  limited.rlim_cur = 3000;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the program
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  copyWithoutRoom("quelle.bin", "ordner");
  // The limit and the handler would outlast the test, so both go back; the limit is lifted first,
  // while the signal is still ignored.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
}

TEST_F(FilesOnAFullMedium, ASmallFileSystem) {
  fs::create_directory("klein");
  if (mount("tmpfs", "klein", "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a file system here";
  // The destructor unmounts however the test body is left, and before TearDown; MNT_DETACH does so
  // even while the file system is still in use.
  struct Unmount {
    ~Unmount() { umount2("klein", MNT_DETACH); }
  } unmount;
  makeFile("quelle.bin", somePattern(200000));
  copyWithoutRoom("quelle.bin", "klein");
}

// Runs `body` in a child process and gives its exit status, or -1 when it did not exit.
int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Where a new file could not take the old one's place without a loss, the old file is rewritten
// in place: the same file, every name of it showing the new content.
TEST_F(Files, FileCopyOntoAFileWithOtherHardLinksRewritesItInPlace) {
  const struct {
    std::string old, fresh;
  } cases[] = {{"ein alter, langer Inhalt", "neu"}, {"alt", somePattern(5000)}, {"alt", ""}};
  fs::create_directory("ordner");
  for (const auto& c : cases) {
    makeFile("quelle.bin", c.fresh);
    makeFile("ziel.bin", c.old, 0640);
    fs::create_hard_link("ziel.bin", "ordner/zweiter-name.bin");
    const struct stat before = StatOf("ziel.bin");
    EXPECT_TRUE(FILE_COPY("quelle.bin", "ziel.bin")) << c.old;
    const struct stat after = StatOf("ziel.bin");
    EXPECT_EQ(after.st_ino, before.st_ino) << c.old;
    EXPECT_EQ(after.st_nlink, 2u) << c.old;
    EXPECT_EQ(after.st_mode & 0777, 0640u) << c.old;
    EXPECT_EQ(ContentOf("ziel.bin"), c.fresh) << c.old;
    EXPECT_EQ(ContentOf("ordner/zweiter-name.bin"), c.fresh) << c.old;
    fs::remove("ordner/zweiter-name.bin");
  }
  EXPECT_EQ(namesIn(), (std::set<std::string>{"quelle.bin", "ziel.bin", "ordner"}));
  EXPECT_EQ(takeBoxes(), Boxes{});
}

// A new file would come without the old one's extended attributes: its access control list (here
// one that lets another user read it) and the attributes programs keep on it.
TEST_F(Files, FileCopyOntoAFileWithExtendedAttributesRewritesItInPlace) {
  // A POSIX access ACL as the kernel stores it: version 2, then tag, permissions, id for the owner
  // (rw), user 1 (r), the group (r), the mask (r) and others (r).
  const std::uint8_t acl[] = {2, 0, 0, 0, 1, 0, 6, 0, 255, 255, 255, 255, 2, 0, 4, 0, 1,   0,   0,   0,
                              4, 0, 4, 0, 255, 255, 255, 255, 16, 0, 4, 0, 255, 255, 255, 255, 32, 0, 4, 0,
                              255, 255, 255, 255};
  const struct {
    const char* attribute;
    std::string value;
  } cases[] = {{"user.mervant.test", "bleibt"},
               {"system.posix_acl_access", std::string(reinterpret_cast<const char*>(acl), sizeof acl)}};
  int tried = 0;
  for (const auto& c : cases) {
    makeFile("quelle.txt", "neuer Inhalt");
    makeFile("ziel.txt", "alt");
    if (setxattr("ziel.txt", c.attribute, c.value.data(), c.value.size(), 0) != 0) continue;  // not here
    ++tried;
    const struct stat before = StatOf("ziel.txt");
    EXPECT_TRUE(FILE_COPY("quelle.txt", "ziel.txt")) << c.attribute;
    EXPECT_EQ(StatOf("ziel.txt").st_ino, before.st_ino) << c.attribute;
    EXPECT_EQ(ContentOf("ziel.txt"), "neuer Inhalt") << c.attribute;
    char kept[64] = {};
    EXPECT_EQ(getxattr("ziel.txt", c.attribute, kept, sizeof kept), static_cast<ssize_t>(c.value.size())) << c.attribute;
    EXPECT_EQ(std::string(kept, c.value.size()), c.value) << c.attribute;
    fs::remove("ziel.txt");
  }
  if (tried == 0) GTEST_SKIP() << "this file system keeps no extended attributes";
  EXPECT_EQ(namesIn(), std::set<std::string>{"quelle.txt"});
  EXPECT_EQ(takeBoxes(), Boxes{});
}

// The SELinux label is no loss: a new file gets its own from the policy. Counting it would take
// every copy on such a system off the safe path of a new file put in the old one's place.
TEST_F(Files, FileCopyOntoAFileWithOnlyItsSelinuxLabelPutsANewFileInItsPlace) {
  makeFile("quelle.txt", "neuer Inhalt");
  makeFile("ziel.txt", "alt");
  const char label[] = "system_u:object_r:user_home_t:s0";
  if (setxattr("ziel.txt", "security.selinux", label, sizeof label, 0) != 0) {
    GTEST_SKIP() << "this system does not let a label be set here";
  }
  const struct stat before = StatOf("ziel.txt");
  EXPECT_TRUE(FILE_COPY("quelle.txt", "ziel.txt"));
  EXPECT_NE(StatOf("ziel.txt").st_ino, before.st_ino);
  EXPECT_EQ(ContentOf("ziel.txt"), "neuer Inhalt");
  EXPECT_EQ(takeBoxes(), Boxes{});
}

// As a user other than root, whose rights root's would hide: a directory the user cannot write,
// and a file whose owner a new file of the user's could not have. Each is rewritten in place.
TEST_F(Files, FileCopyRewritesInPlaceWhereANewFileCouldNotTakeTheOldOnesPlace) {
  const passwd* nobody = getpwnam("nobody");
  if (getuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and a user 'nobody' to run a copy as another user";
  ASSERT_EQ(chmod(".", 0755), 0);
  makeFile("quelle.txt", "neuer Inhalt", 0666);
  fs::create_directory("gesperrt");  // root's, 0755: nobody cannot write it
  makeFile("gesperrt/ziel.txt", "alt", 0644);
  ASSERT_EQ(chown("gesperrt/ziel.txt", nobody->pw_uid, nobody->pw_gid), 0);
  fs::create_directory("offen");
  ASSERT_EQ(chmod("offen", 0777), 0);
  makeFile("offen/fremd.txt", "alt", 0666);  // root's, but nobody may write it
  const struct {
    std::string destination;
    uid_t owner;
  } cases[] = {{"gesperrt/ziel.txt", nobody->pw_uid}, {"offen/fremd.txt", 0}};
  for (const auto& c : cases) {
    const struct stat before = StatOf(c.destination);
    const int status = InChild([&] {
      if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) return 2;
      return FILE_COPY("quelle.txt", ShortString(c.destination)) ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << c.destination;
    const struct stat after = StatOf(c.destination);
    EXPECT_EQ(after.st_ino, before.st_ino) << c.destination;
    EXPECT_EQ(after.st_uid, c.owner) << c.destination;
    EXPECT_EQ(ContentOf(c.destination), "neuer Inhalt") << c.destination;
  }
  EXPECT_EQ(namesIn("gesperrt"), std::set<std::string>{"ziel.txt"});
  EXPECT_EQ(namesIn("offen"), std::set<std::string>{"fremd.txt"});
}

// A watch on a file, which tells whether it was opened for writing or changed meanwhile.
class WatchedFile {
 public:
  explicit WatchedFile(const std::string& name) : name_(name), content_(ContentOf(name)), before_(StatOf(name)) {
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(inotify_add_watch(inotify_, name.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF), 0);
  }
  ~WatchedFile() { close(inotify_); }
  void expectUnharmed(const std::string& because) {
    alignas(inotify_event) char events[4096];
    EXPECT_LE(read(inotify_, events, sizeof events), 0) << name_ << " opened for writing or changed: " << because;
    EXPECT_EQ(ContentOf(name_), content_) << because;
    const struct stat after = StatOf(name_);
    EXPECT_EQ(after.st_ino, before_.st_ino) << because;
    EXPECT_EQ(after.st_mode, before_.st_mode) << because;
    EXPECT_EQ(after.st_mtim.tv_nsec, before_.st_mtim.tv_nsec) << because;
    EXPECT_EQ(after.st_mtim.tv_sec, before_.st_mtim.tv_sec) << because;
  }

 private:
  std::string name_;
  std::optional<std::string> content_;
  struct stat before_;
  int inotify_ = -1;
};

TEST_F(Files, TheSourceIsOnlyReadWhetherTheCopySucceedsOrFails) {
  makeFile("quelle.bin", somePattern(200000));
  makeFile("geschuetzt.bin", "alt", 0444);
  fs::create_directory("klein");
  const bool small = mount("tmpfs", "klein", "tmpfs", 0, "size=64k") == 0;
  struct Unmount {
    bool mounted;
    ~Unmount() {
      if (mounted) umount2("klein", MNT_DETACH);
    }
  } unmount{small};
  if (small) makeFile("klein/alt.bin", "alter Inhalt");
  const struct {
    std::string destination;
    bool copied;
  } cases[] = {
      {"kopie.bin", true},        // a new file
      {"kopie.bin", true},        // that file replaced
      {"geschuetzt.bin", false},  // read-only
      {"fehlt/kopie.bin", false},
      {"quelle.bin", false},      // the source itself
      {"klein/neu.bin", false},   // no room for it
      {"klein/alt.bin", false},   // no room for it, not even in place
  };
  for (const auto& c : cases) {
    if (!small && c.destination.starts_with("klein/")) continue;
    WatchedFile source("quelle.bin");
    EXPECT_EQ(FILE_COPY("quelle.bin", ShortString(c.destination)), c.copied) << c.destination;
    source.expectUnharmed(c.destination);
    EXPECT_EQ(takeBoxes(), c.copied ? Boxes{} : Boxes{kCopyFailed}) << c.destination;
  }
  if (!small) GTEST_SKIP() << "the copies onto a full file system were left out: cannot mount one here";
}

TEST_F(FilesOnAFullMedium, WithRoomForOneCopyTheOldFileIsRewrittenInPlace) {
  fs::create_directory("klein");
  if (mount("tmpfs", "klein", "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount a file system here";
  struct Unmount {
    ~Unmount() { umount2("klein", MNT_DETACH); }
  } unmount;
  // The 64 pages of the file system hold one of the new files, but not a second beside the old.
  const struct {
    std::size_t old, fresh;
  } cases[] = {{150000, 150000}, {100000, 200000}};
  for (const auto& c : cases) {
    makeFile("klein/ziel.bin", std::string(c.old, 'a'));
    const std::string fresh = somePattern(c.fresh);
    makeFile("quelle.bin", fresh);
    const struct stat before = StatOf("klein/ziel.bin");
    EXPECT_TRUE(FILE_COPY("quelle.bin", "klein/ziel.bin")) << c.old << " " << c.fresh;
    EXPECT_EQ(StatOf("klein/ziel.bin").st_ino, before.st_ino);
    EXPECT_EQ(ContentOf("klein/ziel.bin"), fresh) << c.old << " " << c.fresh;
    EXPECT_EQ(namesIn("klein"), std::set<std::string>{"ziel.bin"});
  }
  EXPECT_EQ(takeBoxes(), Boxes{});
}

// The new file has no name until it is complete: a copy killed half-way leaves nothing behind, and
// the old destination as it was.
TEST_F(Files, ACopyKilledHalfWayLeavesNothingBehind) {
  const std::string content = somePattern(1 << 20);
  makeFile("quelle.bin", content);
  makeFile("alt.bin", "alter Inhalt");
  for (const char* destination : {"neu.bin", "alt.bin"}) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
      // Tells the parent after 100 blocks written, then waits to be killed.
      struct Halt final : platform::TransferObserver {
        int tell;
        int writes = 0;
        void transferred(platform::Transfer transfer, std::size_t) noexcept override {
          if (transfer != platform::Transfer::Write || ++writes != 100) return;
          [[maybe_unused]] const ssize_t told = write(tell, "x", 1);
          for (;;) pause();
        }
      } halt;
      halt.tell = pipeEnds[1];
      const platform::ScopedTransferObserver watch(halt);
      FILE_COPY("quelle.bin", destination);
      _exit(3);
    }
    close(pipeEnds[1]);
    char told = 0;
    EXPECT_EQ(read(pipeEnds[0], &told, 1), 1) << destination;
    close(pipeEnds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << destination;
    EXPECT_EQ(namesIn(), (std::set<std::string>{"quelle.bin", "alt.bin"})) << destination;
    EXPECT_EQ(ContentOf("alt.bin"), "alter Inhalt") << destination;
  }
}

TEST_F(Files, NamesAreCutAtSeventyNineCharactersAndReachTheFileSystemInUtf8) {
  makeFile("quelle.txt", "abc");
  const std::string long100(100, 'n');
  EXPECT_TRUE(FILE_COPY("quelle.txt", ShortString(long100)));
  EXPECT_TRUE(EXIST(ShortString(std::string(79, 'n') + "whatever follows")));
  EXPECT_EQ(FILE_SIZE(ShortString(long100)), 3);
  // Windows-1252 to the OEM set to UTF-8: the umlauts as they are, the euro sign (which the OEM set
  // lacks) as E, the broken bar as the OEM set has it.
  const ShortString umlauts("M\xFCller \xC4\xD6\xDC\xDF.txt");
  const std::string umlautsOnDisk = "M\xC3\xBCller \xC3\x84\xC3\x96\xC3\x9C\xC3\x9F.txt";
  EXPECT_TRUE(FILE_COPY("quelle.txt", umlauts));
  EXPECT_TRUE(FILE_COPY("quelle.txt", "\x80uro \xA6 \xB5.txt"));
  EXPECT_EQ(namesIn(), (std::set<std::string>{"quelle.txt", std::string(79, 'n'), umlautsOnDisk,
                                              "Euro \xC2\xA6 \xC2\xB5.txt"}));
  EXPECT_TRUE(EXIST(umlauts));
  FILE_DEL(umlauts);
  EXPECT_FALSE(fs::exists(umlautsOnDisk));
  EXPECT_EQ(takeBoxes(), Boxes{});
}

TEST_F(Files, MessagesQuoteTheNameAsPassedAndStopAt255Characters) {
  // The literal is split because the e would otherwise count as part of the hex escape. With a
  // length of 10 the second text keeps its zero.
  const std::string umlauts = "F\xFC\xDF" "e.txt", withZero("fehlt\0.txt", 10), long250(250, 'x');
  FILE_SIZE(ShortString(umlauts));
  FILE_SIZE(ShortString(withZero));
  // The message takes the name as passed, not the one cut to 79 characters for the disk. Datei and
  // a blank are 6 characters, so 249 of the name fill the 255; the rest of either sentence is lost
  // and both messages look alike.
  FILE_COPY(ShortString(long250), "ziel.txt");
  FILE_SIZE(ShortString(long250));
  EXPECT_EQ(takeBoxes(), (Boxes{"Datei " + umlauts + " nicht gefunden!", "Datei " + withZero + " nicht gefunden!",
                            "Datei " + long250.substr(0, 249), "Datei " + long250.substr(0, 249)}));
}

TEST_F(Files, EveryCallingPathReachesTheRoutines) {
  makeFile("quelle.bin", somePattern(5000));
  const unsigned char source[] = "\x0Aquelle.bin", copy[] = "\x09kopie.bin";
  EXPECT_EQ(::EXIST(source), 1);
  EXPECT_EQ(::FILE_COPY(source, copy), 1);
  EXPECT_EQ(::FILE_SIZE(copy), 5000);
  ::FILE_DEL(copy);
  EXPECT_EQ(::EXIST(copy), 0);
  EXPECT_EQ(::FILE_SIZE(nullptr), 0);  // a NULL name is the empty one
  EXPECT_EQ(takeBoxes(), Boxes{"Datei  nicht gefunden!"});

  testing::Host16 host;
  host.push32(host.placeText("quelle.bin"));
  MvRegisters16 registers{};
  EXPECT_EQ(mv_call16(63, host.stack(), host.stackBytes(), host.api(), &registers), 4);
  EXPECT_EQ(registers.dx << 16 | registers.ax, 5000);

  // The command line takes UTF-8 and hands the routine Windows-1252.
  const std::string greeting = "Gr\xC3\xBC\xC3\x9F" "e";
  const std::pair<std::vector<std::string>, std::string> calls[] = {
      {{"FILE_COPY", "quelle.bin", greeting}, "true"},
      {{"FILE_SIZE", greeting}, "5000"},
      {{"EXIST", "fehlt"}, "false"},
  };
  for (const auto& [arguments, line] : calls) {
    cli::MemorySource in;
    cli::MemorySink out, err;
    EXPECT_EQ(cli::RunCommand(arguments, in, out, err), 0) << err.text;
    EXPECT_EQ(out.text, line + "\n");
  }
  EXPECT_TRUE(fs::exists(greeting));
}

}  // namespace
}  // namespace mervant
