// Tests of the platform's file layer that the library's file routines stand on, on every system:
// share modes, creation, reads and writes, deletion, folder chains, folder parts of names and
// file times. What only one system does is tested in posix/ and win32/.
#include "platform/files/Files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "tests/support/FileTimeUnit.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;

// Exercises the handle-based file routines and their name-based companions on real files, mostly
// through tables of cases that share one loop. Failure shows as kInvalidHandle, -1 or false, and
// an empty name given to ForceDirectories throws instead. TFileHandle owns the handles in most
// tests, and the point where it closes matters, because an open file holds back other openers,
// creation and deletion. Tests that change something usually read it back afterwards, so that a
// refused call is also seen to have left the old state alone.
class PlatformFilesTest : public ::testing::Test {
 protected:
  // Google Test builds a new fixture for each test, so each one has its own TempFolder object.
  TempFolder tmp;
};

TEST_F(PlatformFilesTest, OpenersHoldEachOtherBackAsTheirShareModesSay) {
  struct Case {
    const char* label;
    std::uint32_t first;
    std::uint32_t second;
    bool secondOpens;
  };
  // A mode without a share flag means no sharing. Both sides must agree: a strict first opener
  // keeps out a generous second one, and a strict second opener is refused when the file is
  // already open. Hence both orders are listed, and only full sharing on both sides lets the
  // second in.
  const Case cases[] = {
      {"no sharing, then no sharing", fmOpenRead, fmOpenRead, false},
      {"no sharing, then full sharing", fmOpenRead, fmOpenRead | fmShareDenyNone, false},
      {"exclusive, then full sharing", fmOpenReadWrite | fmShareExclusive,
       fmOpenRead | fmShareDenyNone, false},
      {"full sharing, then no sharing", fmOpenRead | fmShareDenyNone, fmOpenRead, false},
      {"full sharing, then exclusive", fmOpenRead | fmShareDenyNone, fmOpenWrite | fmShareExclusive,
       false},
      {"full sharing twice", fmOpenRead | fmShareDenyNone, fmOpenReadWrite | fmShareDenyNone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = tmp / "shared.txt";
    // Written anew for each row, so the check of the content further down does not rest on the row
    // before.
    WriteBytes(name, "content");
    TFileHandle first(FileOpen(name, c.first));
    ASSERT_TRUE(first);
    TFileHandle second(FileOpen(name, c.second));
    EXPECT_EQ(static_cast<bool>(second), c.secondOpens);
    // Creating the file wants it without sharing: refused while anyone holds it, and the
    // content is left alone.
    TFileHandle created(FileCreate(name));
    // The first handle is still open here in each row, so creation is refused even where the
    // second open failed.
    EXPECT_FALSE(created);
    second.Close();
    first.Close();
    EXPECT_EQ(ReadBytes(name), "content");
    // The same mode now succeeds, which shows that an earlier refusal came from the first opener
    // and not from the mode itself.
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
  // The last three rows name a plain file that exists, so only the mode value can be the reason
  // for their refusal.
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
  // FileCreate does not make missing folders; that is the work of ForceDirectories.
  EXPECT_EQ(FileCreate(tmp / "no/such/folder/f.txt"), kInvalidHandle);
  // The file exists and could be created over, so the refusal comes from the second argument.
  EXPECT_EQ(FileCreate(name, 0x60), kInvalidHandle);
}

TEST_F(PlatformFilesTest, CreateWriteAndReadBack) {
  const std::string name = tmp / "rw.bin";
  // Longer than the four bytes written later, so any old content left behind would show in the
  // size and in the bytes read back.
  WriteBytes(name, "an older and longer content");
  TFileHandle file(FileCreate(name));
  ASSERT_TRUE(file);
  EXPECT_EQ(FileGetSize(file.Get()), 0);  // emptied
  // The s suffix keeps the zero byte, which makes four bytes: "a", 0, "b" and 0xFF. A routine that
  // stopped at the zero would be caught.
  const std::string bytes = "a\0b\xFF"s;
  EXPECT_EQ(FileWrite(file.Get(), bytes.data(), 4), 4);
  EXPECT_EQ(FileWrite(file.Get(), bytes.data(), 0), 0);
  // A negative count is an error, while a count of 0 just above is a success that writes nothing.
  // The size check that follows shows that neither added a byte.
  EXPECT_EQ(FileWrite(file.Get(), bytes.data(), -1), -1);
  EXPECT_EQ(FileGetSize(file.Get()), 4);
  EXPECT_TRUE(file.Close());
  // The first Close gave the handle up, so a second one reports failure.
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(ReadBytes(name), bytes);

  TFileHandle in(FileOpen(name, fmOpenRead));
  ASSERT_TRUE(in);
  char got[8] = {};
  EXPECT_EQ(FileRead(in.Get(), got, 0), 0);
  EXPECT_EQ(FileRead(in.Get(), got, -3), -1);
  // Eight bytes are asked for and four are there: a short read gives the count it got, not an
  // error.
  EXPECT_EQ(FileRead(in.Get(), got, sizeof got), 4);
  EXPECT_EQ(std::string(got, 4), bytes);
  EXPECT_EQ(FileRead(in.Get(), got, sizeof got), 0);  // the end
  // Read access only: writing is refused.
  EXPECT_EQ(FileWrite(in.Get(), "z", 1), -1);
}

TEST(PlatformFilesHandleTest, InvalidHandlesAreRefusedEverywhere) {
  // THandle{1} << 40 has only zeros in its low 32 bits. Cut down to a 32-bit int it would become
  // 0, which is standard input on POSIX, so the routines must refuse the full value before
  // narrowing it.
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
    // Even a holder that shares fully keeps the file from being deleted. The block ends before the
    // next FileDelete, because that one succeeds only once this handle is closed.
    TFileHandle held(FileOpen(name, fmOpenRead | fmShareDenyNone));
    ASSERT_TRUE(held);
    EXPECT_FALSE(FileDelete(name));
    EXPECT_TRUE(FileExists(name));
  }
  EXPECT_TRUE(FileDelete(name));
  EXPECT_FALSE(FileExists(name));
}

TEST_F(PlatformFilesTest, FileExistsAndDirectoryExistsTellFilesFromFolders) {
  const std::string file = tmp / "f.txt";
  WriteBytes(file, "");
  struct Case {
    std::string name;
    bool file;
    bool folder;
  };
  // Missing names, the empty name and a path that goes through a plain file are all answered with
  // false from both functions, not with an exception.
  const std::vector<Case> cases = {
      {file, true, false},
      {tmp.Path(), false, true},
      {tmp / "missing", false, false},
      {tmp / "missing/f.txt", false, false},
      {file + "/f.txt", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(c.name), c.file);
    EXPECT_EQ(DirectoryExists(c.name), c.folder);
  }
}

TEST(ExtractFilePathTest, GivesTheNameUpToItsLastSlash) {
  // The rows every system shares; what a backslash or a colon is, posix/ and win32/ say.
  struct Case {
    std::string name;
    std::string expected;
  };
  // The name is cut as plain bytes, without looking at the disk. The last slash stays in the
  // result, double slashes are not merged ("a//b" gives "a//"), and neither bytes above 127 nor a
  // zero byte end the search.
  const std::vector<Case> cases = {
      {"", ""},
      {"a.txt", ""},
      {"/tmp/a.txt", "/tmp/"},
      {"/tmp/", "/tmp/"},
      {"/", "/"},
      {"a/b/c", "a/b/"},
      {"a//b", "a//"},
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
  // The rows run in order in one folder, so the second finds the chain made by the first and must
  // still succeed. mustExist gives the plain form of names with repeated or trailing slashes.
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
  // The name exists but is no folder, so "already there" does not count as success here.
  EXPECT_FALSE(ForceDirectories(tmp / "file"));
}

TEST_F(PlatformFilesTest, ForceDirectoriesWorksOnRelativeNames) {
  // The current folder belongs to the whole process. It is put back before anything is checked,
  // and the result waits in made until then, so later tests do not start inside tmp.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(tmp.Path());
  const bool made = ForceDirectories("r/s");
  std::filesystem::current_path(previous);
  EXPECT_TRUE(made);
  EXPECT_TRUE(DirectoryExists(tmp / "r/s"));
}

TEST_F(PlatformFilesTest, FileTimesAreSetAndReadToTheSystemsStep) {
  // A nanosecond on POSIX, 100 on Windows; the creation time is the subject of posix/ and win32/.
  const std::string name = tmp / "t.bin";
  WriteBytes(name, "times");
  TFileHandle file(FileOpen(name, fmOpenReadWrite));
  ASSERT_TRUE(file);

  // The two times differ in both parts, so swapping them would show. 999999999 is the largest
  // nanosecond value allowed, and 5 is less than one Windows step of 100, so the expected values
  // go through InFileTimeUnits.
  const TFileTime access{1000000001, 999999999};
  const TFileTime write{1500000000, 5};
  EXPECT_TRUE(SetFileTime(file.Get(), nullptr, &access, &write));
  TFileTime gotAccess;
  TFileTime gotWrite;
  ASSERT_TRUE(GetFileTime(file.Get(), nullptr, &gotAccess, &gotWrite));
  EXPECT_EQ(gotAccess.Seconds, access.Seconds);
  EXPECT_EQ(gotAccess.Nanoseconds, kwtest::InFileTimeUnits(access.Nanoseconds));
  EXPECT_EQ(gotWrite.Seconds, write.Seconds);
  EXPECT_EQ(gotWrite.Nanoseconds, kwtest::InFileTimeUnits(write.Nanoseconds));

  // A null time is left as it is.
  const TFileTime later{1600000000, 0};
  EXPECT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &later));
  ASSERT_TRUE(GetFileTime(file.Get(), nullptr, &gotAccess, &gotWrite));
  EXPECT_EQ(gotAccess.Seconds, access.Seconds);
  EXPECT_EQ(gotWrite.Seconds, later.Seconds);
  // With nothing to set, the call still succeeds.
  EXPECT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, nullptr));

  // Nanoseconds outside 0..999999999 are refused, and nothing changes.
  const TFileTime bad{1700000000, 1000000000};
  EXPECT_FALSE(SetFileTime(file.Get(), nullptr, nullptr, &bad));
  ASSERT_TRUE(GetFileTime(file.Get(), nullptr, nullptr, &gotWrite));
  EXPECT_EQ(gotWrite.Seconds, later.Seconds);

  TFileStatus status;
  // Asked by name while the handle is still open, so the new time must be visible without closing
  // the file.
  ASSERT_TRUE(FileGetStatus(name, status));
  EXPECT_EQ(status.Size, 5);
  EXPECT_EQ(status.LastWrite.Seconds, later.Seconds);
  EXPECT_TRUE(status.IsPlainFile);
  EXPECT_FALSE(status.IsFolder);
}

