// Tests of the library's whole-file routines on every system: sizes, whole reads and writes,
// lines, out-of-date checks, copies with their modes, sharing and times, and KwGetPath. Another
// process holding a file, special files and /proc are tested in posix/, openers outside the file
// layer in win32/.
#include "kwlib/sys/Files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/text/StringList.h"
#include "tests/platform/files/FileTestSupport.h"
#include "tests/support/FileTimeUnit.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;

// Looks at the name itself and does not follow a link. A name the system rejects, such as one that
// is too long, also gives false, because the error goes into the ignored code and is not thrown.
bool NameExists(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

// Makes a file of the given size without writing its bytes (sparse where the system can).
void MakeSparse(const std::string& name, std::uintmax_t size) {
  // resize_file works only on an existing file, so an empty one is made first. Writing it anew
  // also drops the content of an earlier case.
  WriteBytes(name, "");
  std::filesystem::resize_file(name, size);
}

// The last-access and last-write times of name, as the file layer reads them.
struct Times {
  TFileTime access;
  TFileTime write;
};
// Opens the file without denying anything to others and reads no content, so asking does not
// itself move the access time. The && keeps GetFileTime away from a handle that did not open; such
// a failure is recorded under the file's name and the test goes on.
Times TimesOf(const std::string& name) {
  Times times;
  TFileHandle file(FileOpen(name, fmOpenRead | fmShareDenyNone));
  EXPECT_TRUE(file && GetFileTime(file.Get(), nullptr, &times.access, &times.write)) << name;
  return times;
}
// Changing times needs a handle opened for writing. The ASSERT ends only this helper, not the
// calling test, but the test is marked as failed.
void SetAccessAndWriteTimes(const std::string& name, const TFileTime& access,
                            const TFileTime& write) {
  TFileHandle file(FileOpen(name, fmOpenReadWrite));
  ASSERT_TRUE(file && SetFileTime(file.Get(), nullptr, &access, &write)) << name;
}

class KwlibFilesTest : public ::testing::Test {
 protected:
  TempFolder tmp;
};

// --- getfilesize, ReadFileBuf, ReadFile -----------------------------------------------------

TEST_F(KwlibFilesTest, WholeReadsGiveTheBytesTheLengthAndAZeroAfterThem) {
  struct Case {
    const char* label;
    // Literals with a zero byte inside carry the s suffix, since a plain one would be cut there on
    // conversion to std::string. "abcd\0fghij"s keeps all ten bytes.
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

    // Starts at a value that no file gives, so a routine that forgot to set the length would be
    // noticed.
    std::int32_t length = -7;
    std::unique_ptr<char[]> whole(ReadFileBuf(name, length));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(length, size);
    EXPECT_EQ(std::memcmp(whole.get(), c.bytes.data(), c.bytes.size()), 0);
    // The buffer goes on for ten zero bytes after the content, not just one. This holds for the
    // empty file too, which gives a real buffer of length 0 and not null.
    for (std::int32_t i = size; i < size + 10; ++i) EXPECT_EQ(whole[i], '\0') << "index " << i;

    length = -7;
    const std::string text = ReadFile(name, length);
    // The length is that of the file, not of the returned text: for the file with a zero at the
    // fifth place it is 10 while the text has only 4 characters.
    EXPECT_EQ(length, size);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(KwlibFilesTest, MissingFilesAndFoldersGiveTheFailureResults) {
  const std::string missing = tmp / "missing.txt";
  // A missing file, a folder and an empty name must look the same to the caller: no buffer and
  // length 0.
  for (const std::string& name : {missing, tmp.Path(), ""s}) {
    SCOPED_TRACE("name \"" + name + "\"");
    std::int32_t length = 55;
    EXPECT_EQ(ReadFileBuf(name, length), nullptr);
    EXPECT_EQ(length, 0);
    length = 55;
    EXPECT_EQ(ReadFile(name, length), "");
    EXPECT_EQ(length, 0);
    // Null here means that there was nothing to read. An empty file gives a list without lines
    // instead, as the test of LoadFromFile shows.
    EXPECT_EQ(LoadFromFile(name), nullptr);
  }
  // A size of 0 does not tell a missing file from an empty one, as both give it.
  EXPECT_EQ(getfilesize(missing.c_str()), 0);
  EXPECT_EQ(getfilesize(""), 0);
  EXPECT_EQ(getfilesize(nullptr), 0);
}

TEST_F(KwlibFilesTest, SizesOfTwoGibibytesAndMoreKeepTheLow32BitsAndAreNotRead) {
  struct Case {
    std::uintmax_t size;
    // The size cut to 32 bits and read as signed: 4294967301 leaves 5, and 3 GiB, 3221225472,
    // becomes 3221225472 - 4294967296 = -1073741824.
    std::int32_t low;  // getfilesize
  };
  const Case cases[] = {
      {(std::uintmax_t{1} << 32) + 5, 5},
      {std::uintmax_t{3} << 30, -(std::int32_t{1} << 30)},
      {std::uintmax_t{1} << 31, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    const std::string name = tmp / "big.bin";
    MakeSparse(name, c.size);
    EXPECT_EQ(getfilesize(name.c_str()), c.low);
    // Its length does not fit 32 bits: no buffer, and the length says why.
    std::int32_t length = 0;
    EXPECT_EQ(ReadFileBuf(name, length), nullptr);
    // Here -1 stands for a file that exists but is too large, where a missing one gives 0.
    EXPECT_EQ(length, -1);
    EXPECT_EQ(ReadFile(name, length), "");
    EXPECT_EQ(length, -1);
  }
}

TEST_F(KwlibFilesTest, NamesAsLongAsTheSystemTakesAreReadWrittenAndCopied) {
  // File names on common systems end at 255 units. A routine that made its temporary file by
  // adding something to the target's name would go over that limit here, although the target
  // itself is allowed.
  const std::string longest = tmp / std::string(255, 'n');
  const std::string tooLong = tmp / std::string(256, 'n');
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Only the 255-byte name can have been created by an earlier case. The 256-byte one is left
    // alone, as remove would throw for a name the system does not take.
    std::filesystem::remove(longest);
    if (c.old) WriteBytes(c.name, "an old content");
    EXPECT_EQ(SaveFile(c.name, "saved", 5), c.works);
    std::int32_t length = 0;
    std::unique_ptr<char[]> whole(ReadFileBuf(c.name, length));
    EXPECT_EQ(whole != nullptr, c.works);
    if (c.works) {
      EXPECT_EQ(std::string(whole.get(), static_cast<std::size_t>(length)), "saved");
    }
    // For the names that work, the file saved above is now the old destination, so this also tests
    // a copy over an existing file with the longest name.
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
    // A count of 0 is refused like a negative one, so SaveFile cannot be used to make an empty
    // file.
    EXPECT_FALSE(SaveFile(c.emptyName ? "" : name, c.nullData ? nullptr : "hello", c.count));
    EXPECT_FALSE(NameExists(name));
  }
}

TEST_F(KwlibFilesTest, SaveFileReplacesALongerFileWithExactlyTheBytesGiven) {
  const std::string name = tmp / "out.bin";
  WriteBytes(name, "a much longer old content of this file");
  // The count alone decides how much is written: the zero byte in the middle does not end the
  // data, and nothing of the longer old content may remain behind the five bytes.
  EXPECT_TRUE(SaveFile(name, "ab\0\xB0z", 5));
  EXPECT_EQ(ReadBytes(name), "ab\0\xB0z"s);

  const std::string fresh = tmp / "fresh.bin";
  const std::string big = PatternBytes(5 << 20);
  EXPECT_TRUE(SaveFile(fresh, big.data(), static_cast<std::int32_t>(big.size())));
  EXPECT_EQ(ReadBytes(fresh), big);
}

TEST_F(KwlibFilesTest, SaveFileFailsWhereNoFileCanBeMade) {
  // SaveFile does not create missing folders, whereas KwFileCopy does, as a later test shows.
  EXPECT_FALSE(SaveFile(tmp / "no/such/folder/x.txt", "abc", 3));
  EXPECT_FALSE(SaveFile(tmp.Path(), "abc", 3));
}

// --- LoadFromFile -----------------------------------------------------------------------------

TEST_F(KwlibFilesTest, LoadFromFileSplitsLinesAtCrLfLfAndCr) {
  struct Case {
    const char* label;
    std::string bytes;
    // A break ends a line and does not start another: "a\r\nb\nc\r" has three breaks and three
    // lines, with no empty line at the end. CR and LF count as one break only in that order.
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
    // The list belongs to the caller. The two ASSERTs protect the loop below from a null list and
    // from an index past its end.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), static_cast<std::int32_t>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(list->Strings(static_cast<std::int32_t>(i)), c.lines[i]);
  }
}

// --- KwFileCompare ----------------------------------------------------------------------------

TEST_F(KwlibFilesTest, KwFileCompareSaysWhenTheDestinationIsOutOfDate) {
  // The rule behind the rows: with a source present, the destination is out of date if it is
  // missing, if the sizes differ, or if its write time falls in an earlier second. Fractions are
  // ignored, so 1000.9 against 1000.1 is up to date, while 1001.1 against 1000.9 is not, though
  // only 0.2 seconds apart.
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
    std::filesystem::remove(source);
    std::filesystem::remove(destination);
    if (c.source) {
      // The two files are filled with different letters, so the rows that expect false for equal
      // sizes also show that the contents are not compared.
      WriteBytes(source, std::string(c.sourceSize, 's'));
      SetTimes(source, c.sourceSec, c.sourceNsec);
    }
    if (c.destination) {
      WriteBytes(destination, std::string(c.destinationSize, 'd'));
      SetTimes(destination, c.destinationSec, c.destinationNsec);
    }
    // The source comes first here, while KwFileCopy takes the destination first. Swapped arguments
    // would compile without a word.
    EXPECT_EQ(KwFileCompare(source, destination), c.expected);
  }
}

TEST_F(KwlibFilesTest, KwFileCompareComparesFullSizes) {
  // Sizes that agree in their low 32 bits but not above.
  const std::string source = tmp / "src.bin";
  const std::string destination = tmp / "dst.bin";
  // The source has 4294967299 bytes and the destination 3, so both have 3 in the low 32 bits. The
  // destination also gets the later time, which leaves the upper half of the size as the only sign
  // that it is out of date.
  MakeSparse(source, (std::uintmax_t{1} << 32) + 3);
  WriteBytes(destination, "abc");
  SetTimes(source, 1000);
  SetTimes(destination, 2000);
  EXPECT_TRUE(KwFileCompare(source, destination));
}

// --- KwFileCopy -------------------------------------------------------------------------------

const TKwFileCopyMode kEveryMode[] = {fcmUpdate, fcmIfMissing, fcmAlways,
                                      static_cast<TKwFileCopyMode>(7)};

// KwFileCompare gives false for a missing source, just as it does for a destination that is up to
// date. The copy must not take that for nothing to do: it fails even in update mode, and creates
// no destination.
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
    // Read only where the destination exists; in the rows without one it has no effect.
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
    std::filesystem::remove(destination);
    WriteBytes(source, "source!");
    SetTimes(source, 100000);
    // Equal sizes leave the decision in update mode to the times alone.
    const std::string old = "older!!";  // same size as the source
    if (c.destinationExists) {
      WriteBytes(destination, old);
      // 99999 is one second before the source's 100000, the smallest difference that counts as
      // older.
      SetTimes(destination, c.destinationUpToDate ? 200000 : 99999);
    }
    // True does not mean that bytes were copied: a mode that finds nothing to do succeeds as well.
    // Only the content checked below tells the two apart.
    EXPECT_TRUE(KwFileCopy(destination, source, c.mode));
    ASSERT_TRUE(NameExists(destination));
    EXPECT_EQ(ReadBytes(destination), c.copies ? "source!" : old);
  }
}

