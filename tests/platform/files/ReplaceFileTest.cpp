// The crash-safe replacement: contents and permissions, every call failing, short and refused
// writes, names planted in the way, links, files that are not regular, the file-size limit, and
// the random source under threads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/files/RandomBits.h"
#include "platform/files/ReplaceFile.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/platform/files/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using kwfstest::FaultyFileSystem;
using UseFileSystem = kwbase::ScopedOverride<kwfs::FileSystem>;
using kwfstest::NamesIn;

unsigned PermissionsOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

TEST(ReplaceFile, WritesTheWholeContentWithThePermissionsItShould) {
  TempFolder dir;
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
    std::filesystem::remove(name);
    if (row.old != nullptr) {
      WriteBytes(name, row.old);
      ::chmod(name.c_str(), row.oldPermissions);
    }
    const std::string bytes = PatternBytes(100000);  // zero bytes included
    std::string why;
    EXPECT_FALSE(kwfs::ReplaceFile(name, bytes, row.options, &why)) << why;
    EXPECT_EQ(ReadBytes(name), bytes);
    EXPECT_EQ(PermissionsOf(name), row.expected);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});
  }
  ::umask(umask);
  // An empty content makes an empty file.
  EXPECT_FALSE(kwfs::ReplaceFile(dir / "f", ""));
  EXPECT_EQ(ReadBytes(dir / "f"), "");
}

TEST(ReplaceFile, ANameAsLongAsTheFileSystemTakesCanBeReplaced) {
  TempFolder dir;
  const std::string name = dir / std::string(255, 'n');
  WriteBytes(name, "old");
  std::string why;
  EXPECT_FALSE(kwfs::ReplaceFile(name, "new", {}, &why)) << why;
  EXPECT_EQ(ReadBytes(name), "new");
}

TEST(ReplaceFile, EveryCallFailingLeavesTheOldFileOrTheNewAndNoTemporary) {
  TempFolder dir;
  const std::string name = dir / "target";
  int calls = 0;
  {
    WriteBytes(name, "old content");
    FaultyFileSystem counting;
    UseFileSystem use(counting);
    ASSERT_FALSE(kwfs::ReplaceFile(name, "new content"));
    calls = counting.Calls();
  }
  ASSERT_GT(calls, 6);
  for (int n = 1; n <= calls; ++n) {
    WriteBytes(name, "old content");
    FaultyFileSystem fs;
    fs.FailAt(n);
    std::string why;
    std::error_code ec;
    {
      UseFileSystem use(fs);
      ec = kwfs::ReplaceFile(name, "new content", {}, &why);
    }
    SCOPED_TRACE(testing::Message() << "call " << n << " (" << fs.Names()[n - 1] << "): " << why);
    const std::string now = ReadBytes(name);
    if (fs.FirstFailed() == "Unlink") {
      // Only the clean-up of a temporary file can fail here, and none is made before it.
      EXPECT_FALSE(ec);
    } else {
      EXPECT_TRUE(ec) << "a failed call reported as success";
      EXPECT_FALSE(why.empty());
    }
    if (fs.FirstFailed() == "SyncFolder") {
      EXPECT_EQ(now, "new content");  // in place, but not flushed
    } else if (ec) {
      EXPECT_EQ(now, "old content");
    }
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"target"});
  }
}

TEST(ReplaceFile, ShortWritesAreCompletedAndAWriteThatTakesNothingFails) {
  TempFolder dir;
  const std::string name = dir / "f";
  WriteBytes(name, "old");
  const std::string bytes = PatternBytes(70001);
  {
    FaultyFileSystem fs;
    fs.writeCap = 3;
    UseFileSystem use(fs);
    EXPECT_FALSE(kwfs::ReplaceFile(name, bytes));
  }
  EXPECT_EQ(ReadBytes(name), bytes);
  struct Row {
    const char* label;
    bool zero;
  };
  for (const Row& row : {Row{"the disk fills", false}, Row{"writes take nothing", true}}) {
    SCOPED_TRACE(row.label);
    FaultyFileSystem fs;
    fs.writeLimit = 1000;
    fs.writeLimitGivesZero = row.zero;
    std::string why;
    std::error_code ec;
    {
      UseFileSystem use(fs);
      ec = kwfs::ReplaceFile(name, "x" + bytes, {}, &why);
    }
    EXPECT_EQ(ec, std::errc::no_space_on_device);
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    EXPECT_EQ(ReadBytes(name), bytes);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});
  }
}

