// The crash-safe replacement on POSIX: permission bits and the umask, a name planted by another
// user, links followed, FIFOs refused, and the process's file-size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ReplaceFile.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/platform/files/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using kwfstest::FaultyFileSystem;
using UseFileSystem = kwbase::ScopedOverride<kwfs::FileSystem>;
using kwfstest::NamesIn;

// The mask 07777 drops the file type and keeps the set-id and sticky bits with the nine permission
// bits. A failed stat gives 0xFFFF, which lies above any masked value, so a missing file can't
// pass a comparison with an expected mode. stat follows links, so a link gives its target's bits.
unsigned PermissionsOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

TEST(PosixReplaceFile, WritesTheWholeContentWithThePermissionsItShould) {
  TempFolder dir;
  // The umask belongs to the whole process. It is fixed here so that the expected modes don't
  // depend on who runs the test, and put back after the loop.
  const mode_t umask = ::umask(022);
  struct Row {
    const char* label;
    const char* old;  // null: no file before
    unsigned oldPermissions;
    kwfs::ReplaceOptions options;
    unsigned expected;
  };
  kwfs::ReplaceOptions given;
  given.permissions = 0604;
  kwfs::ReplaceOptions platformDefault;
  platformDefault.newFilePermissions = 0666;
  // The umask shows in the second row: 0666 without the bits of 022 is 0644. A new file with no
  // options gets 0600, and given permissions beat both the old file's mode and the default.
  const Row rows[] = {
      {"a new file", nullptr, 0, {}, 0600},
      {"a new file, the platform's default through the umask", nullptr, 0, platformDefault, 0644},
      {"an existing file keeps its permissions", "old", 0640, {}, 0640},
      {"given permissions win", "old", 0640, given, 0604},
      {"given permissions for a new file", nullptr, 0, given, 0604},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string name = dir / "f";
    // Clears what the row before left, so that a row with a null old content really starts without
    // a file. Removing a name that doesn't exist is no error here.
    std::filesystem::remove(name);
    if (row.old != nullptr) {
      WriteBytes(name, row.old);
      ::chmod(name.c_str(), row.oldPermissions);
    }
    const std::string bytes = PatternBytes(100000);  // zero bytes included
    std::string why;
    // The result is an error code, so false means success; why is printed when the expectation
    // fails.
    EXPECT_FALSE(kwfs::ReplaceFile(name, bytes, row.options, &why)) << why;
    EXPECT_EQ(ReadBytes(name), bytes);
    EXPECT_EQ(PermissionsOf(name), row.expected);
    // The folder holds the file alone, so no temporary name is left behind.
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});
  }
  ::umask(umask);
  // An empty content makes an empty file.
  EXPECT_FALSE(kwfs::ReplaceFile(dir / "f", ""));
  EXPECT_EQ(ReadBytes(dir / "f"), "");
}

TEST(PosixReplaceFile, AFileMadeAnewTakesTheNewFilePermissionsOverAnOldOnes) {
  TempFolder dir;
  const mode_t umask = ::umask(022);
  const std::string name = dir / "f";
  WriteBytes(name, "old");
  ::chmod(name.c_str(), 0600);
  kwfs::ReplaceOptions anew;
  anew.newFilePermissions = 0666;
  // With this false the old file's 0600 is not carried over. The mode comes from
  // newFilePermissions through the umask: 0666 under 022 gives 0644.
  anew.keepPermissions = false;
  EXPECT_FALSE(kwfs::ReplaceFile(name, "new", anew));
  ::umask(umask);
  EXPECT_EQ(ReadBytes(name), "new");
  EXPECT_EQ(PermissionsOf(name), 0644u);
}

