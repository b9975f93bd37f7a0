// Tests of the file layer's POSIX side: share modes stood in for by advisory locks (which do not
// tell reading from writing), links, FIFOs, sockets and devices refused at once, whole-file
// replacement with permission bits and locks, the backslash and the colon as name bytes, and a
// creation time that cannot be set.
#include "platform/files/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/files/FileTestSupport.h"
#include "tests/platform/files/posix/SpecialFiles.h"
#include "tests/support/TempFolder.h"

namespace {

class PosixFilesTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so each one starts in its own folder and names
  // may repeat between tests.
  TempFolder tmp;
};

TEST_F(PosixFilesTest, DenyReadAndDenyWriteAreBothSharedLocks) {
  const std::string name = tmp / "shared.txt";
  WriteBytes(name, "content");
  TFileHandle first(FileOpen(name, fmOpenRead | fmShareDenyWrite));
  ASSERT_TRUE(first);
  // Both deny modes end in a shared lock, and shared locks do not exclude each other. All three
  // handles stay open to the end of the test, so their locks really overlap.
  TFileHandle second(FileOpen(name, fmOpenRead | fmShareDenyRead));
  EXPECT_TRUE(second);
  // Opening for writing succeeds although the first handle asked to deny writers: the lock does
  // not record what a handle was opened for.
  TFileHandle third(FileOpen(name, fmOpenWrite | fmShareDenyWrite));
  EXPECT_TRUE(third);
}

