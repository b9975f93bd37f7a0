// The folder walk on POSIX: links followed, loops and broken links left out with few
// descriptors allowed, and trees deeper than a path the system takes in one piece.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/text/StringList.h"
#include "tests/support/TempFolder.h"

namespace {

void MakeFile(const std::string& name) { WriteBytes(name, "x"); }

std::vector<std::string> Find(const std::string& folder) {
  TStringList list;
  _FindFileFunc(&list, folder);
  std::vector<std::string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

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

}  // namespace
