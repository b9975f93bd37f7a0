// Folder trees, string-list sorting, name=value lookup and special folders: _FindFileFunc on real
// trees and through the folder seam, SortStringList against the plain insertion sort,
// GetMsgFromList, GetMsgFromBuffer and GetSpecialFolderName.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringList.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;
using kwfstest::FaultyFileSystem;
using kwtest::ScopedEnv;
using UseFileSystem = kwbase::ScopedOverride<kwfs::FileSystem>;

std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

void MakeFile(const std::string& name) { WriteBytes(name, "x"); }

// The listing as the plain recursive walk does it: opendir, readdir, stat of folder + "/" + name.
void ReferenceWalk(std::vector<std::string>& out, const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder + "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      ReferenceWalk(out, path);
    else
      out.push_back(path);
  }
  ::closedir(d);
}

std::vector<std::string> Find(const std::string& folder) {
  TStringList list;
  _FindFileFunc(&list, folder);
  return Items(list);
}

TEST(FindFile, ListsEveryFileDepthFirstAndNoFolder) {
  TempFolder dir;
  MakeFile(dir / "a.txt");
  MakeFile(dir / ".hidden");
  std::filesystem::create_directories(dir / "sub/deeper");
  std::filesystem::create_directories(dir / "empty");
  MakeFile(dir / "sub/b.txt");
  MakeFile(dir / "sub/deeper/c");
  MakeFile(dir / "sub/\xEB\xAC\xB8\xEC\x84\x9C.txt");
  MakeFile(dir / "z");

  std::vector<std::string> expected;
  ReferenceWalk(expected, dir.Path());
  std::vector<std::string> found = Find(dir.Path());
  EXPECT_EQ(found, expected);
  const std::set<std::string> all(found.begin(), found.end());
  EXPECT_EQ(all, (std::set<std::string>{dir / "a.txt", dir / ".hidden", dir / "sub/b.txt",
                                        dir / "sub/deeper/c",
                                        dir / "sub/\xEB\xAC\xB8\xEC\x84\x9C.txt", dir / "z"}));
  // Depth first: the three files under sub come in one run.
  std::vector<std::size_t> underSub;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i].rfind(dir / "sub/", 0) == 0) underSub.push_back(i);
  }
  ASSERT_EQ(underSub.size(), 3u);
  EXPECT_EQ(underSub.back() - underSub.front(), 2u);

  // Items already in the list stay before the new ones; nothing is cleared or sorted.
  TStringList list;
  list.Add("zzz earlier");
  _FindFileFunc(&list, dir.Path());
  ASSERT_EQ(list.Count(), 7);
  EXPECT_EQ(list[0], "zzz earlier");
}

TEST(FindFile, TheFolderTextIsNotAltered) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "sub");
  MakeFile(dir / "sub/b.txt");
  EXPECT_EQ(Find(dir.Path() + "/"), std::vector<std::string>{dir.Path() + "//sub/b.txt"});
  EXPECT_EQ(Find(dir.Path() + "/./sub"), std::vector<std::string>{dir.Path() + "/./sub/b.txt"});
}

TEST(FindFile, EmptyMissingAndNonFoldersAddNothing) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "empty");
  MakeFile(dir / "file");
  for (const std::string& folder : {dir / "empty", dir / "missing", dir / "file", ""s, "\0/etc"s}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(Find(folder).empty());
  }
  _FindFileFunc(nullptr, dir.Path());  // a null list is left alone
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

