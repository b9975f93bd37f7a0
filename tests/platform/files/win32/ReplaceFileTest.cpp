// The crash-safe replacement on Windows: the temporary file beside the target whatever the
// separators, a target held open by another opener refused with nothing left behind, and a
// read-only target replaced as on POSIX.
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
#include "tests/platform/files/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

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
  EXPECT_EQ(kwfstest::NamesIn(dir / "sub"), std::vector<std::string>{"f.txt"});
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
    EXPECT_EQ(kwfstest::NamesIn(dir.Path()), std::vector<std::string>{"held.txt"});
  }
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_FALSE(kwfs::ReplaceFile(target, "new"));
  EXPECT_EQ(ReadBytes(target), "new");
}

bool IsReadOnly(const std::string& name) {
  return (fs::status(name).permissions() & fs::perms::owner_write) == fs::perms::none;
}

TEST(WindowsReplaceFile, AReadOnlyTargetIsReplacedAsOnPosix) {
  // The system will not rename over a read-only file; the flag guards contents, not names, so
  // the replacement takes it off and the new file gets it back with the old one's permissions.
  TempFolder dir;
  const std::string target = dir / "ro.txt";
  WriteBytes(target, "old");
  fs::permissions(target, fs::perms::owner_write, fs::perm_options::remove);
  std::string why;
  EXPECT_FALSE(kwfs::ReplaceFile(target, "new", {}, &why)) << why;
  EXPECT_EQ(ReadBytes(target), "new");
  EXPECT_TRUE(IsReadOnly(target));
  EXPECT_EQ(kwfstest::NamesIn(dir.Path()), std::vector<std::string>{"ro.txt"});
  // Made anew, it is writable.
  kwfs::ReplaceOptions anew;
  anew.keepPermissions = false;
  EXPECT_FALSE(kwfs::ReplaceFile(target, "newer", anew, &why)) << why;
  EXPECT_EQ(ReadBytes(target), "newer");
  EXPECT_FALSE(IsReadOnly(target));
}

TEST(WindowsReplaceFile, AFailedRenameOverAReadOnlyTargetLeavesItReadOnlyAndNoTemporary) {
  TempFolder dir;
  const std::string target = dir / "ro.txt";
  WriteBytes(target, "old");
  fs::permissions(target, fs::perms::owner_write, fs::perm_options::remove);
  TFileHandle holder(FileOpen(target, fmOpenRead | fmShareDenyNone));
  ASSERT_TRUE(holder);
  std::string why;
  EXPECT_TRUE(kwfs::ReplaceFile(target, "new", {}, &why));
  EXPECT_NE(why.find("cannot rename"), std::string::npos) << why;
  holder.Close();
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_TRUE(IsReadOnly(target));
  // The temporary file was read-only like the target, and went all the same.
  EXPECT_EQ(kwfstest::NamesIn(dir.Path()), std::vector<std::string>{"ro.txt"});
}

}  // namespace
