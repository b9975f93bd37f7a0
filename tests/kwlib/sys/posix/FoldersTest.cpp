// The folder walk on POSIX: links followed, loops and broken links left out with few
// descriptors allowed, trees deeper than a path the system takes in one piece, deep trees walked
// with as few as three descriptors free, and folders opened again by name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/text/StringList.h"
#include "tests/kwlib/sys/FolderTestSupport.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

using kwfstest::FaultyFileSystem;
using UseFileSystem = kwbase::ScopedOverride<kwfs::FileSystem>;

void MakeFile(const std::string& name) { WriteBytes(name, "x"); }

using kwsystest::Find;

// Lowers the limit of open descriptors for a scope.
class ScopedDescriptorLimit {
 public:
  explicit ScopedDescriptorLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    struct rlimit lower = saved_;
    if (lower.rlim_cur > limit) lower.rlim_cur = limit;
    ::setrlimit(RLIMIT_NOFILE, &lower);
  }
  ~ScopedDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
  ScopedDescriptorLimit(const ScopedDescriptorLimit&) = delete;
  ScopedDescriptorLimit& operator=(const ScopedDescriptorLimit&) = delete;

 private:
  struct rlimit saved_ {};
};

TEST(PosixFindFile, LinksAreFollowedButLoopsAndBrokenLinksAreLeftOut) {
  // Each tree holds one loop, and few descriptors are allowed, so that a walk that entered loops
  // would show it soon (one loop repeats a folder until no more folders can be opened; two would
  // branch without end).
  ScopedDescriptorLimit few(256);
  {
    SCOPED_TRACE("a link back to a folder further up, and links to a folder and a file");
    TempFolder dir;
    std::filesystem::create_directories(dir / "real/inner");
    MakeFile(dir / "real/f");
    MakeFile(dir / "real/inner/g");
    std::filesystem::create_directory_symlink(dir / "real", dir / "link-to-real");
    std::filesystem::create_symlink(dir / "real/f", dir / "link-to-f");
    std::filesystem::create_symlink(dir / "nothing", dir / "broken");
    std::filesystem::create_directory_symlink("..", dir / "real/inner/up");
    std::vector<std::string> found = Find(dir.Path());
    EXPECT_EQ(
        std::multiset<std::string>(found.begin(), found.end()),
        (std::multiset<std::string>{dir / "real/f", dir / "real/inner/g", dir / "link-to-real/f",
                                    dir / "link-to-real/inner/g", dir / "link-to-f"}));
  }
  {
    SCOPED_TRACE("a link back to the top");
    TempFolder dir;
    std::filesystem::create_directories(dir / "real/inner");
    MakeFile(dir / "real/f");
    MakeFile(dir / "real/inner/g");
    std::filesystem::create_directory_symlink(dir.Path(), dir / "real/inner/top");
    std::vector<std::string> found = Find(dir.Path());
    EXPECT_EQ(std::multiset<std::string>(found.begin(), found.end()),
              (std::multiset<std::string>{dir / "real/f", dir / "real/inner/g"}));
  }
}

TEST(PosixFindFile, ThereIsNoLimitOnDepth) {
  // Deeper than a path the system takes in one piece (4096 bytes), built and removed step by step.
  TempFolder dir;
  const std::string step = "folder-0123456789";
  const int depth = 300;
  std::vector<int> fds{::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(::mkdirat(fds.back(), step.c_str(), 0700), 0);
    fds.push_back(::openat(fds.back(), step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(fds.back(), 0);
  }
  int file = ::openat(fds.back(), "bottom", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  ::close(file);

  std::string expected = dir.Path();
  for (int i = 0; i < depth; ++i) expected += "/" + step;
  expected += "/bottom";
  ASSERT_GT(expected.size(), 4096u);
  EXPECT_EQ(Find(dir.Path()), std::vector<std::string>{expected});

  ::unlinkat(fds.back(), "bottom", 0);
  for (int i = depth; i > 0; --i) {
    ::close(fds[static_cast<std::size_t>(i)]);
    ::unlinkat(fds[static_cast<std::size_t>(i - 1)], step.c_str(), AT_REMOVEDIR);
  }
  ::close(fds[0]);
}

// The sanitizers' run time opens a pipe of its own (two descriptors) to check that memory can be
// read when it verifies an object's dynamic type; a walk at its limit would leave it none.
#ifdef KW_SANITIZED
constexpr rlim_t kRunTimeDescriptors = 2;
#else
constexpr rlim_t kRunTimeDescriptors = 0;
#endif

// _FindFileFunc on folder in a child process that keeps only the standard descriptors and the
// pipe it reports through, and may open only free more (and what the sanitizers' run time needs).
// What the child found, in its order.
std::vector<std::string> FindWithFewDescriptors(const std::string& folder, rlim_t free) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {"pipe failed"};
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr int kReport = 3;
    if (::dup2(pipeFds[1], kReport) != kReport || ::close_range(kReport + 1, ~0U, 0) != 0) {
      ::_exit(2);
    }
    struct rlimit few {};
    ::getrlimit(RLIMIT_NOFILE, &few);
    few.rlim_cur = kReport + 1 + free + kRunTimeDescriptors;
    if (::setrlimit(RLIMIT_NOFILE, &few) != 0) ::_exit(2);
    TStringList list;
    _FindFileFunc(&list, folder);
    std::string all;
    for (std::int32_t i = 0; i < list.Count(); ++i) all += list[i] + '\n';
    for (std::size_t done = 0; done < all.size();) {
      const ssize_t n = ::write(kReport, all.data() + done, all.size() - done);
      if (n <= 0) ::_exit(3);
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string all;
  char block[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], block, sizeof block)) > 0;) {
    all.append(block, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << status;
  std::vector<std::string> found;
  for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos;
       start = end + 1) {
    found.push_back(all.substr(start, end - start));
  }
  return found;
}

TEST(PosixFindFile, ADeepTreeIsListedWholeWithFewDescriptors) {
  TempFolder dir;
  const std::vector<std::string> files =
      kwsystest::MakeChain(dir.Path(), 300, {0, 1, 50, 150, 299, 300});
  std::vector<std::string> expected;
  kwsystest::ReferenceWalk(expected, dir.Path());
  ASSERT_EQ(std::set<std::string>(expected.begin(), expected.end()),
            std::set<std::string>(files.begin(), files.end()));
  // The first two as `ulimit -n 100` and `ulimit -n 40` leave them to a program; three are as
  // few as a walk can go with (a folder, the one opened inside it, and its listing).
  for (rlim_t free : {96, 36, 3}) {
    SCOPED_TRACE(std::to_string(free) + " descriptors free");
    EXPECT_EQ(FindWithFewDescriptors(dir.Path(), free), expected);
  }
}

TEST(PosixFindFile, ALinkedSubtreeIsListedWholeWithFewDescriptors) {
  // Below the link, the walk goes deeper than the folders it keeps open, and coming back up it
  // meets the link's folder, which ".." of the linked folder is not.
  TempFolder dir;
  std::filesystem::create_directories(dir / "chain");
  std::filesystem::create_directories(dir / "x/y");
  kwsystest::MakeChain(dir / "chain", 40, {2, 20, 40});
  std::filesystem::create_directory_symlink(dir / "chain", dir / "x/y/link");
  MakeFile(dir / "x/y/after");
  MakeFile(dir / "x/after");
  std::vector<std::string> expected;
  kwsystest::ReferenceWalk(expected, dir.Path());
  ASSERT_EQ(expected.size(), 8u);
  EXPECT_EQ(FindWithFewDescriptors(dir.Path(), 3), expected);
  EXPECT_EQ(Find(dir.Path()), expected);
}

TEST(PosixFindFile, FoldersAreOpenedAgainByNameWhenTheyCannotBeReachedFromBelow) {
  TempFolder dir;
  const std::vector<std::string> files = kwsystest::MakeChain(dir.Path(), 60, {0, 10, 30, 59, 60});
  std::filesystem::create_directories(dir / "d/side");
  MakeFile(dir / "d/side/s");
  std::vector<std::string> expected;
  kwsystest::ReferenceWalk(expected, dir.Path());
  {
    SCOPED_TRACE("\"..\" refused: every folder closed on the way down is opened by name");
    FaultyFileSystem calls;
    calls.Refuse("Open(folder)", std::errc::permission_denied, "/..");
    UseFileSystem use(calls);
    EXPECT_EQ(Find(dir.Path()), expected);
    EXPECT_EQ(calls.OpenHandles(), 0);
  }
  {
    SCOPED_TRACE("a folder moved away meanwhile: what is left of it is passed over");
    FaultyFileSystem calls;
    calls.Refuse("Open(folder)", std::errc::permission_denied, "/..");
    bool moved = false;
    calls.onCall = [&](int, const std::string& kind, const std::string& path) {
      if (!moved && kind == "Open(folder)" && path.size() > dir.Path().size() + 2 * 40) {
        moved = true;  // the walk is 40 levels down: take the first level away
        std::filesystem::rename(dir / "d", dir / "moved");
      }
    };
    std::vector<std::string> found;
    {
      UseFileSystem use(calls);
      found = Find(dir.Path());
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(calls.OpenHandles(), 0);
    // Only what the tree held, each once; nothing of the folder in its new place.
    std::vector<std::string> sorted = found;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (const std::string& path : found) {
      EXPECT_NE(std::find(expected.begin(), expected.end(), path), expected.end()) << path;
    }
  }
}

}  // namespace