TEST(FindFile, LinksAreFollowedButLoopsAndBrokenLinksAreLeftOut) {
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

TEST(FindFile, WhatCannotBeReadIsLeftOutAndTheRestIsListed) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "locked/inner");
  std::filesystem::create_directories(dir / "open");
  MakeFile(dir / "locked/x");
  MakeFile(dir / "locked/inner/y");
  MakeFile(dir / "open/a");
  MakeFile(dir / "open/unreadable");
  MakeFile(dir / "top");
  struct Row {
    const char* label;
    std::function<void(FaultyFileSystem&)> setup;
    std::set<std::string> files;
  };
  const Row rows[] = {
      {"a subfolder that cannot be opened",
       [](FaultyFileSystem& f) {
         f.Refuse("Open(folder)", std::errc::permission_denied, "/locked");
       },
       {dir / "open/a", dir / "open/unreadable", dir / "top"}},
      {"types hidden: every entry is examined",
       [](FaultyFileSystem& f) { f.hideKinds = true; },
       {dir / "locked/x", dir / "locked/inner/y", dir / "open/a", dir / "open/unreadable",
        dir / "top"}},
      {"an entry whose status cannot be read",
       [](FaultyFileSystem& f) {
         f.hideKinds = true;
         f.Refuse("StatusAt", std::errc::io_error, "/unreadable");
         f.Refuse("StatusAt", std::errc::io_error, "/locked");
       },
       {dir / "open/a", dir / "top"}},
      {"a status query the listing's types make needless",
       [](FaultyFileSystem& f) { f.Refuse("StatusAt", std::errc::io_error, "/unreadable"); },
       {dir / "locked/x", dir / "locked/inner/y", dir / "open/a", dir / "open/unreadable",
        dir / "top"}},
      {"the top folder cannot be listed",
       [](FaultyFileSystem& f) { f.Refuse("ListFolder", std::errc::not_enough_memory); },
       {}},
      {"the top folder cannot be examined",
       [](FaultyFileSystem& f) { f.Refuse("Status", std::errc::io_error); },
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    FaultyFileSystem calls;
    row.setup(calls);
    UseFileSystem use(calls);
    std::vector<std::string> found = Find(dir.Path());
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), row.files);
    EXPECT_EQ(found.size(), row.files.size());
    EXPECT_EQ(calls.OpenHandles(), 0) << "folders left open";
  }
}

TEST(FindFile, AnErrorOfTheListPassesAndClosesEveryFolder) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "a/b/c");
  MakeFile(dir / "a/b/c/deep");
  FaultyFileSystem calls;
  UseFileSystem use(calls);
  TStringList list;
  list.OnChange = [](TObject*) { throw Exception("full"); };
  EXPECT_THROW(_FindFileFunc(&list, dir.Path()), Exception);
  EXPECT_EQ(calls.OpenHandles(), 0);
}

TEST(FindFile, ThereIsNoLimitOnDepth) {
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

// A chain of depth folders "d" under dir, with a file at each of the depths in files (0: in dir
// itself); the files' paths.
std::vector<std::string> MakeChain(const std::string& dir, int depth, std::set<int> files) {
  std::vector<std::string> made;
  std::string path = dir;
  for (int level = 0; level <= depth; ++level) {
    if (files.count(level) != 0) {
      MakeFile(path + "/file" + std::to_string(level));
      made.push_back(path + "/file" + std::to_string(level));
    }
    if (level < depth) {
      path += "/d";
      std::filesystem::create_directory(path);
    }
  }
  return made;
}

// _FindFileFunc on folder in a child process that keeps only the standard descriptors and the
// pipe it reports through, and may open only free more. What the child found, in its order.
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
    few.rlim_cur = kReport + 1 + free;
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

TEST(FindFile, ADeepTreeIsListedWholeWithFewDescriptors) {
  TempFolder dir;
  const std::vector<std::string> files = MakeChain(dir.Path(), 300, {0, 1, 50, 150, 299, 300});
  std::vector<std::string> expected;
  ReferenceWalk(expected, dir.Path());
  ASSERT_EQ(std::set<std::string>(expected.begin(), expected.end()),
            std::set<std::string>(files.begin(), files.end()));
  // The first two as `ulimit -n 100` and `ulimit -n 40` leave them to a program; three are as
  // few as a walk can go with (a folder, the one opened inside it, and its listing).
  for (rlim_t free : {96, 36, 3}) {
    SCOPED_TRACE(std::to_string(free) + " descriptors free");
    EXPECT_EQ(FindWithFewDescriptors(dir.Path(), free), expected);
  }
}

TEST(FindFile, ALinkedSubtreeIsListedWholeWithFewDescriptors) {
  // Below the link, the walk goes deeper than the folders it keeps open, and coming back up it
  // meets the link's folder, which ".." of the linked folder is not.
  TempFolder dir;
  std::filesystem::create_directories(dir / "chain");
  std::filesystem::create_directories(dir / "x/y");
  MakeChain(dir / "chain", 40, {2, 20, 40});
  std::filesystem::create_directory_symlink(dir / "chain", dir / "x/y/link");
  MakeFile(dir / "x/y/after");
  MakeFile(dir / "x/after");
  std::vector<std::string> expected;
  ReferenceWalk(expected, dir.Path());
  ASSERT_EQ(expected.size(), 8u);
  EXPECT_EQ(FindWithFewDescriptors(dir.Path(), 3), expected);
  EXPECT_EQ(Find(dir.Path()), expected);
}

TEST(FindFile, TheFoldersHeldOpenDoNotGrowWithTheDepth) {
  struct Row {
    int depth;
    int mostOpen = 0;
  };
  Row rows[] = {{30}, {300}};
  for (Row& row : rows) {
    SCOPED_TRACE("depth " + std::to_string(row.depth));
    TempFolder dir;
    const std::vector<std::string> files = MakeChain(dir.Path(), row.depth, {0, row.depth});
    FaultyFileSystem calls;
    calls.onCall = [&](int, const std::string&, const std::string&) {
      row.mostOpen = std::max(row.mostOpen, calls.OpenHandles());
    };
    UseFileSystem use(calls);
    const std::vector<std::string> found = Find(dir.Path());
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()),
              std::set<std::string>(files.begin(), files.end()));
    EXPECT_EQ(calls.OpenHandles(), 0);
  }
  EXPECT_EQ(rows[1].mostOpen, rows[0].mostOpen);
  EXPECT_LT(rows[0].mostOpen, 30);
}