TEST_F(PlatformFilesTest, TimesOutsideTheRangeOfNanosecondsAreRefused) {
  // 1601, where Windows' times begin, and far in the future: neither fits 64-bit nanoseconds.
  WriteBytes(tmp / "f", "x");
  TFileHandle file(FileOpen(tmp / "f", fmOpenReadWrite));
  ASSERT_TRUE(file);
  TFileTime before;
  ASSERT_TRUE(GetFileTime(file.Get(), &before, nullptr, nullptr));
  // A signed 64-bit count of nanoseconds reaches about 9.22e18 either way, or some 9.22e9 seconds.
  // The first value needs about -1.16e19 and the second about 9.2e26, so a multiplication without
  // a range check would overflow.
  for (const TFileTime& bad : {TFileTime{-11644473601, 0}, TFileTime{INT64_MAX / 10, 0}}) {
    SCOPED_TRACE(bad.Seconds);
    EXPECT_FALSE(SetFileTime(file.Get(), &bad, nullptr, nullptr));
    EXPECT_FALSE(SetFileTime(file.Get(), nullptr, &bad, &bad));
  }
  TFileTime after;
  ASSERT_TRUE(GetFileTime(file.Get(), &after, nullptr, nullptr));
  EXPECT_EQ(after.Seconds, before.Seconds);
}

}  // namespace
