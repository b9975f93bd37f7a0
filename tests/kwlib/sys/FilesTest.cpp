// Tests of the library's whole-file routines: sizes, whole reads and writes, lines, out-of-date
// checks, copies with their modes, sharing and times, and KwGetPath.
#include "kwlib/sys/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/text/StringList.h"
#include "tests/platform/files/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;

bool NameExists(const std::string& name) {
  struct stat status {};
  return ::lstat(name.c_str(), &status) == 0;
}

// Makes a sparse file of the given size without writing its bytes.
void MakeSparse(const std::string& name, off_t size) {
  WriteBytes(name, "");
  ASSERT_EQ(::truncate(name.c_str(), size), 0);
}

struct timespec ModificationTime(const std::string& name) {
  struct stat status {};
  EXPECT_EQ(::stat(name.c_str(), &status), 0);
  return status.st_mtim;
}

struct timespec AccessTime(const std::string& name) {
  struct stat status {};
  EXPECT_EQ(::stat(name.c_str(), &status), 0);
  return status.st_atim;
}

class KwlibFilesTest : public ::testing::Test {
 protected:
  TempFolder tmp;
};

// --- getfilesize, ReadFileBuf, ReadFile -----------------------------------------------------

TEST_F(KwlibFilesTest, WholeReadsGiveTheBytesTheLengthAndAZeroAfterThem) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string text;  // what ReadFile gives: up to the first zero byte
  };
  const std::vector<Case> cases = {
      {"empty file", "", ""},
      {"zero byte at the fifth place", "abcd\0fghij"s, "abcd"},
      {"zero byte first", "\0abc"s, ""},
      {"bytes above 127", "\xB0\xA1\xFF\x80", "\xB0\xA1\xFF\x80"},
      {"line breaks kept", "a\r\nb\rc\n", "a\r\nb\rc\n"},
      {"one MiB of every byte value", "\x01\x02\0"s + PatternBytes(1 << 20), "\x01\x02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = tmp / "f.bin";
    WriteBytes(name, c.bytes);
    const auto size = static_cast<std::int32_t>(c.bytes.size());

    EXPECT_EQ(getfilesize(name.c_str()), size);

    std::int32_t length = -7;
    std::unique_ptr<char[]> whole(ReadFileBuf(name, length));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(length, size);
    EXPECT_EQ(std::memcmp(whole.get(), c.bytes.data(), c.bytes.size()), 0);
    for (std::int32_t i = size; i < size + 10; ++i) EXPECT_EQ(whole[i], '\0') << "index " << i;

    length = -7;
    const std::string text = ReadFile(name, length);
    EXPECT_EQ(length, size);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(KwlibFilesTest, MissingFilesAndFoldersGiveTheFailureResults) {
  const std::string missing = tmp / "missing.txt";
  for (const std::string& name : {missing, tmp.Path(), ""s}) {
    SCOPED_TRACE("name \"" + name + "\"");
    std::int32_t length = 55;
    EXPECT_EQ(ReadFileBuf(name, length), nullptr);
    EXPECT_EQ(length, 0);
    length = 55;
    EXPECT_EQ(ReadFile(name, length), "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(LoadFromFile(name), nullptr);
  }
  EXPECT_EQ(getfilesize(missing.c_str()), 0);
  EXPECT_EQ(getfilesize(""), 0);
  EXPECT_EQ(getfilesize(nullptr), 0);
}

TEST_F(KwlibFilesTest, SizesOfTwoGibibytesAndMoreKeepTheLow32BitsAndAreNotRead) {
  struct Case {
    off_t size;
    std::int32_t low;  // getfilesize
  };
  const Case cases[] = {
      {(off_t{1} << 32) + 5, 5},
      {off_t{3} << 30, -(std::int32_t{1} << 30)},
      {off_t{1} << 31, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    const std::string name = tmp / "big.bin";
    MakeSparse(name, c.size);
    EXPECT_EQ(getfilesize(name.c_str()), c.low);
    // Its length does not fit 32 bits: no buffer, and the length says why.
    std::int32_t length = 0;
    EXPECT_EQ(ReadFileBuf(name, length), nullptr);
    EXPECT_EQ(length, -1);
    EXPECT_EQ(ReadFile(name, length), "");
    EXPECT_EQ(length, -1);
  }
}

// The whole content of name by plain reads to its end, whatever size it reports.
std::string ReadToEnd(const std::string& name) {
  std::string bytes;
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char block[4096];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
    bytes.append(block, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// The first of names that exists, or "".
std::string FirstExisting(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (NameExists(name)) return name;
  }
  return "";
}

TEST_F(KwlibFilesTest, FilesThatReportLessThanTheyHoldAreReadToTheirEnd) {
  struct Case {
    const char* label;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"a /proc file of zero bytes reported, with zero bytes in it", "/proc/self/cmdline"},
      {"a /proc file of text", "/proc/version"},
      {"a /sys file of zero bytes reported",
       FirstExisting({"/sys/fs/cgroup/cgroup.max.descendants",
                      "/sys/fs/cgroup/unified/cgroup.max.descendants",
                      "/sys/fs/cgroup/cgroup.controllers"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ": " + c.name);
    if (c.name.empty()) {
      std::cout << "no such file on this system: " << c.label << "\n";
      continue;
    }
    const std::string expected = ReadToEnd(c.name);
    ASSERT_FALSE(expected.empty());
    const auto size = static_cast<std::int32_t>(expected.size());
    std::int32_t length = 0;
    std::unique_ptr<char[]> whole(ReadFileBuf(c.name, length));
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(length, size);
    EXPECT_EQ(std::string(whole.get(), expected.size()), expected);
    for (std::int32_t i = size; i < size + 10; ++i) EXPECT_EQ(whole[i], '\0') << "index " << i;
    EXPECT_EQ(ReadFile(c.name, length), std::string(expected.c_str()));
    EXPECT_EQ(length, size);
    // A copy of it holds the same bytes (a copy always read to the end).
    const std::string copy = tmp / "copy";
    ASSERT_TRUE(KwFileCopy(copy, c.name, fcmAlways));
    EXPECT_EQ(ReadBytes(copy), expected);
  }
}

TEST_F(KwlibFilesTest, WhatIsNoRegularFileIsNeitherReadNorCopiedAndNothingWaits) {
  kwfstest::MakeFifo(tmp / "fifo");
  kwfstest::MakeFifo(tmp / "open-fifo");
  kwfstest::BoundSocket socket(tmp / "socket");
  // A FIFO that a writer holds open and never writes: a read of it would wait for good.
  const int writer = ::open((tmp / "open-fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  struct Case {
    const char* label;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"a FIFO nobody writes", tmp / "fifo"},
      {"a FIFO held open by a writer", tmp / "open-fifo"},
      {"a device", "/dev/null"},
      {"a device that never ends", "/dev/zero"},
      {"a socket", tmp / "socket"},
      {"a folder", tmp.Path()},
  };
  kwfstest::HangGuard guard;
  const std::string destination = tmp / "dst.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::int32_t length = 55;
    EXPECT_EQ(ReadFileBuf(c.name, length), nullptr);
    EXPECT_EQ(length, 0);
    length = 55;
    EXPECT_EQ(ReadFile(c.name, length), "");
    EXPECT_EQ(length, 0);
    EXPECT_EQ(LoadFromFile(c.name), nullptr);
    for (TKwFileCopyMode mode : {fcmAlways, fcmUpdate}) {
      EXPECT_FALSE(KwFileCopy(destination, c.name, mode));
      EXPECT_FALSE(NameExists(destination));
    }
  }
  ::close(writer);
}

TEST_F(KwlibFilesTest, WhatIsNoRegularFileIsNeverWrittenOrReplaced) {
  kwfstest::MakeFifo(tmp / "fifo");
  kwfstest::MakeFifo(tmp / "read-fifo");
  kwfstest::BoundSocket socket(tmp / "socket");
  // A FIFO that a reader holds open: writing into it would "succeed" and the bytes vanish.
  const int reader = ::open((tmp / "read-fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const std::string source = tmp / "src.bin";
  WriteBytes(source, "source");
  struct Case {
    const char* label;
    std::string name;
    bool fifo;
  };
  const std::vector<Case> cases = {
      {"a FIFO nobody reads", tmp / "fifo", true},
      {"a FIFO being read", tmp / "read-fifo", true},
      {"a socket", tmp / "socket", false},
      {"a folder", tmp.Path(), false},
  };
  kwfstest::HangGuard guard;
  const std::string big = PatternBytes(100000);  // more than a FIFO holds
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(SaveFile(c.name, "abc", 3));
    EXPECT_FALSE(SaveFile(c.name, big.data(), static_cast<std::int32_t>(big.size())));
    for (TKwFileCopyMode mode : {fcmAlways, fcmUpdate}) {
      EXPECT_FALSE(KwFileCopy(c.name, source, mode));
    }
    if (c.fifo) {
      EXPECT_TRUE(kwfstest::IsFifo(c.name));
    }
  }
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "bytes went into the FIFO";
  ::close(reader);
  EXPECT_TRUE(DirectoryExists(tmp.Path()));
}

TEST_F(KwlibFilesTest, NamesAsLongAsTheSystemTakesAreReadWrittenAndCopied) {
  const std::string longest = tmp / std::string(255, 'n');
  const std::string tooLong = tmp / std::string(256, 'n');
  std::string deep = tmp.Path();  // a path past what the system takes in one piece
  while (deep.size() <= 4096) deep += "/" + std::string(200, 'd');
  const std::string source = tmp / "src.bin";
  WriteBytes(source, "new content");
  struct Case {
    const char* label;
    std::string name;
    bool old;  // a file of that name exists before
    bool works;
  };
  const std::vector<Case> cases = {
      {"255 bytes, new", longest, false, true},
      {"255 bytes, over an old file", longest, true, true},
      {"256 bytes", tooLong, false, false},
      {"a path of more than 4096 bytes", deep + "/f", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ::unlink(longest.c_str());
    if (c.old) WriteBytes(c.name, "an old content");
    EXPECT_EQ(SaveFile(c.name, "saved", 5), c.works);
    std::int32_t length = 0;
    std::unique_ptr<char[]> whole(ReadFileBuf(c.name, length));
    EXPECT_EQ(whole != nullptr, c.works);
    if (c.works) {
      EXPECT_EQ(std::string(whole.get(), static_cast<std::size_t>(length)), "saved");
    }
    EXPECT_EQ(KwFileCopy(c.name, source, fcmAlways), c.works);
    if (c.works) {
      EXPECT_EQ(ReadBytes(c.name), "new content");
    }
    EXPECT_EQ(NameExists(c.name), c.works);
    if (c.works) {
      // Nothing left over beside it.
      EXPECT_EQ(kwfstest::NamesIn(tmp.Path()),
                (std::vector<std::string>{std::string(255, 'n'), "src.bin"}));
    }
  }
}

// --- SaveFile ---------------------------------------------------------------------------------

TEST_F(KwlibFilesTest, SaveFileRefusesEmptyArgumentsAndCreatesNothing) {
  struct Case {
    const char* label;
    bool emptyName;
    bool nullData;
    std::int32_t count;
  };
  const Case cases[] = {
      {"count 0", false, false, 0},
      {"negative count", false, false, -1},
      {"null data", false, true, 5},
      {"empty name", true, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = tmp / "refused.txt";
    EXPECT_FALSE(SaveFile(c.emptyName ? "" : name, c.nullData ? nullptr : "hello", c.count));
    EXPECT_FALSE(NameExists(name));
  }
}

TEST_F(KwlibFilesTest, SaveFileReplacesALongerFileWithExactlyTheBytesGiven) {
  const std::string name = tmp / "out.bin";
  WriteBytes(name, "a much longer old content of this file");
  EXPECT_TRUE(SaveFile(name, "ab\0\xB0z", 5));
  EXPECT_EQ(ReadBytes(name), "ab\0\xB0z"s);

  const std::string fresh = tmp / "fresh.bin";
  const std::string big = PatternBytes(5 << 20);
  EXPECT_TRUE(SaveFile(fresh, big.data(), static_cast<std::int32_t>(big.size())));
  EXPECT_EQ(ReadBytes(fresh), big);
}

TEST_F(KwlibFilesTest, SaveFileFailsWhereNoFileCanBeMade) {
  EXPECT_FALSE(SaveFile(tmp / "no/such/folder/x.txt", "abc", 3));
  EXPECT_FALSE(SaveFile(tmp.Path(), "abc", 3));
}

// --- LoadFromFile -----------------------------------------------------------------------------

TEST_F(KwlibFilesTest, LoadFromFileSplitsLinesAtCrLfLfAndCr) {
  struct Case {
    const char* label;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"mixed breaks", "a\r\nb\nc\r", {"a", "b", "c"}},
      {"empty file", "", {}},
      {"no final break", "one\ntwo", {"one", "two"}},
      {"empty lines kept", "\r\n\n\r", {"", "", ""}},
      {"CR CR is two breaks", "a\r\rb", {"a", "", "b"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"text ends at a zero byte", "x\ny\0z\nw"s, {"x", "y"}},
      {"bytes above 127", "\xB0\xA1\r\n\xFF", {"\xB0\xA1", "\xFF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = tmp / "lines.txt";
    WriteBytes(name, c.bytes);
    std::unique_ptr<TStringList> list(LoadFromFile(name));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), static_cast<std::int32_t>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(list->Strings(static_cast<std::int32_t>(i)), c.lines[i]);
  }
}

// --- KwFileCompare ----------------------------------------------------------------------------

TEST_F(KwlibFilesTest, KwFileCompareSaysWhenTheDestinationIsOutOfDate) {
  struct Case {
    const char* label;
    bool source, destination;  // which exist
    std::size_t sourceSize, destinationSize;
    long long sourceSec;
    long sourceNsec;
    long long destinationSec;
    long destinationNsec;
    bool expected;
  };
  const Case cases[] = {
      {"both missing", false, false, 0, 0, 0, 0, 0, 0, false},
      {"source missing", false, true, 0, 4, 0, 0, 1000, 0, false},
      {"destination missing", true, false, 4, 0, 1000, 0, 0, 0, true},
      {"same size, same time", true, true, 4, 4, 1000, 0, 1000, 0, false},
      {"same size, destination later", true, true, 4, 4, 1000, 0, 5000, 0, false},
      {"same size, destination one second older", true, true, 4, 4, 1000, 0, 999, 0, true},
      {"same second, destination earlier within it", true, true, 4, 4, 1000, 900000000, 1000,
       100000000, false},
      {"earlier second by a fifth of a second", true, true, 4, 4, 1001, 100000000, 1000, 900000000,
       true},
      {"sizes differ, destination later", true, true, 4, 5, 1000, 0, 5000, 0, true},
      {"sizes differ, same time", true, true, 0, 5, 1000, 0, 1000, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string source = tmp / "src.bin";
    const std::string destination = tmp / "dst.bin";
    ::unlink(source.c_str());
    ::unlink(destination.c_str());
    if (c.source) {
      WriteBytes(source, std::string(c.sourceSize, 's'));
      SetTimes(source, c.sourceSec, c.sourceNsec);
    }
    if (c.destination) {
      WriteBytes(destination, std::string(c.destinationSize, 'd'));
      SetTimes(destination, c.destinationSec, c.destinationNsec);
    }
    EXPECT_EQ(KwFileCompare(source, destination), c.expected);
  }
}

TEST_F(KwlibFilesTest, KwFileCompareComparesFullSizes) {
  // Sizes that agree in their low 32 bits but not above.
  const std::string source = tmp / "src.bin";
  const std::string destination = tmp / "dst.bin";
  MakeSparse(source, (off_t{1} << 32) + 3);
  WriteBytes(destination, "abc");
  SetTimes(source, 1000);
  SetTimes(destination, 2000);
  EXPECT_TRUE(KwFileCompare(source, destination));
}

// --- KwFileCopy -------------------------------------------------------------------------------

const TKwFileCopyMode kEveryMode[] = {fcmUpdate, fcmIfMissing, fcmAlways,
                                      static_cast<TKwFileCopyMode>(7)};

TEST_F(KwlibFilesTest, KwFileCopyOfAMissingSourceFailsInEveryMode) {
  for (TKwFileCopyMode mode : kEveryMode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    EXPECT_FALSE(KwFileCopy(tmp / "dst.bin", tmp / "missing.bin", mode));
    EXPECT_FALSE(NameExists(tmp / "dst.bin"));
    // A folder is no plain file either.
    EXPECT_FALSE(KwFileCopy(tmp / "dst.bin", tmp.Path(), mode));
    EXPECT_FALSE(NameExists(tmp / "dst.bin"));
  }
}

TEST_F(KwlibFilesTest, KwFileCopyModesDecideWhetherToCopy) {
  struct Case {
    const char* label;
    TKwFileCopyMode mode;
    bool destinationExists;
    bool destinationUpToDate;  // same size and a later time than the source
    bool copies;
  };
  const Case cases[] = {
      {"if missing, destination there", fcmIfMissing, true, false, false},
      {"if missing, destination missing", fcmIfMissing, false, false, true},
      {"update, destination up to date", fcmUpdate, true, true, false},
      {"update, destination older", fcmUpdate, true, false, true},
      {"update, destination missing", fcmUpdate, false, false, true},
      {"always, destination up to date", fcmAlways, true, true, true},
      {"mode 7 acts as always", static_cast<TKwFileCopyMode>(7), true, true, true},
      {"mode -1 acts as always", static_cast<TKwFileCopyMode>(-1), true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string source = tmp / "src.bin";
    const std::string destination = tmp / "dst.bin";
    ::unlink(destination.c_str());
    WriteBytes(source, "source!");
    SetTimes(source, 100000);
    const std::string old = "older!!";  // same size as the source
    if (c.destinationExists) {
      WriteBytes(destination, old);
      SetTimes(destination, c.destinationUpToDate ? 200000 : 99999);
    }
    EXPECT_TRUE(KwFileCopy(destination, source, c.mode));
    ASSERT_TRUE(NameExists(destination));
    EXPECT_EQ(ReadBytes(destination), c.copies ? "source!" : old);
  }
}

TEST_F(KwlibFilesTest, KwFileCopyGivesTheSourcesBytesAndTimes) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string oldDestination;
  };
  const std::vector<Case> cases = {
      {"empty source", "", "old content"},
      {"small source over a longer destination", "new", "a much longer old destination"},
      {"several copy blocks", PatternBytes(2 * 4194304 + 12345), ""},
      {"exactly one block", PatternBytes(4194304), "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string source = tmp / "src.bin";
    const std::string destination = tmp / "dst.bin";
    WriteBytes(source, c.bytes);
    struct timespec times[2] = {{1111111111, 987654321}, {1234567890, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    if (!c.oldDestination.empty()) WriteBytes(destination, c.oldDestination);

    ASSERT_TRUE(KwFileCopy(destination, source, fcmAlways));
    // Times first: reading the copy may move its access time.
    const struct timespec written = ModificationTime(destination);
    EXPECT_EQ(written.tv_sec, 1234567890);
    EXPECT_EQ(written.tv_nsec, 123456789);
    const struct timespec accessed = AccessTime(destination);
    EXPECT_EQ(accessed.tv_sec, 1111111111);
    EXPECT_EQ(accessed.tv_nsec, 987654321);
    // A copy made is up to date.
    EXPECT_FALSE(KwFileCompare(source, destination));
    EXPECT_EQ(getfilesize(destination.c_str()), static_cast<std::int32_t>(c.bytes.size()));
    EXPECT_EQ(ReadBytes(destination), c.bytes);
    ::unlink(destination.c_str());
  }
}

TEST_F(KwlibFilesTest, KwFileCopyCreatesMissingFolders) {
  const std::string source = tmp / "src.txt";
  WriteBytes(source, "deep");
  const std::string destination = tmp / "a/b/c/dst.txt";
  EXPECT_TRUE(KwFileCopy(destination, source, fcmUpdate));
  EXPECT_EQ(ReadBytes(destination), "deep");
}

TEST_F(KwlibFilesTest, KwFileCopyToANameWithoutFolderPartWritesInTheCurrentFolder) {
  const std::string source = tmp / "src.txt";
  WriteBytes(source, "here");
  std::vector<char> previous(4096);
  ASSERT_NE(::getcwd(previous.data(), previous.size()), nullptr);
  ASSERT_EQ(::chdir(tmp.Path().c_str()), 0);
  const bool copied = KwFileCopy("plain.txt", source, fcmAlways);
  ASSERT_EQ(::chdir(previous.data()), 0);
  EXPECT_TRUE(copied);
  EXPECT_EQ(ReadBytes(tmp / "plain.txt"), "here");
}

TEST_F(KwlibFilesTest, KwFileCopyIsRefusedWhileAnotherOpenerHoldsTheSource) {
  // Every opener holds back a copy, which wants the source without sharing.
  const std::uint32_t heldModes[] = {fmOpenRead, fmOpenReadWrite | fmShareExclusive,
                                     fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone};
  for (std::uint32_t held : heldModes) {
    SCOPED_TRACE("held with mode " + std::to_string(held));
    const std::string source = tmp / "src.txt";
    const std::string destination = tmp / "dst.txt";
    WriteBytes(source, "new content");
    WriteBytes(destination, "old");
    {
      TFileHandle holder(FileOpen(source, held));
      ASSERT_TRUE(holder);
      EXPECT_FALSE(KwFileCopy(destination, source, fcmAlways));
      EXPECT_EQ(ReadBytes(destination), "old");
    }
    EXPECT_TRUE(KwFileCopy(destination, source, fcmAlways));
    EXPECT_EQ(ReadBytes(destination), "new content");
  }
}

TEST_F(KwlibFilesTest, KwFileCopyIsRefusedWhileAnotherProgramHoldsTheSource) {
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

TEST_F(KwlibFilesTest, KwFileCopyIsRefusedWhileAnotherOpenerHoldsTheDestination) {
  const std::string source = tmp / "src.txt";
  const std::string destination = tmp / "dst.txt";
  WriteBytes(source, "new content");
  WriteBytes(destination, "old");
  TFileHandle holder(FileOpen(destination, fmOpenRead | fmShareDenyNone));
  ASSERT_TRUE(holder);
  EXPECT_FALSE(KwFileCopy(destination, source, fcmAlways));
  EXPECT_EQ(ReadBytes(destination), "old");
}

TEST_F(KwlibFilesTest, KwFileCopyOfAFileOntoItselfLosesNothing) {
  const std::string name = tmp / "self.txt";
  WriteBytes(name, "keep me");
  EXPECT_TRUE(KwFileCopy(name, name, fcmUpdate));  // up to date with itself
  EXPECT_FALSE(KwFileCopy(name, name, fcmAlways));
  EXPECT_EQ(ReadBytes(name), "keep me");
}

// --- KwGetPath --------------------------------------------------------------------------------

TEST(KwGetPathTest, AppendsABackslashUnlessThereIsOne) {
  const std::string longPath(5000, 'p');
  const std::string edge(2047, 'q');
  struct Case {
    std::string path;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"C:\\data", "C:\\data\\"},
      {"C:\\data\\", "C:\\data\\"},
      {"C:/data/", "C:/data/\\"},
      {"\\", "\\"},
      {"x", "x\\"},
      {"\x95\x5C", "\x95\x5C"},  // a two-byte character ending in 0x5C counts as a backslash
      {"\xB0\xA1", "\xB0\xA1\\"},
      {"ab\0cd"s, "ab\\"},  // the text ends at its first zero byte
      {"\0abc"s, ""},
      {longPath, longPath + "\\"},
      {edge, edge + "\\"},
      {edge + "\\", edge + "\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("path of " + std::to_string(c.path.size()) + " bytes: " + c.path.substr(0, 20));
    EXPECT_EQ(KwGetPath(c.path), c.expected);
  }
}

}  // namespace