TEST_F(PosixFilesTest, OpeningWhatIsNoRegularFileIsRefusedAtOnce) {
  kwfstest::MakeFifo(tmp / "fifo");
  kwfstest::BoundSocket socket(tmp / "socket");
  struct Case {
    const char* label;
    std::string name;
    int error;  // errno afterwards
  };
  const std::vector<Case> cases = {
      {"a FIFO", tmp / "fifo", EINVAL},
      {"a device", "/dev/null", EINVAL},
      {"a socket", tmp / "socket", ENXIO},
      {"a folder", tmp.Path(), EISDIR},
  };
  kwfstest::HangGuard guard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Covers the open without a share mode, the one that denies nothing, and one that also writes.
    // The refusal must not depend on any of them, so a folder gives EISDIR even for reading, which
    // a plain open would allow.
    for (std::uint32_t mode : {fmOpenRead, fmOpenRead | fmShareDenyNone, fmOpenReadWrite}) {
      SCOPED_TRACE("mode " + std::to_string(mode));
      // A call that succeeds need not reset errno, so a value from the round before could
      // otherwise pass for this round's.
      errno = 0;
      EXPECT_EQ(FileOpen(c.name, mode), kInvalidHandle);
      EXPECT_EQ(errno, c.error);
    }
  }
  // FileCreate leaves the FIFO a FIFO, and a FIFO that someone reads gets nothing.
  const int reader = ::open((tmp / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // With a reader present the system would let the FIFO be opened for writing, so FileCreate has
  // to refuse it by its kind. That is why EINVAL is expected below and not ENXIO.
  ASSERT_GE(reader, 0);
  errno = 0;
  EXPECT_EQ(FileCreate(tmp / "fifo"), kInvalidHandle);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(FileCreate(tmp / "fifo", fmShareDenyNone), kInvalidHandle);
  EXPECT_TRUE(kwfstest::IsFifo(tmp / "fifo"));
  char byte = 0;
  // 0 means an empty FIFO with no writer left, so the refused calls neither wrote a byte nor kept
  // a handle.
  EXPECT_EQ(::read(reader, &byte, 1), 0);
  ::close(reader);
}

TEST_F(PosixFilesTest, FileReplaceWritesAWholeNewFileInTheOldOnesPlace) {
  // Fixes the umask so that the expected bits do not depend on who runs the test: 0666 without 022
  // is 0644. The local name hides the function, hence the :: when it is restored.
  const mode_t umask = ::umask(022);
  struct Case {
    const char* label;
    TReplaceOld old;
    const char* before;  // null: no file before
    // Applied only when there is a file before, so the 0 in the rows for a new name is never used.
    unsigned permissions;
    unsigned expected;  // permissions afterwards
  };
  const Case cases[] = {
      {"a rewrite keeps the permissions", TReplaceOld::kRewrite, "old", 0640, 0640},
      {"a file made anew has the new-file ones", TReplaceOld::kRecreate, "old", 0600, 0644},
      {"a new name, rewritten", TReplaceOld::kRewrite, nullptr, 0, 0644},
      {"a new name, made anew", TReplaceOld::kRecreate, nullptr, 0, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = tmp / "f.bin";
    ::unlink(name.c_str());
    if (c.before != nullptr) {
      WriteBytes(name, c.before);
      ::chmod(name.c_str(), c.permissions);
    }
    EXPECT_TRUE(FileReplace(name, c.old, [](THandle file) {
      // Reports success only if both writes took everything, 3 and 8 bytes; the second is not
      // tried if the first falls short.
      return FileWrite(file, "new", 3) == 3 && FileWrite(file, " content", 8) == 8;
    }));
    EXPECT_EQ(ReadBytes(name), "new content");
    struct stat status {};
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.expected);
  }
  ::umask(umask);
}

TEST_F(PosixFilesTest, FileReplaceLeavesTheOldFileWhenItIsRefusedOrFails) {
  const std::string name = tmp / "f.bin";
  kwfstest::MakeFifo(tmp / "fifo");
  auto writeNew = [](THandle file) { return FileWrite(file, "new", 3) == 3; };
  auto failWith = [](int error) {
    return [error](THandle file) {
      FileWrite(file, "part", 4);
      // Set after the write, which could itself change errno. With 0 the writer fails without
      // giving a reason, and FileReplace is expected to report EIO.
      errno = error;
      return false;
    };
  };
  struct Case {
    const char* label;
    TReplaceOld old;
    std::uint32_t heldWith;  // a holder's FileOpen mode; kNoHolder: none
    unsigned permissions;
    std::function<bool(THandle)> write;
    bool replaced;
    int error;
  };
  // Only compared with, never passed to FileOpen.
  constexpr std::uint32_t kNoHolder = 0xFFFF;
  // The two ways differ in what stops them. A rewrite respects the old file's own permissions but
  // goes ahead beside a holder that denies nothing. Making the file anew ignores a read-only old
  // file but is refused while anyone holds it.
  const Case cases[] = {
      {"the writer fails", TReplaceOld::kRewrite, kNoHolder, 0600, failWith(ENOSPC), false, ENOSPC},
      {"the writer fails without saying why", TReplaceOld::kRecreate, kNoHolder, 0600, failWith(0),
       false, EIO},
      {"a rewrite while another holds it without sharing", TReplaceOld::kRewrite, fmOpenRead, 0600,
       writeNew, false, EWOULDBLOCK},
      {"a rewrite while another shares it", TReplaceOld::kRewrite, fmOpenRead | fmShareDenyNone,
       0600, writeNew, true, 0},
      {"made anew while another shares it", TReplaceOld::kRecreate, fmOpenRead | fmShareDenyNone,
       0600, writeNew, false, EWOULDBLOCK},
      {"a rewrite of a read-only file", TReplaceOld::kRewrite, kNoHolder, 0400, writeNew, false,
       EACCES},
      {"made anew over a read-only file", TReplaceOld::kRecreate, kNoHolder, 0400, writeNew, true,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ::unlink(name.c_str());
    WriteBytes(name, "old");
    // Lives for one round, so the holder's lock is gone before the next round begins.
    TFileHandle holder;
    if (c.heldWith != kNoHolder) {
      holder = TFileHandle(FileOpen(name, c.heldWith));
      ASSERT_TRUE(holder);
    }
    ::chmod(name.c_str(), c.permissions);
    // Skips only the row that expects a refusal; the read-only file made anew is still tested as
    // root.
    if (c.permissions == 0400 && !c.replaced && ::geteuid() == 0) {
      continue;  // root may write any file: nothing to refuse
    }
    errno = 0;
    EXPECT_EQ(FileReplace(name, c.old, c.write), c.replaced);
    // For the rows that succeed this expects 0, so a successful replacement must leave no error
    // behind in errno.
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(ReadBytes(name), c.replaced ? "new" : "old");
    // The FIFO was made at the start of the test; a temporary file left over would be a third
    // name.
    EXPECT_EQ(kwfstest::NamesIn(tmp.Path()), (std::vector<std::string>{"f.bin", "fifo"}));
  }
  {
    SCOPED_TRACE("a FIFO, a folder and an empty name are refused");
    kwfstest::HangGuard guard;
    for (TReplaceOld old : {TReplaceOld::kRewrite, TReplaceOld::kRecreate}) {
      EXPECT_FALSE(FileReplace(tmp / "fifo", old, writeNew));
      EXPECT_FALSE(FileReplace(tmp.Path(), old, writeNew));
      EXPECT_FALSE(FileReplace("", old, writeNew));
    }
    EXPECT_TRUE(kwfstest::IsFifo(tmp / "fifo"));
  }
}

TEST_F(PosixFilesTest, LinksAreDeletedThemselvesAndFollowedForTheirKind) {
  const std::string target = tmp / "target.txt";
  const std::string link = tmp / "link.txt";
  WriteBytes(target, "t");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  // The existence check follows the link to a regular file, while the deletion takes the link
  // alone, so the target keeps its content.
  EXPECT_TRUE(FileExists(link));
  EXPECT_TRUE(FileDelete(link));
  EXPECT_EQ(ReadBytes(target), "t");

  const std::string dangling = tmp / "dangling";
  ASSERT_EQ(::symlink((tmp / "nothing").c_str(), dangling.c_str()), 0);
  // A link to nothing and a device are neither files nor folders to this layer, so both questions
  // are answered with no.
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
  // Only '/' separates folders here. "C:\data\x.txt" contains none, so its path part is empty;
  // "/tmp/C:\x" is cut after the second '/', which leaves "/tmp/".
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
  // A time far in the past, so that the check below would notice if it were applied.
  const TFileTime creation{42, 1};
  const TFileTime write{1500000000, 5};
  EXPECT_TRUE(SetFileTime(file.Get(), &creation, nullptr, &write));
  // Starts at -1, so an output that was never filled in would fail the check against 42.
  TFileTime gotCreation{-1, -1};
  TFileTime gotWrite;
  ASSERT_TRUE(GetFileTime(file.Get(), &gotCreation, nullptr, &gotWrite));
  EXPECT_GT(gotCreation.Seconds, 42);  // the system's own time stays
  EXPECT_EQ(gotWrite.Seconds, write.Seconds);
  // Even with nothing else to set, a creation time alone is reported as success.
  EXPECT_TRUE(SetFileTime(file.Get(), &creation, nullptr, nullptr));
}

}  // namespace