TEST_F(KwlibFilesTest, KwFileCopyGivesTheSourcesBytesAndTimes) {
  struct Case {
    const char* label;
    std::string bytes;
    // Empty means that there is no destination before the copy, not that there is an empty one.
    std::string oldDestination;
  };
  // The sizes lie around the 4 MiB copy block: nothing at all, a few bytes, exactly one block, and
  // two blocks with a rest of 12345 bytes.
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
    // Has to come after the write, which would move the times again. Access and write time differ,
    // so a copy that mixed them up would be noticed.
    SetAccessAndWriteTimes(source, {1111111111, 987654321}, {1234567890, 123456789});
    if (!c.oldDestination.empty()) WriteBytes(destination, c.oldDestination);

    ASSERT_TRUE(KwFileCopy(destination, source, fcmAlways));
    // Times first: reading the copy may move its access time.
    const Times times = TimesOf(destination);
    EXPECT_EQ(times.write.Seconds, 1234567890);
    // Windows counts file times in steps of 100 nanoseconds, so the expected fraction goes through
    // InFileTimeUnits and is not compared as the raw number.
    EXPECT_EQ(times.write.Nanoseconds, kwtest::InFileTimeUnits(123456789));
    EXPECT_EQ(times.access.Seconds, 1111111111);
    EXPECT_EQ(times.access.Nanoseconds, kwtest::InFileTimeUnits(987654321));
    // A copy made is up to date.
    EXPECT_FALSE(KwFileCompare(source, destination));
    EXPECT_EQ(getfilesize(destination.c_str()), static_cast<std::int32_t>(c.bytes.size()));
    EXPECT_EQ(ReadBytes(destination), c.bytes);
    // The next case may want to start without a destination.
    std::filesystem::remove(destination);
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
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(tmp.Path());
  // The current folder belongs to the whole process, so the result is only stored here and checked
  // after the old folder is back. The file is then read by its full name, which proves where it
  // was written.
  const bool copied = KwFileCopy("plain.txt", source, fcmAlways);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(copied);
  EXPECT_EQ(ReadBytes(tmp / "plain.txt"), "here");
}