TEST(PosixReplaceFile, ANamePlantedByAnotherUserInASharedFolderGetsNothing) {
  // A folder everyone may write, as a shared temporary folder is; the other user plants the very
  // name the replacement is about to take, as a file of its own that anyone may write.
  TempFolder top;
  // Search permission for others lets the second user pass through this folder to the shared one
  // without being able to list it.
  ASSERT_EQ(::chmod(top.Path().c_str(), 0711), 0);
  const std::string shared = top / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  // The mode given to mkdir is cut by the umask, so chmod sets the exact bits. The sticky bit
  // keeps users from removing one another's files, as in a shared temporary folder.
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string name = shared + "/f";
  WriteBytes(name, "old");
  ::chmod(name.c_str(), 0600);
  // Holds the name taken by the other user, and also marks that the hook has acted: once it is
  // filled, later calls pass through untouched, so the next name tried stays free.
  std::string planted;
  FaultyFileSystem fs;
  fs.onCall = [&](int, const std::string& kind, const std::string& path) {
    if (kind != "Open(new)" || !planted.empty()) return;
    planted = path;
    // The other user must be a process of its own, since changing identity here would change the
    // test's. The child leaves through _exit on each path, so it runs no destructors and doesn't
    // remove the parent's temporary folder.
    const pid_t child = ::fork();
    if (child == 0) {
      // The group goes first, because after setuid the process may no longer change it. Both calls
      // need a privileged test process; without that the child ends with 1 and the expectation
      // below fails.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
      // O_EXCL makes sure that the child itself creates the name. The umask may cut the 0666,
      // hence the fchmod that follows.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0) ::_exit(100 + errno);
      ::_exit(::fchmod(fd, 0666) == 0 ? 0 : 2);
    }
    // Waiting here puts the planted file in place before the replacement goes on. The exit code
    // tells the failing step: 1 for the identity, 2 for fchmod, 100 plus errno for the open.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  };
  {
    // The override lasts for this block, so the checks after it no longer run through the hook.
    UseFileSystem use(fs);
    std::string why;
    EXPECT_FALSE(kwfs::ReplaceFile(name, "the secret", {}, &why)) << why;
  }
  EXPECT_EQ(ReadBytes(name), "the secret");
  // The old file's 0600 is carried over although the folder is open to everyone, so the secret
  // stays readable by its owner alone.
  EXPECT_EQ(PermissionsOf(name), 0600u);
  ASSERT_FALSE(planted.empty());
  EXPECT_EQ(ReadBytes(planted), "");  // never opened by the writer
  struct stat st {};
  ASSERT_EQ(::stat(planted.c_str(), &st), 0);
  // The planted file still belongs to the other user: it was neither taken over nor replaced.
  EXPECT_EQ(st.st_uid, 65534u);
  // The first attempt met the planted name and the second succeeded under another, so a taken name
  // leads to a retry and not to an error.
  EXPECT_EQ(fs.CallsOf("Open(new)"), 2);
}

TEST(PosixReplaceFile, ALinkIsFollowedOnceAndStays) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "real");
  std::filesystem::create_directories(dir / "links");
  WriteBytes(dir / "real/file", "old");
  ::chmod((dir / "real/file").c_str(), 0640);
  // A relative target counts from the link's own folder, so this one leads to links/../real/file.
  // The chain adds an absolute link on top, so both kinds are resolved in one walk.
  std::filesystem::create_symlink("../real/file", dir / "links/relative");
  std::filesystem::create_symlink(dir / "links/relative", dir / "links/chain");
  std::filesystem::create_symlink("missing", dir / "links/dangling");
  std::filesystem::create_symlink("loop-b", dir / "links/loop-a");
  std::filesystem::create_symlink("loop-a", dir / "links/loop-b");

  std::string target;
  ASSERT_FALSE(kwfs::ReplaceTarget(dir / "links/chain", target));
  // The target is joined to the link's folder as text and ".." is not folded away, so the expected
  // string keeps "links/..".
  EXPECT_EQ(target, dir / "links/../real/file");
  std::string why;
  EXPECT_FALSE(kwfs::ReplaceFile(dir / "links/chain", "new", {}, &why)) << why;
  EXPECT_EQ(ReadBytes(dir / "real/file"), "new");
  EXPECT_EQ(PermissionsOf(dir / "real/file"), 0640u);
  // Both links of the chain must remain links: the new file takes the place of the final target,
  // and renaming over the given name would have turned the link into a file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "links/chain"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "links/relative"));

  // A link to nothing is no error: the file is created where the link points, here links/missing.
  EXPECT_FALSE(kwfs::ReplaceFile(dir / "links/dangling", "made"));
  EXPECT_EQ(ReadBytes(dir / "links/missing"), "made");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "links/dangling"));

  // The two loop links point at each other, so following them has no end. The walk must stop with
  // an error, and its text must name the link.
  EXPECT_EQ(kwfs::ReplaceFile(dir / "links/loop-a", "x", {}, &why),
            std::errc::too_many_symbolic_link_levels);
  EXPECT_NE(why.find("loop-a"), std::string::npos) << why;
  // "missing" is the file made through the dangling link. The other five names are the links from
  // the setup, so neither the refused loop nor the replacements left a temporary name.
  EXPECT_EQ(NamesIn(dir / "links"), (std::vector<std::string>{"chain", "dangling", "loop-a",
                                                              "loop-b", "missing", "relative"}));
}

TEST(PosixReplaceFile, AFifoIsRefused) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string why;
  // Opening a FIFO to write can block until a reader comes, so the refusal has to come without
  // such an open. The listing below shows that the FIFO wasn't replaced by a regular file.
  EXPECT_EQ(kwfs::ReplaceFile(dir / "fifo", "x", {}, &why), std::errc::invalid_argument);
  EXPECT_NE(why.find("a FIFO"), std::string::npos) << why;
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"fifo"}));
}

TEST(PosixReplaceFile, TheFileSizeLimitIsAnErrorNotTheEndOfTheProcess) {
  TempFolder dir;
  const std::string name = dir / "f";
  WriteBytes(name, "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The limit is set in a child because it holds for a whole process and would hit the later
  // tests. The child reports through its exit code, as a failed expectation in it wouldn't reach
  // the parent's results.
  if (child == 0) {
    struct rlimit limit {};
    limit.rlim_cur = 4096;
    limit.rlim_max = RLIM_INFINITY;
    // 4096 bytes is far less than the 100000 written below, so the write has to cross the limit.
    // Exit code 3 means that the limit couldn't be set.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    std::string why;
    std::error_code ec = kwfs::ReplaceFile(name, std::string(100000, 'x'), {}, &why);
    // Both the error code and the start of the message must fit, so a failure at some other step
    // doesn't pass.
    const bool told = ec == std::errc::file_too_large && why.find("cannot write") == 0;
    ::_exit(told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // By default SIGXFSZ ends a process that writes past the limit. In that case WIFEXITED is false,
  // and the message gives the signal.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The failed write must leave the old content in place and take its partial file away.
  EXPECT_EQ(ReadBytes(name), "old");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});
}

}  // namespace
