// Tests of the file layer's POSIX side: share modes stood in for by advisory locks (which do not
// tell reading from writing), links, devices, the backslash and the colon as name bytes, and a
// creation time that cannot be set.
#include "platform/files/Files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

class PosixFilesTest : public ::testing::Test {
 protected:
  TempFolder tmp;
};

TEST_F(PosixFilesTest, DenyReadAndDenyWriteAreBothSharedLocks) {
  const std::string name = tmp / "shared.txt";
  WriteBytes(name, "content");
  TFileHandle first(FileOpen(name, fmOpenRead | fmShareDenyWrite));
  ASSERT_TRUE(first);
  TFileHandle second(FileOpen(name, fmOpenRead | fmShareDenyRead));
  EXPECT_TRUE(second);
  TFileHandle third(FileOpen(name, fmOpenWrite | fmShareDenyWrite));
  EXPECT_TRUE(third);
}

TEST_F(PosixFilesTest, LinksAreDeletedThemselvesAndFollowedForTheirKind) {
  const std::string target = tmp / "target.txt";
  const std::string link = tmp / "link.txt";
  WriteBytes(target, "t");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_TRUE(FileExists(link));
  EXPECT_TRUE(FileDelete(link));
  EXPECT_EQ(ReadBytes(target), "t");

  const std::string dangling = tmp / "dangling";
  ASSERT_EQ(::symlink((tmp / "nothing").c_str(), dangling.c_str()), 0);
  for (const std::string& name : {dangling, std::string("/dev/null")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FileExists(name));
    EXPECT_FALSE(DirectoryExists(name));
  }
}

TEST(PosixExtractFilePathTest, BackslashesAndColonsAreNameBytes) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"dir\\x.txt", ""},
      {"C:x.txt", ""},
      {"C:\\data\\x.txt", ""},
      {"/tmp/C:\\x", "/tmp/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFilePath(c.name), c.expected);
  }
}

TEST_F(PosixFilesTest, ACreationTimeIsAcceptedAndNotApplied) {
  const std::string name = tmp / "t.bin";
  WriteBytes(name, "times");
  TFileHandle file(FileOpen(name, fmOpenReadWrite));
  ASSERT_TRUE(file);
  const TFileTime creation{42, 1};
  const TFileTime write{1500000000, 5};
  EXPECT_TRUE(SetFileTime(file.Get(), &creation, nullptr, &write));
  TFileTime gotCreation{-1, -1};
  TFileTime gotWrite;
  ASSERT_TRUE(GetFileTime(file.Get(), &gotCreation, nullptr, &gotWrite));
  EXPECT_GT(gotCreation.Seconds, 42);  // the system's own time stays
  EXPECT_EQ(gotWrite.Seconds, write.Seconds);
  EXPECT_TRUE(SetFileTime(file.Get(), &creation, nullptr, nullptr));
}

}  // namespace