TEST_F(KwlibFilesTest, KwFileCopyIsRefusedWhileAnotherOpenerHoldsTheSource) {
  // Every opener holds back a copy, which wants the source without sharing.
  const std::uint32_t heldModes[] = {fmOpenRead, fmOpenReadWrite | fmShareExclusive,
                                     fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyNone};
  // The list runs from an opener that names no sharing to one that denies nothing, so no way of
  // sharing lets a copy through.
  for (std::uint32_t held : heldModes) {
    SCOPED_TRACE("held with mode " + std::to_string(held));
    const std::string source = tmp / "src.txt";
    const std::string destination = tmp / "dst.txt";
    WriteBytes(source, "new content");
    WriteBytes(destination, "old");
    {
      TFileHandle holder(FileOpen(source, held));
      // If the holder had not opened, a refused copy would prove nothing about sharing.
      ASSERT_TRUE(holder);
      EXPECT_FALSE(KwFileCopy(destination, source, fcmAlways));
      EXPECT_EQ(ReadBytes(destination), "old");
    }
    // With the holder closed the same copy succeeds, so the refusal above came from the open
    // handle and not from the files.
    EXPECT_TRUE(KwFileCopy(destination, source, fcmAlways));
    EXPECT_EQ(ReadBytes(destination), "new content");
  }
}