TEST(ReplaceFile, AContentWrittenPieceByPieceReplacesTheFileOnlyWhenWhole) {
  TempFolder dir;
  const std::string name = dir / "f";
  // Writes the content in pieces through the seam, failing with fail after the first piece.
  auto writer = [](std::error_code fail) {
    return [fail](kwfs::FileHandle file) -> std::error_code {
      std::size_t written = 0;
      for (const char* piece : {"first ", "second"}) {
        if (std::error_code ec = kwfs::Fs().Write(file, piece, std::strlen(piece), written)) {
          return ec;
        }
        if (fail) return fail;
      }
      return {};
    };
  };
  WriteBytes(name, "old");
  ::chmod(name.c_str(), 0640);
  EXPECT_FALSE(kwfs::ReplaceFileWith(name, writer({})));
  EXPECT_EQ(ReadBytes(name), "first second");
  EXPECT_EQ(PermissionsOf(name), 0640u);

  std::string why;
  EXPECT_EQ(
      kwfs::ReplaceFileWith(name, writer(std::make_error_code(std::errc::io_error)), {}, &why),
      std::errc::io_error);
  EXPECT_EQ(why.find("cannot write"), 0u) << why;
  EXPECT_EQ(ReadBytes(name), "first second");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});

  // What the writer raises passes, and takes its temporary file with it.
  EXPECT_THROW(kwfs::ReplaceFileWith(
                   name, [](kwfs::FileHandle) -> std::error_code { throw std::bad_alloc(); }),
               std::bad_alloc);
  EXPECT_EQ(ReadBytes(name), "first second");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});
}

TEST(ReplaceFile, AFileMadeAnewTakesTheNewFilePermissionsOverAnOldOnes) {
  TempFolder dir;
  const mode_t umask = ::umask(022);
  const std::string name = dir / "f";
  WriteBytes(name, "old");
  ::chmod(name.c_str(), 0600);
  kwfs::ReplaceOptions anew;
  anew.newFilePermissions = 0666;
  anew.keepPermissions = false;
  EXPECT_FALSE(kwfs::ReplaceFile(name, "new", anew));
  ::umask(umask);
  EXPECT_EQ(ReadBytes(name), "new");
  EXPECT_EQ(PermissionsOf(name), 0644u);
}

TEST(ReplaceFile, ANamePlantedInTheWayIsLeftAloneAndAnotherIsDrawn) {
  TempFolder dir;
  const std::string name = dir / "f";
  WriteBytes(name, "old");
  FaultyFileSystem fs;
  std::vector<std::string> planted;
  fs.onCall = [&](int, const std::string& kind, const std::string& path) {
    if (kind == "Open(new)" && planted.size() < 3) {
      WriteBytes(path, "planted");  // someone else made that name first
      planted.push_back(path);
    }
  };
  {
    UseFileSystem use(fs);
    std::string why;
    EXPECT_FALSE(kwfs::ReplaceFile(name, "new", {}, &why)) << why;
  }
  EXPECT_EQ(ReadBytes(name), "new");
  ASSERT_EQ(planted.size(), 3u);
  for (const std::string& path : planted) EXPECT_EQ(ReadBytes(path), "planted");
  EXPECT_EQ(fs.CallsOf("Open(new)"), 4);
  // The temporary names are short, whatever the target's name.
  for (const std::string& path : planted) {
    const std::string base = path.substr(path.rfind('/') + 1);
    EXPECT_EQ(base.rfind(kwfs::kTemporaryPrefix, 0), 0u);
    EXPECT_EQ(base.size(), kwfs::kTemporaryPrefix.size() + 12);
  }
}

