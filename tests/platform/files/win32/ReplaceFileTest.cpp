// The crash-safe replacement on Windows: the temporary file beside the target whatever the
// separators, and targets the system will not let go (held open by another opener, read-only)
// refused with nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/files/ReplaceFile.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string WithBackslashes(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

TEST(WindowsReplaceFile, TheTemporaryFileIsMadeBesideTheTarget) {
  TempFolder dir;
  fs::create_directory(dir / "sub");
  const std::string target = WithBackslashes(dir / "sub/f.txt");
  WriteBytes(target, "old");
  EXPECT_EQ(kwfs::FolderOf(target), WithBackslashes(dir / "sub"));
  EXPECT_EQ(kwfs::FolderOf("C:\\f.txt"), "C:");
  EXPECT_EQ(kwfs::FolderOf("\\f.txt"), "/");
  EXPECT_EQ(kwfs::FolderOf("a/b\\c"), "a/b");
  kwfstest::FaultyFileSystem calls;
  std::vector<std::string> created;
  calls.onCall = [&](int, const std::string& kind, const std::string& path) {
    if (kind == "Open(new)") created.push_back(path);
  };
  std::string why;
  {
    kwbase::ScopedOverride<kwfs::FileSystem> use(calls);
    EXPECT_FALSE(kwfs::ReplaceFile(target, "new", {}, &why)) << why;
  }
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(kwfs::FolderOf(created[0]), WithBackslashes(dir / "sub"));
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_EQ(Names(dir / "sub"), std::vector<std::string>{"f.txt"});
}

TEST(WindowsReplaceFile, ATargetAnotherOpenerHoldsIsNotReplaced) {
  // Renaming over a file needs it free of every handle that does not share its deletion.
  TempFolder dir;
  const std::string target = dir / "held.txt";
  WriteBytes(target, "old");
  for (std::uint32_t mode : {fmOpenRead | fmShareDenyNone, fmOpenRead}) {
    SCOPED_TRACE(mode);
    TFileHandle holder(FileOpen(target, mode));
    ASSERT_TRUE(holder);
    std::string why;
    EXPECT_TRUE(kwfs::ReplaceFile(target, "new", {}, &why));
    EXPECT_NE(why.find("cannot rename"), std::string::npos) << why;
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"held.txt"});
  }
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_FALSE(kwfs::ReplaceFile(target, "new"));
  EXPECT_EQ(ReadBytes(target), "new");
}

TEST(WindowsReplaceFile, AReadOnlyTargetIsNotReplacedAndNoTemporaryStays) {
  // The temporary file is made read-only like the target before the rename, which the system
  // refuses; it must still go.
  TempFolder dir;
  const std::string target = dir / "ro.txt";
  WriteBytes(target, "old");
  fs::permissions(target, fs::perms::owner_write, fs::perm_options::remove);
  std::string why;
  EXPECT_EQ(kwfs::ReplaceFile(target, "new", {}, &why), std::errc::permission_denied);
  EXPECT_NE(why.find("cannot rename"), std::string::npos) << why;
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"ro.txt"});
  // Writable again, it is replaced and keeps being writable.
  fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(kwfs::ReplaceFile(target, "new", {}, &why)) << why;
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_NE(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace
