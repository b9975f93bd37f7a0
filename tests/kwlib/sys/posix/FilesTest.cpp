// Tests of the library's whole-file routines on POSIX: a copy refused while another process
// holds its source through the file layer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "kwlib/sys/Files.h"
#include "platform/files/Files.h"
#include "tests/support/TempFolder.h"

namespace {

class PosixKwlibFilesTest : public ::testing::Test {
 protected:
  TempFolder tmp;
};

TEST_F(PosixKwlibFilesTest, KwFileCopyIsRefusedWhileAnotherProgramHoldsTheSource) {
  const std::string source = tmp / "src.txt";
  const std::string destination = tmp / "dst.txt";
  WriteBytes(source, "new content");
  WriteBytes(destination, "old");

  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other program: holds the source without sharing until told to stop.
    ::close(ready[0]);
    ::close(release[1]);
    THandle held = FileOpen(source, fmOpenRead);
    char status = held != kInvalidHandle ? 'y' : 'n';
    (void)!::write(ready[1], &status, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);
    _exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char status = 0;
  ASSERT_EQ(::read(ready[0], &status, 1), 1);
  ASSERT_EQ(status, 'y');

  EXPECT_FALSE(KwFileCopy(destination, source, fcmAlways));
  EXPECT_EQ(ReadBytes(destination), "old");

  ::close(release[1]);
  int exitStatus = 0;
  ASSERT_EQ(::waitpid(child, &exitStatus, 0), child);
  ::close(ready[0]);
  EXPECT_TRUE(KwFileCopy(destination, source, fcmAlways));
  EXPECT_EQ(ReadBytes(destination), "new content");
}

}  // namespace
