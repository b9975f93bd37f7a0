// Tests of the platform's file layer that the library's file routines stand on: share modes
// emulated with locks, creation, reads and writes, deletion, folder chains, folder parts of names
// and file times.
#include "platform/files/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "tests/platform/files/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;

class PlatformFilesTest : public ::testing::Test {
 protected:
  TempFolder tmp;
};

TEST_F(PlatformFilesTest, OpenersHoldEachOtherBackAsTheirShareModesSay) {
  struct Case {
    const char* label;
    std::uint32_t first;
    std::uint32_t second;
    bool secondOpens;
  };
  const Case cases[] = {
      {"no sharing, then no sharing", fmOpenRead, fmOpenRead, false},
      {"no sharing, then full sharing", fmOpenRead, fmOpenRead | fmShareDenyNone, false},
      {"exclusive, then full sharing", fmOpenReadWrite | fmShareExclusive,
       fmOpenRead | fmShareDenyNone, false},
      {"full sharing, then no sharing", fmOpenRead | fmShareDenyNone, fmOpenRead, false},
      {"full sharing, then exclusive", fmOpenRead | fmShareDenyNone, fmOpenWrite | fmShareExclusive,
       false},
      {"full sharing twice", fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
      {"deny write, then deny read", fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyRead,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = tmp / "shared.txt";
    WriteBytes(name, "content");
    TFileHandle first(FileOpen(name, c.first));
    ASSERT_TRUE(first);
    TFileHandle second(FileOpen(name, c.second));
    EXPECT_EQ(static_cast<bool>(second), c.secondOpens);
    // Creating the file wants it without sharing: refused while anyone holds it, and the
    // content is left alone.
    TFileHandle created(FileCreate(name));
    EXPECT_FALSE(created);
    EXPECT_EQ(ReadBytes(name), "content");
    second.Close();
    first.Close();
    TFileHandle afterwards(FileOpen(name, c.second));
    EXPECT_TRUE(afterwards);
  }
}

TEST_F(PlatformFilesTest, FileOpenRefusesWhatItCannotOpen) {
  const std::string name = tmp / "f.txt";
  WriteBytes(name, "x");
  struct Case {
    const char* label;
    std::string name;
    std::uint32_t mode;
  };
  const std::vector<Case> cases = {
      {"missing file", tmp / "missing.txt", fmOpenRead},
      {"folder", tmp.Path(), fmOpenRead},
      {"folder, full sharing", tmp.Path(), fmOpenRead | fmShareDenyNone},
      {"empty name", "", fmOpenRead},
      {"access 3", name, 3},
      {"share 0x50", name, fmOpenRead | 0x50},
      {"share 0x80", name, fmOpenRead | 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(FileOpen(c.name, c.mode), kInvalidHandle);
  }
  EXPECT_EQ(FileCreate(tmp.Path()), kInvalidHandle);
  EXPECT_EQ(FileCreate(""), kInvalidHandle);
  EXPECT_EQ(FileCreate(tmp / "no/such/folder/f.txt"), kInvalidHandle);
  EXPECT_EQ(FileCreate(name, 0x60), kInvalidHandle);
}

TEST_F(PlatformFilesTest, OpeningWhatIsNoRegularFileIsRefusedAtOnce) {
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
    for (std::uint32_t mode : {fmOpenRead, fmOpenRead | fmShareDenyNone, fmOpenReadWrite}) {
      SCOPED_TRACE("mode " + std::to_string(mode));
      errno = 0;
      EXPECT_EQ(FileOpen(c.name, mode), kInvalidHandle);
      EXPECT_EQ(errno, c.error);
    }
  }
  // FileCreate leaves the FIFO a FIFO, and a FIFO that someone reads gets nothing.
  const int reader = ::open((tmp / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  errno = 0;
  EXPECT_EQ(FileCreate(tmp / "fifo"), kInvalidHandle);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(FileCreate(tmp / "fifo", fmShareDenyNone), kInvalidHandle);
  EXPECT_TRUE(kwfstest::IsFifo(tmp / "fifo"));
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 0);
  ::close(reader);
}

TEST_F(PlatformFilesTest, FileReplaceWritesAWholeNewFileInTheOldOnesPlace) {
  const mode_t umask = ::umask(022);
  struct Case {
    const char* label;
    TReplaceOld old;
    const char* before;  // null: no file before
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
      return FileWrite(file, "new", 3) == 3 && FileWrite(file, " content", 8) == 8;
    }));
    EXPECT_EQ(ReadBytes(name), "new content");
    struct stat status {};
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.expected);
  }
  ::umask(umask);
}

