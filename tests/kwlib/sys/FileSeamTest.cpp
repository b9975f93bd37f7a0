// Tests of the whole-file routines against short reads, short writes, full disks and failing
// calls, reached through the file-system seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kwlib/Kwhash.h"
#include "kwlib/sys/Files.h"
#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/platform/files/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using kwfstest::FaultyFileSystem;
using UseFileSystem = kwbase::ScopedOverride<kwfs::FileSystem>;

// symlink_status does not follow links, so even a link that leads nowhere counts as an existing
// name. With the error_code overload a missing name is an ordinary false here, not an exception.
bool NameExists(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}

using Names = std::vector<std::string>;
using kwfstest::NamesIn;

// Each test gets a new folder and a new fault layer. The member calls has no effect until a test
// puts it into a UseFileSystem. Tests that run a table of cases make their own FaultyFileSystem
// per case instead, so that limits and counters of one case do not carry over into the next.
class FileSeamTest : public ::testing::Test {
 protected:
  TempFolder tmp;
  FaultyFileSystem calls;
};

// --- ReadFileBuf ------------------------------------------------------------------------------

TEST_F(FileSeamTest, ReadFileBufReadsTheWholeFileWhateverEachReadGives) {
  // (Interrupted reads are repeated below the seam: see the file system's own tests.)
  struct Case {
    const char* label;
    std::size_t size;
    // The most bytes one read gives; SIZE_MAX leaves the reads uncapped.
    std::size_t cap;
  };
  // The sizes are chosen so that the caps do not divide them: 7 * 14286 is 100002, which leaves
  // one byte of 100003 for a last read, and 9 MiB + 3 leaves three bytes after nine reads of one
  // MiB.
  const Case cases[] = {
      {"seven bytes per read", 100003, 7},
      {"one byte per read", 100003, 1},
      {"whole reads", 100003, SIZE_MAX},
      {"a page per read", 100003, 4096},
      {"a large file, a MiB per read", (std::size_t{9} << 20) + 3, std::size_t{1} << 20},
      {"a large file, uneven reads", (std::size_t{9} << 20) + 3, 999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string bytes = PatternBytes(c.size);
    const std::string name = tmp / "whole.bin";
    WriteBytes(name, bytes);
    FaultyFileSystem faulty;
    faulty.readCap = c.cap;
    // The override goes in after the file has been written and lasts until the end of the loop
    // body, so the preparation is not subject to the cap.
    UseFileSystem use(faulty);
    std::int32_t length = 0;
    // ReadFileBuf hands over a new[] array that the caller must free, hence the unique_ptr of an
    // array type.
    std::unique_ptr<char[]> whole(ReadFileBuf(name, length));
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(length, static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(std::string(whole.get(), bytes.size()), bytes);
    EXPECT_EQ(whole[length], '\0');
    if (c.cap == 1) {
      // Shows that the cap really reached the reads: at one byte each, 100003 bytes need at least
      // 100003 calls. More are allowed, since finding the end of the file may take a further read.
      EXPECT_GE(faulty.readCalls, length);
    }
  }
}

TEST_F(FileSeamTest, ReadFileBufFailsWhenTheWholeLengthCannotBeRead) {
  struct Case {
    const char* label;
    // How many bytes can be read before the file seems to end or the error strikes. The file has
    // 1000 bytes, so 999 is one byte short.
    long long limit;
    int error;  // 0: the file ends early (it shrank)
  };
  const Case cases[] = {
      {"ends after half", 500, 0},    {"ends at once", 0, 0},
      {"one byte short", 999, 0},     {"read error after half", 500, EIO},
      {"read error at once", 0, EIO},
  };
  const std::string name = tmp / "short.bin";
  WriteBytes(name, PatternBytes(1000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FaultyFileSystem faulty;
    faulty.readLimit = c.limit;
    faulty.readLimitError = c.error;
    UseFileSystem use(faulty);
    // A value that no outcome here gives, so the 0 checked below must have been set by the failing
    // call.
    std::int32_t length = 77;
    EXPECT_EQ(ReadFileBuf(name, length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(ReadFile(name, length), "");
  }
}

// The buffer is first sized from the reported length, so a file that turns out longer has to be
// followed to its real end. The rows lie around the ten spare zero bytes kept after the content:
// 1010 bytes just use them up, 1011 do not fit any more.
TEST_F(FileSeamTest, ReadFileBufReadsPastTheReportedSizeToTheEnd) {
  // The file grows between the size query and the reads, as files of /proc and /sys seem to:
  // what the reads find is what counts.
  struct Case {
    const char* label;
    // The file's size when it is asked for; more is what gets appended once the reading has begun.
    std::size_t reported;
    std::size_t more;
    std::size_t cap;
  };
  const Case cases[] = {
      {"one byte more", 1000, 1, SIZE_MAX},
      {"exactly the spare bytes more", 1000, 10, SIZE_MAX},
      {"one byte more than the spare bytes", 1000, 11, SIZE_MAX},
      {"nothing reported", 0, 5000, SIZE_MAX},
      {"nothing reported, a byte per read", 0, 300, 1},
      {"far more than reported, uneven reads", 100, 300001, 4099},
      {"megabytes more than a large reported size", (std::size_t{9} << 20) + 3, 3 << 20, SIZE_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = tmp / "growing.bin";
    const std::string bytes = PatternBytes(c.reported + c.more);
    WriteBytes(name, bytes.substr(0, c.reported));
    FaultyFileSystem faulty;
    faulty.readCap = c.cap;
    bool grown = false;
    // The first read is the moment to grow the file, because the size query is over by then. The
    // flag keeps later reads from appending again, and std::ofstream works outside the seam, so
    // the append does not come back into this hook.
    faulty.onCall = [&](int, const std::string& kind, const std::string&) {
      if (kind != "Read" || grown) return;
      grown = true;
      std::ofstream out(name, std::ios::binary | std::ios::app);
      out.write(bytes.data() + c.reported, static_cast<std::streamsize>(c.more));
    };
    std::int32_t length = 0;
    // Declared outside the block so that the buffer outlives the override and is examined with the
    // real file system back in place.
    std::unique_ptr<char[]> whole;
    {
      UseFileSystem use(faulty);
      whole.reset(ReadFileBuf(name, length));
    }
    // Without this, a hook that never met a call named "Read" would leave the file at its first
    // size and the case would test no growth.
    ASSERT_TRUE(grown);
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(length, static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(std::string(whole.get(), bytes.size()), bytes);
    // The ten zero bytes belong to the result even when the file grew, so the buffer must be at
    // least length + 10 bytes long whatever size was reported at first.
    for (std::int32_t i = length; i < length + 10; ++i) EXPECT_EQ(whole[i], '\0') << "index " << i;
    EXPECT_EQ(faulty.OpenHandles(), 0);
  }
}

TEST_F(FileSeamTest, AReadErrorPastTheReportedSizeFailsTheRead) {
  const std::string name = tmp / "f.bin";
  // The reported size is 100. A limit of 100 puts the error exactly where reading goes past that
  // size; 105 lets five more bytes through first, so the error comes while the spare bytes are
  // being filled.
  for (long long limit : {100LL, 105LL}) {
    SCOPED_TRACE("a read error after " + std::to_string(limit) + " bytes");
    const std::string bytes = PatternBytes(200);
    WriteBytes(name, bytes.substr(0, 100));
    FaultyFileSystem faulty;
    faulty.readLimit = limit;
    faulty.readLimitError = EIO;
    // The init-capture with mutable gives every round its own flag. It is set before the file is
    // written again, so a call made during that write returns at once. The new content starts with
    // the same 100 bytes, and only the tail is new.
    faulty.onCall = [&, grown = false](int, const std::string& kind, const std::string&) mutable {
      if (kind != "Read" || grown) return;
      grown = true;
      WriteBytes(name, bytes);
    };
    UseFileSystem use(faulty);
    std::int32_t length = 77;
    EXPECT_EQ(ReadFileBuf(name, length), nullptr);
    EXPECT_EQ(length, 0);
  }
}

TEST_F(FileSeamTest, NoDescriptorLeftGivesTheFailureResultsAndChangesNothing) {
  const std::string name = tmp / "f.bin";
  const std::string other = tmp / "other.bin";
  WriteBytes(name, "old content");
  WriteBytes(other, "other content");
  FaultyFileSystem faulty;
  // With every open refused, each routine below must report failure in its own way: a null buffer
  // with length 0, an empty string, false or 0.
  faulty.Refuse("Open", std::errc::too_many_files_open);
  UseFileSystem use(faulty);
  std::int32_t length = 55;
  EXPECT_EQ(ReadFileBuf(name, length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(ReadFile(name, length), "");
  EXPECT_FALSE(SaveFile(name, "new", 3));
  EXPECT_FALSE(KwFileCopy(name, other, fcmAlways));
  EXPECT_FALSE(KwFileCopy(tmp / "new.bin", other, fcmAlways));
  TKwHash dict(4);
  dict.Set("a", "1");
  EXPECT_EQ(dict.SaveToFile(name.c_str()), 0);
  EXPECT_EQ(dict.LoadFromFile(other.c_str()), 0);
  // The failed load must not have emptied the table first: the one entry set above is still there.
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_EQ(ReadBytes(name), "old content");
  // The complete list of names shows that neither new.bin nor some half-made file was created.
  EXPECT_EQ(NamesIn(tmp.Path()), (Names{"f.bin", "other.bin"}));
}

TEST_F(FileSeamTest, ReadFileBufGivesANegativeLengthWhenTheLengthCannotBeHad) {
  const std::string name = tmp / "f.bin";
  WriteBytes(name, "abc");
  // The open's own check passes, the length query fails.
  calls.FailNth("Status", 2, std::errc::io_error, FaultyFileSystem::Mode::kFromThenOn);
  UseFileSystem use(calls);
  std::int32_t length = 0;
  EXPECT_EQ(ReadFileBuf(name, length), nullptr);
  // A negative length tells this failure from a file that could not be opened at all, which gives
  // 0 as in the test above. A caller that sees a null buffer can tell the two apart by the length
  // alone.
  EXPECT_LT(length, 0);
}

// --- SaveFile ---------------------------------------------------------------------------------

TEST_F(FileSeamTest, SaveFileWritesEverythingThroughShortWrites) {
  const std::string bytes = PatternBytes(70001);
  const std::string name = tmp / "out.bin";
  // At three bytes per write, 70001 bytes take 23333 full writes and a last one of two bytes. A
  // save that took the first short write for the whole would lose nearly everything.
  calls.writeCap = 3;
  {
    UseFileSystem use(calls);
    EXPECT_TRUE(SaveFile(name, bytes.data(), static_cast<std::int32_t>(bytes.size())));
  }
  EXPECT_EQ(ReadBytes(name), bytes);
}

TEST_F(FileSeamTest, SaveFileOnAFullDiskFailsAndLeavesTheOldFileAsItWas) {
  struct Case {
    const char* label;
    const char* old;  // null: no file before
    // How many bytes the disk still takes. The save below has ten, so 9 fails on the very last
    // byte.
    long long limit;
    // A writer that simply tried again after a write of 0 bytes would never end, so this has to
    // count as a failure too.
    bool zero;  // the system stops taking bytes without an error
  };
  const Case cases[] = {
      {"full after 4 bytes", "old content", 4, false},
      {"full at once", "old content", 0, false},
      {"one byte short", "old content", 9, false},
      {"writes give 0 after 4 bytes", "old content", 4, true},
      {"an empty old file", "", 4, false},
      {"no file before", nullptr, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = tmp / "full.bin";
    // Clears what the previous case left, so that the row without an old file really starts
    // without one. Removing a missing file is no error.
    std::filesystem::remove(name);
    if (c.old != nullptr) WriteBytes(name, c.old);
    FaultyFileSystem faulty;
    faulty.writeLimit = c.limit;
    faulty.writeLimitGivesZero = c.zero;
    {
      UseFileSystem use(faulty);
      EXPECT_FALSE(SaveFile(name, "0123456789", 10));
    }
    if (c.old != nullptr) {
      EXPECT_EQ(ReadBytes(name), c.old);
    } else {
      EXPECT_FALSE(NameExists(name));
    }
    // Beyond the target itself nothing may remain in the folder, so the partly written new file
    // must have been cleaned up as well.
    EXPECT_EQ(NamesIn(tmp.Path()), c.old != nullptr ? Names{"full.bin"} : Names{});
  }
}

TEST_F(FileSeamTest, SaveFileLeavesTheOldFileWhenAnyStepFails) {
  // Every failure the steps of a save can meet: the old file stays whole, nothing is left over.
  struct Case {
    const char* label;
    // The name under which the fault layer knows the call. The rows are steps of saving into a new
    // file that then takes the old one's name, which is why the old content can survive a failure
    // at each of them.
    const char* kind;
    std::errc error;
  };
  const Case cases[] = {
      {"no descriptors left", "Open", std::errc::too_many_files_open},
      {"the new file cannot be made", "Open(new)", std::errc::no_space_on_device},
      {"flushing fails", "Sync", std::errc::io_error},
      {"the permissions cannot be set", "SetPermissions", std::errc::operation_not_permitted},
      {"the rename is refused", "Rename", std::errc::permission_denied},
  };
  const std::string name = tmp / "kept.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteBytes(name, "old content");
    FaultyFileSystem faulty;
    faulty.Refuse(c.kind, c.error);
    {
      UseFileSystem use(faulty);
      EXPECT_FALSE(SaveFile(name, "new", 3));
    }
    EXPECT_EQ(ReadBytes(name), "old content");
    EXPECT_EQ(NamesIn(tmp.Path()), Names{"kept.bin"});
    // A failing step must still close what was opened before it; repeated failures would otherwise
    // use up the descriptors.
    EXPECT_EQ(faulty.OpenHandles(), 0);
  }
}

// Some systems report a failed write only when the file is closed. A save that ignored the result
// of the close could claim success for data that never arrived.
TEST_F(FileSeamTest, SaveFileFailsWhenClosingFails) {
  const std::string name = tmp / "close.bin";
  calls.closeFails = true;
  UseFileSystem use(calls);
  EXPECT_FALSE(SaveFile(name, "abc", 3));
}

// --- KwFileCopy -------------------------------------------------------------------------------

// Whether the system copies between two open files itself (Linux does; Windows copies between
// names only, and the copy goes through the block).
bool SystemCopiesBetweenOpenFiles(const TempFolder& tmp) {
  // One byte is enough for the probe: the answer is yes only if the range copy reports exactly
  // that one byte as copied.
  WriteBytes(tmp / "probe-from", "x");
  TFileHandle from(FileOpen(tmp / "probe-from", fmOpenRead | fmShareDenyNone));
  TFileHandle to(FileCreate(tmp / "probe-to", fmShareDenyNone));
  const bool copies = from && to && FileCopyRange(from.Get(), to.Get(), 1) == 1;
  // Both handles are closed before the names are removed, because Windows can refuse to delete a
  // file that is still open. The removal matters to the caller, which later compares the complete
  // list of names in this folder.
  from.Close();
  to.Close();
  std::filesystem::remove(tmp / "probe-from");
  std::filesystem::remove(tmp / "probe-to");
  return copies;
}

// The two names are built from tmp, which works because the base class is constructed first. The
// source has 8389385 bytes: two full copy blocks of 4 MiB and a rest of 777, so a copy has to go
// round its loop more than once and end on a partial block.
class FileCopySeamTest : public FileSeamTest {
 protected:
  void SetUp() override {
    bytes = PatternBytes(2 * 4194304 + 777);
    WriteBytes(source, bytes);
    SetTimes(source, 1300000000, 250);
  }
  const std::string source = tmp / "src.bin";
  const std::string destination = tmp / "dst.bin";
  std::string bytes;
};

TEST_F(FileCopySeamTest, CopiesWholeThroughShortReadsAndWritesAndWithoutKernelCopies) {
  struct Case {
    const char* label;
    // The errno value a kernel copy fails with, or 0 for none. Each of the errors in the table
    // must send the copy to the buffered path and not make it fail.
    int copyRangeError;
    bool copyRangeGivesZero;
    std::size_t readCap;
    std::size_t writeCap;
  };
  const Case cases[] = {
      {"kernel copies", 0, false, SIZE_MAX, SIZE_MAX},
      {"no kernel copies in this kernel", ENOSYS, false, SIZE_MAX, SIZE_MAX},
      {"not across file systems", EXDEV, false, SIZE_MAX, SIZE_MAX},
      {"not on this file system", EOPNOTSUPP, false, SIZE_MAX, SIZE_MAX},
      {"kernel copy reports no data", 0, true, SIZE_MAX, SIZE_MAX},
      {"short reads", ENOSYS, false, 100000, SIZE_MAX},
      {"short writes", ENOSYS, false, SIZE_MAX, 65536},
      {"short reads and writes", EINVAL, false, 1000003, 999983},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove(destination);
    FaultyFileSystem faulty;
    faulty.copyRangeError = c.copyRangeError;
    faulty.copyRangeGivesZero = c.copyRangeGivesZero;
    faulty.readCap = c.readCap;
    faulty.writeCap = c.writeCap;
    {
      UseFileSystem use(faulty);
      EXPECT_TRUE(KwFileCopy(destination, source, fcmAlways));
    }
    EXPECT_EQ(ReadBytes(destination), bytes);
    EXPECT_FALSE(KwFileCompare(source, destination));
    // Either fault makes the kernel copy useless, so the whole file is then expected to pass
    // through reads and writes.
    const bool buffered = c.copyRangeError != 0 || c.copyRangeGivesZero;
    if (buffered) {
      // Every byte went through the 4 MiB block, and no read asked for more than it holds.
      EXPECT_EQ(faulty.largestReadAsked, static_cast<std::size_t>(kKwFileCopyBlock));
      // An exact count: nothing is written twice after the fallback and nothing is left out.
      EXPECT_EQ(faulty.bytesWritten, static_cast<long long>(bytes.size()));
    } else {
      // In the kernel where this file system can, through the block otherwise.
      EXPECT_EQ(faulty.bytesCopiedInKernel + faulty.bytesWritten,
                static_cast<long long>(bytes.size()));
    }
  }
}

TEST_F(FileCopySeamTest, AFailedCopyLeavesTheOldDestinationOrNone) {
  struct Case {
    const char* label;
    int copyRangeError;
    // In this and the other limits -1 means no limit, while 0 stops the very first call. The write
    // limit of 5000000 lets the first block of 4194304 bytes through and fails inside the second;
    // the read limit of 4194304 + 10 likewise ends ten bytes into the second block.
    long long copyRangeLimit;
    long long writeLimit;
    bool writeLimitGivesZero;
    long long readLimit;
    int readLimitError;
    bool closeFails;
  };
  const Case cases[] = {
      {"disk full in a kernel copy", 0, 4194304, -1, false, -1, 0, false},
      {"disk full at the first kernel copy", 0, 0, -1, false, -1, 0, false},
      {"disk full in a buffered write", ENOSYS, -1, 5000000, false, -1, 0, false},
      {"disk full at the first write", ENOSYS, -1, 0, false, -1, 0, false},
      {"writes give 0", ENOSYS, -1, 100, true, -1, 0, false},
      {"read error part way", ENOSYS, -1, -1, false, 4194304 + 10, EIO, false},
      {"read error at once", ENOSYS, -1, -1, false, 0, EIO, false},
      {"closing the copy fails", 0, -1, -1, false, -1, 0, true},
  };
  const bool kernelCopies = SystemCopiesBetweenOpenFiles(tmp);
  for (const Case& c : cases) {
    // A disk that fills after some kernel copies needs a system that makes them.
    if (c.copyRangeLimit > 0 && !kernelCopies) continue;
    // Both starting points matter: an old destination must keep its bytes, and where there was
    // none, no partial copy may appear.
    for (const bool oldThere : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + (oldThere ? ", over an old destination" : ", new"));
      std::filesystem::remove(destination);
      if (oldThere) WriteBytes(destination, "an old destination");
      FaultyFileSystem faulty;
      faulty.copyRangeError = c.copyRangeError;
      faulty.copyRangeLimit = c.copyRangeLimit;
      faulty.writeLimit = c.writeLimit;
      faulty.writeLimitGivesZero = c.writeLimitGivesZero;
      faulty.readLimit = c.readLimit;
      faulty.readLimitError = c.readLimitError;
      faulty.closeFails = c.closeFails;
      {
        UseFileSystem use(faulty);
        EXPECT_FALSE(KwFileCopy(destination, source, fcmAlways));
      }
      if (oldThere) {
        EXPECT_EQ(ReadBytes(destination), "an old destination");
        EXPECT_EQ(NamesIn(tmp.Path()), (Names{"dst.bin", "src.bin"}));
      } else {
        EXPECT_EQ(NamesIn(tmp.Path()), Names{"src.bin"});
      }
      EXPECT_EQ(faulty.OpenHandles(), 0);
      // The source is untouched and can be copied again.
      EXPECT_TRUE(KwFileCopy(destination, source, fcmUpdate));
      EXPECT_EQ(ReadBytes(destination), bytes);
    }
  }
}

TEST_F(FileCopySeamTest, ACopyOverAnOldDestinationIsFlushedBeforeItTakesItsPlace) {
  WriteBytes(destination, "an old destination");
  {
    UseFileSystem use(calls);
    EXPECT_TRUE(KwFileCopy(destination, source, fcmAlways));
  }
  EXPECT_EQ(ReadBytes(destination), bytes);
  // The copy's data went to the disk, then it took the old one's name, then the folder was
  // flushed; the old destination was never emptied or deleted.
  const std::vector<std::string>& names = calls.Names();
  // Gives the position of the first call of that kind. A kind that never occurs gets the length of
  // the list, so a copy without a Sync or a Rename fails the comparisons below.
  const auto at = [&](const std::string& kind) {
    return std::find(names.begin(), names.end(), kind) - names.begin();
  };
  EXPECT_LT(at("Sync"), at("Rename"));
  EXPECT_LT(at("Rename"), at("SyncFolder"));
  EXPECT_EQ(calls.CallsOf("Truncate"), 0);
  EXPECT_EQ(calls.CallsOf("Unlink"), 0);
}

// Whether a destination is out of date is judged by the times, so a copy that could not take over
// the source's times would mislead later updates. The copy is refused instead, and the old
// destination stays.
TEST_F(FileCopySeamTest, ASourceWhoseTimesCannotBeReadIsNotCopied) {
  // The source's first status query is the open's own check; the second reads its times.
  calls.FailNth("Status", 2, std::errc::io_error, FaultyFileSystem::Mode::kOnce, "src.bin");
  WriteBytes(destination, "old");
  {
    UseFileSystem use(calls);
    EXPECT_FALSE(KwFileCopy(destination, source, fcmAlways));
  }
  EXPECT_EQ(ReadBytes(destination), "old");
}

}  // namespace