TEST(ReplaceFile, ANamePlantedByAnotherUserInASharedFolderGetsNothing) {
  // A folder everyone may write, as a shared temporary folder is; the other user plants the very
  // name the replacement is about to take, as a file of its own that anyone may write.
  TempFolder top;
  ASSERT_EQ(::chmod(top.Path().c_str(), 0711), 0);
  const std::string shared = top / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string name = shared + "/f";
  WriteBytes(name, "old");
  ::chmod(name.c_str(), 0600);
  std::string planted;
  FaultyFileSystem fs;
  fs.onCall = [&](int, const std::string& kind, const std::string& path) {
    if (kind != "Open(new)" || !planted.empty()) return;
    planted = path;
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0) ::_exit(100 + errno);
      ::_exit(::fchmod(fd, 0666) == 0 ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  };
  {
    UseFileSystem use(fs);
    std::string why;
    EXPECT_FALSE(kwfs::ReplaceFile(name, "the secret", {}, &why)) << why;
  }
  EXPECT_EQ(ReadBytes(name), "the secret");
  EXPECT_EQ(PermissionsOf(name), 0600u);
  ASSERT_FALSE(planted.empty());
  EXPECT_EQ(ReadBytes(planted), "");  // never opened by the writer
  struct stat st {};
  ASSERT_EQ(::stat(planted.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(fs.CallsOf("Open(new)"), 2);
}

TEST(ReplaceFile, ALinkIsFollowedOnceAndStays) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "real");
  std::filesystem::create_directories(dir / "links");
  WriteBytes(dir / "real/file", "old");
  ::chmod((dir / "real/file").c_str(), 0640);
  std::filesystem::create_symlink("../real/file", dir / "links/relative");
  std::filesystem::create_symlink(dir / "links/relative", dir / "links/chain");
  std::filesystem::create_symlink("missing", dir / "links/dangling");
  std::filesystem::create_symlink("loop-b", dir / "links/loop-a");
  std::filesystem::create_symlink("loop-a", dir / "links/loop-b");

  std::string target;
  ASSERT_FALSE(kwfs::ReplaceTarget(dir / "links/chain", target));
  EXPECT_EQ(target, dir / "links/../real/file");
  std::string why;
  EXPECT_FALSE(kwfs::ReplaceFile(dir / "links/chain", "new", {}, &why)) << why;
  EXPECT_EQ(ReadBytes(dir / "real/file"), "new");
  EXPECT_EQ(PermissionsOf(dir / "real/file"), 0640u);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "links/chain"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "links/relative"));

  EXPECT_FALSE(kwfs::ReplaceFile(dir / "links/dangling", "made"));
  EXPECT_EQ(ReadBytes(dir / "links/missing"), "made");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "links/dangling"));

  EXPECT_EQ(kwfs::ReplaceFile(dir / "links/loop-a", "x", {}, &why),
            std::errc::too_many_symbolic_link_levels);
  EXPECT_NE(why.find("loop-a"), std::string::npos) << why;
  EXPECT_EQ(NamesIn(dir / "links"), (std::vector<std::string>{"chain", "dangling", "loop-a",
                                                              "loop-b", "missing", "relative"}));
}

TEST(ReplaceFile, WhatIsNoRegularFileIsRefused) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::string why;
  EXPECT_EQ(kwfs::ReplaceFile(dir / "folder", "x", {}, &why), std::errc::is_a_directory);
  EXPECT_NE(why.find("a folder"), std::string::npos) << why;
  EXPECT_EQ(kwfs::ReplaceFile(dir / "fifo", "x", {}, &why), std::errc::invalid_argument);
  EXPECT_NE(why.find("a FIFO"), std::string::npos) << why;
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"fifo", "folder"}));
}

TEST(ReplaceFile, TheFileSizeLimitIsAnErrorNotTheEndOfTheProcess) {
  TempFolder dir;
  const std::string name = dir / "f";
  WriteBytes(name, "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit limit {};
    limit.rlim_cur = 4096;
    limit.rlim_max = RLIM_INFINITY;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    std::string why;
    std::error_code ec = kwfs::ReplaceFile(name, std::string(100000, 'x'), {}, &why);
    const bool told = ec == std::errc::file_too_large && why.find("cannot write") == 0;
    ::_exit(told ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(name), "old");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});
}

TEST(RandomBits, ThreadsDrawAtOnceAndNeverTheSame) {
  constexpr int kThreads = 16;
  constexpr int kDraws = 2000;
  std::vector<std::vector<std::uint64_t>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&drawn, t] {
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(kwfs::RandomBits());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::uint64_t> all;
  for (const auto& one : drawn) all.insert(one.begin(), one.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kDraws));
}

}  // namespace