TEST(FindFile, FoldersAreOpenedAgainByNameWhenTheyCannotBeReachedFromBelow) {
  TempFolder dir;
  const std::vector<std::string> files = MakeChain(dir.Path(), 60, {0, 10, 30, 59, 60});
  std::filesystem::create_directories(dir / "d/side");
  MakeFile(dir / "d/side/s");
  std::vector<std::string> expected;
  ReferenceWalk(expected, dir.Path());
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

// --- SortStringList ------------------------------------------------------------------------

// The plain insertion sort with its own comparison: the reference the routine must agree with.
int ReferenceCompare(const std::string& a, const std::string& b) {
  auto up = [](unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
  };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    unsigned char x = up(static_cast<unsigned char>(a[i]));
    unsigned char y = up(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Sorts items as the insertion sort does and records its Move calls.
template <class Item, class Text>
std::vector<std::pair<std::int32_t, std::int32_t>> ReferenceSort(std::vector<Item>& items,
                                                                 std::int32_t order, Text text) {
  std::vector<std::pair<std::int32_t, std::int32_t>> moves;
  const auto n = static_cast<std::int32_t>(items.size());
  for (std::int32_t i = 1; i < n; ++i) {
    std::int32_t j = i - 1;
    while (j >= 0) {
      int c = ReferenceCompare(text(items[static_cast<std::size_t>(i)]),
                               text(items[static_cast<std::size_t>(j)]));
      if (order == 0 ? c < 0 : c > 0)
        --j;
      else
        break;
    }
    moves.emplace_back(i, j + 1);
    Item moving = items[static_cast<std::size_t>(i)];
    items.erase(items.begin() + i);
    items.insert(items.begin() + (j + 1), moving);
  }
  return moves;
}

TEST(SortStringList, ThePartsOrderInBothDirections) {
  struct Row {
    const char* label;
    std::vector<std::string> items;
    std::int32_t order;
    std::vector<std::string> sorted;
  };
  const Row rows[] = {
      {"ascending",
       {"banana", "Apple", "cherry", "apple"},
       0,
       {"Apple", "apple", "banana", "cherry"}},
      {"descending",
       {"banana", "Apple", "cherry", "apple"},
       1,
       {"cherry", "banana", "Apple", "apple"}},
      {"any non-zero order descends", {"a", "c", "b"}, -1, {"c", "b", "a"}},
      {"empty", {}, 0, {}},
      {"one item", {"x"}, 1, {"x"}},
      {"a prefix first", {"abcd", "abc", "ab"}, 0, {"ab", "abc", "abcd"}},
      {"letters compare as capitals: _ after b", {"_a", "b", "B"}, 0, {"b", "B", "_a"}},
      {"bytes of 0x80 and above after ASCII",
       {"\x80", "~", "\xFF", "a", "\xE0"},
       0,
       {"a", "~", "\x80", "\xE0", "\xFF"}},
      {"no folding above 127", {"\xE0", "\xC0"}, 0, {"\xC0", "\xE0"}},
      {"zero bytes are ordinary", {"a\0c"s, "a\0b"s, "a"}, 0, {"a", "a\0b"s, "a\0c"s}},
      {"the empty text first", {"b", "", "a"}, 0, {"", "a", "b"}},
      {"equal items keep their order descending", {"x", "X", "y", "x"}, 1, {"y", "x", "X", "x"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TStringList list;
    for (const std::string& item : row.items) list.Add(item);
    SortStringList(&list, row.order);
    EXPECT_EQ(Items(list), row.sorted);
  }
}

TEST(SortStringList, MatchesTheInsertionSortOnRandomLists) {
  std::mt19937 random(2024);
  const std::vector<std::string> pieces = {"a", "A",    "b",    "B", "_", "z",
                                           "Z", "\x80", "\xE1", "1", ""};
  for (int round = 0; round < 200; ++round) {
    std::size_t n = random() % 40;
    std::vector<std::pair<std::string, std::size_t>> items;  // text and where it started
    for (std::size_t i = 0; i < n; ++i) {
      std::string text;
      for (std::size_t k = random() % 4; k > 0; --k) text += pieces[random() % pieces.size()];
      items.emplace_back(text, i);
    }
    const std::int32_t order = static_cast<std::int32_t>(random() % 3) - 1;
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " items, order " << order);
    std::vector<TObject> tags(n);
    TStringList list;
    for (const auto& item : items) list.AddObject(item.first, &tags[item.second]);
    auto reference = items;
    ReferenceSort(reference, order, [](const auto& item) { return item.first; });
    SortStringList(&list, order);
    ASSERT_EQ(list.Count(), static_cast<std::int32_t>(n));
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_EQ(list[static_cast<std::int32_t>(k)], reference[k].first);
      EXPECT_EQ(list.Objects(static_cast<std::int32_t>(k)), &tags[reference[k].second])
          << "at " << k;
    }
  }
}

// A list that is no TStringList: it gets the Move calls themselves.
class MoveRecorder : public TStrings {
 public:
  std::vector<std::string> items;
  std::vector<std::pair<std::int32_t, std::int32_t>> moves;
  std::vector<bool> batches;
  int failAtMove = 0;

  void Insert(std::int32_t index, const std::string& text) override {
    items.insert(items.begin() + index, text);
  }
  void Delete(std::int32_t index) override { items.erase(items.begin() + index); }
  void Clear() override { items.clear(); }
  void Move(std::int32_t from, std::int32_t to) override {
    moves.emplace_back(from, to);
    if (failAtMove != 0 && static_cast<int>(moves.size()) == failAtMove)
      throw EStringListError("refused");
    TStrings::Move(from, to);
  }

 protected:
  std::string Get(std::int32_t index) const override {
    return items.at(static_cast<std::size_t>(index));
  }
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(items.size()); }
  void SetUpdateState(bool updating) override { batches.push_back(updating); }
};

TEST(SortStringList, AnyOtherListGetsTheInsertionSortsMoveCalls) {
  std::mt19937 random(99);
  for (int round = 0; round < 50; ++round) {
    MoveRecorder list;
    std::size_t n = random() % 30;
    for (std::size_t i = 0; i < n; ++i)
      list.items.push_back(std::string(1, "aAbBcC_"[random() % 7]));
    std::int32_t order = static_cast<std::int32_t>(round % 2);
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::vector<std::string> reference = list.items;
    auto moves = ReferenceSort(reference, order, [](const std::string& s) { return s; });
    SortStringList(&list, order);
    EXPECT_EQ(list.items, reference);
    EXPECT_EQ(list.moves, moves);
    EXPECT_EQ(list.batches, (std::vector<bool>{true, false}));  // one batch, also for 0 or 1 item
  }
}

TEST(SortStringList, ErrorsPassToTheCallerAfterTheBatchEnds) {
  // A list that keeps itself sorted refuses the moves.
  TStringList sorted;
  sorted.Text("b\na\nc");
  sorted.Sorted(true);
  int changes = 0;
  sorted.OnChange = [&changes](TObject*) { ++changes; };
  EXPECT_THROW(SortStringList(&sorted, 1), EStringListError);
  EXPECT_EQ(sorted.UpdateCount(), 0);
  EXPECT_EQ(Items(sorted), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(changes, 0);
  // One item needs no move, so nothing is refused.
  TStringList one;
  one.Add("x");
  one.Sorted(true);
  SortStringList(&one, 0);
  // A Move that fails half-way.
  MoveRecorder list;
  list.items = {"c", "b", "a"};
  list.failAtMove = 2;
  EXPECT_THROW(SortStringList(&list, 0), EStringListError);
  EXPECT_EQ(list.batches, (std::vector<bool>{true, false}));
  EXPECT_EQ(list.UpdateCount(), 0);
  SortStringList(nullptr, 0);
}

TEST(SortStringList, ATStringListTellsItsChangeOnce) {
  TStringList list;
  list.Text("c\nb\na\nd");
  int changes = 0;
  list.OnChange = [&](TObject*) {
    ++changes;
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c", "d"}));
  };
  SortStringList(&list, 0);
  EXPECT_EQ(changes, 1);
}

TEST(SortStringList, TheComparisonIgnoresTheProgramsLocale) {
  // Every pair of single bytes: folded a-z only, then unsigned.
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 256; ++y) {
      std::string a(1, static_cast<char>(x));
      std::string b(1, static_cast<char>(y));
      int expected = ReferenceCompare(a, b);
      int got = SortStringCompare(a, b);
      ASSERT_EQ(got < 0 ? -1 : (got > 0 ? 1 : 0), expected) << x << " vs " << y;
    }
  }
}

// --- GetMsgFromList and GetMsgFromBuffer ---------------------------------------------------

TEST(GetMsg, ValuesOfNameValueLines) {
  struct Row {
    const char* label;
    std::string lines;
    std::string name;
    bool caseSensitive;
    char separator;
    std::string value;
  };
  const Row rows[] = {
      {"plain", "size=10\ncolor=red", "color", false, '=', "red"},
      {"other case", "size=10\ncolor=red", "COLOR", false, '=', "red"},
      {"other case in a case-sensitive list", "size=10\ncolor=red", "COLOR", true, '=', ""},
      {"absent", "size=10\ncolor=red", "colour", false, '=', ""},
      {"empty value", "color=", "color", false, '=', ""},
      {"shortest value", "x=y", "x", false, '=', "y"},
      {"two bytes", "x=", "x", false, '=', ""},
      {"blanks around the separator", "color = red", "color", false, '=', ""},
      {"the value keeps its blanks", "color= red ", "color", false, '=', " red "},
      {"the first line of that name", "k=1\nk=2", "k", false, '=', "1"},
      {"separators in the value", "url=a=b=c", "url", false, '=', "a=b=c"},
      {"own separator", "url:http://x", "url", false, ':', "http://x"},
      {"bytes above 127", "\xB0\xA1=\xB3\xAA", "\xB0\xA1", false, '=', "\xB3\xAA"},
      {"empty list", "", "x", false, '=', ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TStringList list;
    list.Text(row.lines);
    list.CaseSensitive(row.caseSensitive);
    list.NameValueSeparator(row.separator);
    EXPECT_EQ(GetMsgFromList(row.name, &list), row.value);
  }
  EXPECT_EQ(GetMsgFromList("x", nullptr), "");
}

TEST(GetMsg, FromAMultiLineText) {
  struct Row {
    std::string text;
    std::string name;
    std::string value;
  };
  const Row rows[] = {
      {"a=1\r\nb=2\nc=3", "b", "2"},
      {"a=1\r\nb=2\nc=3", "c", "3"},
      {"a=1\rb=2\r", "B", "2"},  // lines end at a lone CR too; names ignore case
      {"", "b", ""},
      {"a=1\0b=2"s, "b", ""},  // the text ends at its first zero byte
      {"a=1\n\nb=22\n", "b", "22"},
      {"b\nb=2", "b", "2"},  // a line without separator has no name
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(GetMsgFromBuffer(row.name, row.text), row.value);
  }
}

// --- GetSpecialFolderName ------------------------------------------------------------------

class SpecialFolderHome {
 public:
  SpecialFolderHome()
      : home_("HOME", folder_.Path()),
        config_("XDG_CONFIG_HOME", std::nullopt),
        data_("XDG_DATA_HOME", std::nullopt),
        desktop_("XDG_DESKTOP_DIR", std::nullopt),
        documents_("XDG_DOCUMENTS_DIR", std::nullopt),
        pictures_("XDG_PICTURES_DIR", std::nullopt),
        music_("XDG_MUSIC_DIR", std::nullopt),
        videos_("XDG_VIDEOS_DIR", std::nullopt),
        templates_("XDG_TEMPLATES_DIR", std::nullopt) {}
  const std::string& Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
  ScopedEnv home_, config_, data_, desktop_, documents_, pictures_, music_, videos_, templates_;
};

TEST(GetSpecialFolderName, EveryPathEndsInExactlyOneSlash) {
  SpecialFolderHome home;
  const std::string h = home.Path();
  std::filesystem::create_directories(h + "/.config");
  WriteBytes(h + "/.config/user-dirs.dirs",
             "XDG_DESKTOP_DIR=\"$HOME/\xEB\xB0\x94\xED\x83\x95\xED\x99\x94\xEB\xA9\xB4/\"\n"
             "XDG_MUSIC_DIR=\"/srv/music//\"\n");
  ScopedEnv pictures("XDG_PICTURES_DIR", "/pics///");
  struct Row {
    std::int32_t id;
    std::string path;
  };
  const Row rows[] = {
      {CSIDL_DESKTOP, h + "/\xEB\xB0\x94\xED\x83\x95\xED\x99\x94\xEB\xA9\xB4/"},
      {CSIDL_DESKTOPDIRECTORY, h + "/\xEB\xB0\x94\xED\x83\x95\xED\x99\x94\xEB\xA9\xB4/"},
      {CSIDL_PERSONAL, h + "/Documents/"},
      {CSIDL_MYPICTURES, "/pics/"},
      {CSIDL_MYMUSIC, "/srv/music/"},
      {CSIDL_MYVIDEO, h + "/Videos/"},
      {CSIDL_TEMPLATES, h + "/Templates/"},
      {CSIDL_APPDATA, h + "/.config/"},
      {CSIDL_LOCAL_APPDATA, h + "/.local/share/"},
      {CSIDL_STARTUP, h + "/.config/autostart/"},
      {CSIDL_PROGRAMS, h + "/.local/share/applications/"},
      {CSIDL_FONTS, h + "/.local/share/fonts/"},
      {CSIDL_PROFILE, h + "/"},
      {0x0001, ""},
      {0x0023, ""},
      {0x8005, ""},
      {-1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(GetSpecialFolderName(row.id), row.path);
  }
}

TEST(GetSpecialFolderName, TheRootKeepsItsOneSlashAndLongPathsDoNotFit) {
  SpecialFolderHome home;
  {
    ScopedEnv root("HOME", "/");
    EXPECT_EQ(GetSpecialFolderName(CSIDL_PROFILE), "/");
    EXPECT_EQ(GetSpecialFolderName(CSIDL_PERSONAL), "/Documents/");
  }
  ScopedEnv fits("XDG_MUSIC_DIR", "/" + std::string(2046, 'm'));
  EXPECT_EQ(GetSpecialFolderName(CSIDL_MYMUSIC), "/" + std::string(2046, 'm') + "/");
  ScopedEnv tooLong("XDG_VIDEOS_DIR", "/" + std::string(2047, 'v'));  // with its zero: 2049 bytes
  EXPECT_EQ(GetSpecialFolderName(CSIDL_MYVIDEO), "");
}

}  // namespace