TEST_F(KwlibFilesTest, KwFileCopyIsRefusedWhileAnotherOpenerHoldsTheDestination) {
  const std::string source = tmp / "src.txt";
  const std::string destination = tmp / "dst.txt";
  WriteBytes(source, "new content");
  WriteBytes(destination, "old");
  // Even a reader that denies nothing to others keeps the destination from being replaced.
  TFileHandle holder(FileOpen(destination, fmOpenRead | fmShareDenyNone));
  ASSERT_TRUE(holder);
  EXPECT_FALSE(KwFileCopy(destination, source, fcmAlways));
  EXPECT_EQ(ReadBytes(destination), "old");
}

TEST_F(KwlibFilesTest, KwFileCopyOfAFileOntoItselfLosesNothing) {
  const std::string name = tmp / "self.txt";
  WriteBytes(name, "keep me");
  EXPECT_TRUE(KwFileCopy(name, name, fcmUpdate));  // up to date with itself
  // In this mode a real copy is wanted, and that is refused. A copy that emptied its destination
  // before reading would destroy the source here, as both are one file.
  EXPECT_FALSE(KwFileCopy(name, name, fcmAlways));
  EXPECT_EQ(ReadBytes(name), "keep me");
}

// --- KwGetPath --------------------------------------------------------------------------------

TEST(KwGetPathTest, AppendsABackslashUnlessThereIsOne) {
  // 5000 bytes, and 2047 bytes that become 2048 with the backslash, show that the result is not
  // cut to a buffer of some fixed size.
  const std::string longPath(5000, 'p');
  const std::string edge(2047, 'q');
  struct Case {
    std::string path;
    std::string expected;
  };
  // Only a final backslash counts: a path ending in "/" still gets one added. An empty path stays
  // empty and does not turn into "\", which would name the root.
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
    // Just the first 20 bytes go into the message, so a failure with the 5000-byte path stays
    // readable.
    SCOPED_TRACE("path of " + std::to_string(c.path.size()) + " bytes: " + c.path.substr(0, 20));
    EXPECT_EQ(KwGetPath(c.path), c.expected);
  }
}

}  // namespace