TEST_F(PlatformFilesTest, FileReplaceLeavesTheOldFileWhenItIsRefusedOrFails) {
  const std::string name = tmp / "f.bin";
  kwfstest::MakeFifo(tmp / "fifo");
  auto writeNew = [](THandle file) { return FileWrite(file, "new", 3) == 3; };
  auto failWith = [](int error) {
    return [error](THandle file) {
      FileWrite(file, "part", 4);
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
  constexpr std::uint32_t kNoHolder = 0xFFFF;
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
    TFileHandle holder;
    if (c.heldWith != kNoHolder) {
      holder = TFileHandle(FileOpen(name, c.heldWith));
      ASSERT_TRUE(holder);
    }
    ::chmod(name.c_str(), c.permissions);
    if (c.permissions == 0400 && !c.replaced && ::geteuid() == 0) {
      continue;  // root may write any file: nothing to refuse
    }
    errno = 0;
    EXPECT_EQ(FileReplace(name, c.old, c.write), c.replaced);
    EXPECT_EQ(errno, c.error);
    EXPECT_EQ(ReadBytes(name), c.replaced ? "new" : "old");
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

TEST_F(PlatformFilesTest, CreateWriteAndReadBack) {
  const std::string name = tmp / "rw.bin";
  WriteBytes(name, "an older and longer content");
  TFileHandle file(FileCreate(name));
  ASSERT_TRUE(file);
  EXPECT_EQ(FileGetSize(file.Get()), 0);  // emptied
  const std::string bytes = "a\0b\xFF"s;
  EXPECT_EQ(FileWrite(file.Get(), bytes.data(), 4), 4);
  EXPECT_EQ(FileWrite(file.Get(), bytes.data(), 0), 0);
  EXPECT_EQ(FileWrite(file.Get(), bytes.data(), -1), -1);
  EXPECT_EQ(FileGetSize(file.Get()), 4);
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(ReadBytes(name), bytes);

  TFileHandle in(FileOpen(name, fmOpenRead));
  ASSERT_TRUE(in);
  char got[8] = {};
  EXPECT_EQ(FileRead(in.Get(), got, 0), 0);
  EXPECT_EQ(FileRead(in.Get(), got, -3), -1);
  EXPECT_EQ(FileRead(in.Get(), got, sizeof got), 4);
  EXPECT_EQ(std::string(got, 4), bytes);
  EXPECT_EQ(FileRead(in.Get(), got, sizeof got), 0);  // the end
  // Read access only: writing is refused.
  EXPECT_EQ(FileWrite(in.Get(), "z", 1), -1);
}

TEST(PlatformFilesHandleTest, InvalidHandlesAreRefusedEverywhere) {
  for (THandle bad : {kInvalidHandle, THandle{-5}, THandle{1} << 40}) {
    SCOPED_TRACE("handle " + std::to_string(bad));
    char byte = 0;
    TFileTime t;
    EXPECT_EQ(FileRead(bad, &byte, 1), -1);
    EXPECT_EQ(FileWrite(bad, &byte, 1), -1);
    EXPECT_FALSE(FileClose(bad));
    EXPECT_EQ(FileGetSize(bad), -1);
    EXPECT_FALSE(FileSetSize(bad, 0));
    EXPECT_FALSE(GetFileTime(bad, &t, &t, &t));
    EXPECT_FALSE(SetFileTime(bad, &t, &t, &t));
    EXPECT_EQ(FileCopyRange(bad, bad, 10), -1);
  }
}

TEST_F(PlatformFilesTest, FileDeleteRefusesFoldersAndHeldFiles) {
  const std::string name = tmp / "d.txt";
  WriteBytes(name, "x");
  EXPECT_FALSE(FileDelete(tmp / "missing.txt"));
  EXPECT_FALSE(FileDelete(""));
  EXPECT_FALSE(FileDelete(tmp.Path()));
  EXPECT_TRUE(DirectoryExists(tmp.Path()));
  {
    TFileHandle held(FileOpen(name, fmOpenRead | fmShareDenyNone));
    ASSERT_TRUE(held);
    EXPECT_FALSE(FileDelete(name));
    EXPECT_TRUE(FileExists(name));
  }
  EXPECT_TRUE(FileDelete(name));
  EXPECT_FALSE(FileExists(name));

  // A link goes, its target stays.
  const std::string target = tmp / "target.txt";
  const std::string link = tmp / "link.txt";
  WriteBytes(target, "t");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  EXPECT_TRUE(FileExists(link));
  EXPECT_TRUE(FileDelete(link));
  EXPECT_EQ(ReadBytes(target), "t");
}

TEST_F(PlatformFilesTest, FileExistsAndDirectoryExistsTellFilesFromFolders) {
  const std::string file = tmp / "f.txt";
  WriteBytes(file, "");
  const std::string dangling = tmp / "dangling";
  ASSERT_EQ(::symlink((tmp / "nothing").c_str(), dangling.c_str()), 0);
  struct Case {
    std::string name;
    bool file;
    bool folder;
  };
  const std::vector<Case> cases = {
      {file, true, false},      {tmp.Path(), false, true}, {tmp / "missing", false, false},
      {dangling, false, false}, {"", false, false},        {"/dev/null", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(c.name), c.file);
    EXPECT_EQ(DirectoryExists(c.name), c.folder);
  }
}

TEST(ExtractFilePathTest, GivesTheNameUpToItsLastSlash) {
  struct Case {
    std::string name;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"a.txt", ""},
      {"/tmp/a.txt", "/tmp/"},
      {"/tmp/", "/tmp/"},
      {"/", "/"},
      {"a/b/c", "a/b/"},
      {"a//b", "a//"},
      {"dir\\x.txt", ""},  // a backslash is a name byte here
      {"C:x.txt", ""},     // so is a colon
      {"\xB0/\xA1.txt", "\xB0/"},
      {"a\0b/c"s, "a\0b/"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractFilePath(c.name), c.expected);
  }
}

TEST_F(PlatformFilesTest, ForceDirectoriesMakesTheWholeChain) {
  EXPECT_THROW(ForceDirectories(""), EInOutError);

  struct Case {
    std::string dir;
    std::string mustExist;
  };
  const std::vector<Case> cases = {
      {tmp / "a/b/c", tmp / "a/b/c"},
      {tmp / "a/b/c", tmp / "a/b/c"},  // already there
      {tmp / "x/y/", tmp / "x/y"},
      {tmp / "p//q///", tmp / "p/q"},
      {tmp.Path(), tmp.Path()},
      {"/", "/"},
      {"///", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    EXPECT_TRUE(ForceDirectories(c.dir));
    EXPECT_TRUE(DirectoryExists(c.mustExist));
  }

  // A plain file in the way.
  WriteBytes(tmp / "file", "x");
  EXPECT_FALSE(ForceDirectories(tmp / "file/sub"));
  EXPECT_FALSE(ForceDirectories(tmp / "file"));
}

TEST_F(PlatformFilesTest, ForceDirectoriesWorksOnRelativeNames) {
  std::vector<char> previous(4096);
  ASSERT_NE(::getcwd(previous.data(), previous.size()), nullptr);
  ASSERT_EQ(::chdir(tmp.Path().c_str()), 0);
  const bool made = ForceDirectories("r/s");
  ASSERT_EQ(::chdir(previous.data()), 0);
  EXPECT_TRUE(made);
  EXPECT_TRUE(DirectoryExists(tmp / "r/s"));
}

TEST_F(PlatformFilesTest, FileTimesAreSetAndReadToTheNanosecond) {
  const std::string name = tmp / "t.bin";
  WriteBytes(name, "times");
  TFileHandle file(FileOpen(name, fmOpenReadWrite));
  ASSERT_TRUE(file);

  const TFileTime creation{42, 1};
  const TFileTime access{1000000001, 999999999};
  const TFileTime write{1500000000, 5};
  EXPECT_TRUE(SetFileTime(file.Get(), &creation, &access, &write));
  TFileTime gotCreation{-1, -1};
  TFileTime gotAccess;
  TFileTime gotWrite;
  ASSERT_TRUE(GetFileTime(file.Get(), &gotCreation, &gotAccess, &gotWrite));
  EXPECT_EQ(gotAccess.Seconds, access.Seconds);
  EXPECT_EQ(gotAccess.Nanoseconds, access.Nanoseconds);
  EXPECT_EQ(gotWrite.Seconds, write.Seconds);
  EXPECT_EQ(gotWrite.Nanoseconds, write.Nanoseconds);
  EXPECT_GT(gotCreation.Seconds, 42);  // not settable here: the system's own time stays

  // A null time is left as it is.
  const TFileTime later{1600000000, 0};
  EXPECT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &later));
  ASSERT_TRUE(GetFileTime(file.Get(), nullptr, &gotAccess, &gotWrite));
  EXPECT_EQ(gotAccess.Seconds, access.Seconds);
  EXPECT_EQ(gotWrite.Seconds, later.Seconds);
  EXPECT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, nullptr));

  // Nanoseconds outside 0..999999999 are refused, and nothing changes.
  const TFileTime bad{1700000000, 1000000000};
  EXPECT_FALSE(SetFileTime(file.Get(), nullptr, nullptr, &bad));
  ASSERT_TRUE(GetFileTime(file.Get(), nullptr, nullptr, &gotWrite));
  EXPECT_EQ(gotWrite.Seconds, later.Seconds);

  TFileStatus status;
  ASSERT_TRUE(FileGetStatus(name, status));
  EXPECT_EQ(status.Size, 5);
  EXPECT_EQ(status.LastWrite.Seconds, later.Seconds);
  EXPECT_TRUE(status.IsPlainFile);
  EXPECT_FALSE(status.IsFolder);
}

}  // namespace
