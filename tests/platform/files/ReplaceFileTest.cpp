// The crash-safe replacement on every system: contents, every call failing, short and refused
// writes, names planted in the way, folders, and the random source under threads. Permissions,
// links, FIFOs, other users and the file-size limit are tested in posix/, the system's share
// modes and read-only files in win32/.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/files/RandomBits.h"
#include "platform/files/ReplaceFile.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/platform/files/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using kwfstest::FaultyFileSystem;
using UseFileSystem = kwbase::ScopedOverride<kwfs::FileSystem>;
using kwfstest::NamesIn;

// Each round starts from a different state of the name: missing, filled or empty. The exact folder
// listing at the end of a round is what catches a temporary file left behind.
TEST(ReplaceFile, WritesTheWholeContentAndLeavesNothingElse) {
  TempFolder dir;
  const std::string name = dir / "f";
  // Null stands for no file at all, while "" is a file that exists and is empty. The cast is
  // needed because a bare nullptr has a type of its own, and the braced list must have one element
  // type.
  for (const char* old : {static_cast<const char*>(nullptr), "old", ""}) {
    SCOPED_TRACE(old != nullptr ? std::string("over \"") + old + "\"" : "a new file");
    // Clears what the round before left. Removing a missing name is no error, so the first round
    // passes here too.
    std::filesystem::remove(name);
    if (old != nullptr) WriteBytes(name, old);
    const std::string bytes = PatternBytes(100000);  // zero bytes included
    std::string why;
    EXPECT_FALSE(kwfs::ReplaceFile(name, bytes, {}, &why)) << why;
    EXPECT_EQ(ReadBytes(name), bytes);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});
  }
  // An empty content makes an empty file.
  EXPECT_FALSE(kwfs::ReplaceFile(dir / "f", ""));
  EXPECT_EQ(ReadBytes(dir / "f"), "");
  // A name without a folder part is replaced in the current folder.
  const std::filesystem::path previous = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is put back before the result is
  // checked; ec carries the outcome across.
  std::filesystem::current_path(dir.Path());
  const std::error_code ec = kwfs::ReplaceFile("here", "x");
  std::filesystem::current_path(previous);
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_EQ(ReadBytes(dir / "here"), "x");
}

TEST(ReplaceFile, ANameAsLongAsTheFileSystemTakesCanBeReplaced) {
  TempFolder dir;
  // 255 is the usual limit for one name. A temporary name made by adding to the target's name
  // would exceed it, and the replacement would fail here.
  const std::string name = dir / std::string(255, 'n');
  WriteBytes(name, "old");
  std::string why;
  EXPECT_FALSE(kwfs::ReplaceFile(name, "new", {}, &why)) << why;
  EXPECT_EQ(ReadBytes(name), "new");
}

TEST(ReplaceFile, EveryCallFailingLeavesTheOldFileOrTheNewAndNoTemporary) {
  TempFolder dir;
  const std::string name = dir / "target";
  // A first run in which nothing fails counts the calls that one replacement makes. The loop below
  // then repeats the replacement once for each of them, failing a different call each time.
  int calls = 0;
  {
    WriteBytes(name, "old content");
    FaultyFileSystem counting;
    UseFileSystem use(counting);
    ASSERT_FALSE(kwfs::ReplaceFile(name, "new content"));
    calls = counting.Calls();
  }
  // With a count of zero the loop would run no round and the test would pass without testing
  // anything.
  ASSERT_GT(calls, 6);
  for (int n = 1; n <= calls; ++n) {
    WriteBytes(name, "old content");
    FaultyFileSystem fs;
    // Calls are counted from 1 and Names() from 0, so the call failed in round n is Names()[n -
    // 1]; round 1 fails Names()[0].
    fs.FailAt(n);
    std::string why;
    std::error_code ec;
    {
      // The block ends the override before the checks, so reading the file and listing the folder
      // do not go through the failing object. That is why ec and why are declared outside it.
      UseFileSystem use(fs);
      ec = kwfs::ReplaceFile(name, "new content", {}, &why);
    }
    SCOPED_TRACE(testing::Message() << "call " << n << " (" << fs.Names()[n - 1] << "): " << why);
    const std::string now = ReadBytes(name);
    if (fs.FirstFailed() == "Unlink") {
      // Only the clean-up of a temporary file can fail here, and none is made before it.
      EXPECT_FALSE(ec);
    } else {
      EXPECT_TRUE(ec) << "a failed call reported as success";
      EXPECT_FALSE(why.empty());
    }
    // The folder is flushed once the new file has its name, so this failure is the one that
    // reports an error together with the new content. After any other error the old content must
    // still be there.
    if (fs.FirstFailed() == "SyncFolder") {
      EXPECT_EQ(now, "new content");  // in place, but not flushed
    } else if (ec) {
      EXPECT_EQ(now, "old content");
    }
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"target"});
  }
}

TEST(ReplaceFile, ShortWritesAreCompletedAndAWriteThatTakesNothingFails) {
  TempFolder dir;
  const std::string name = dir / "f";
  WriteBytes(name, "old");
  const std::string bytes = PatternBytes(70001);
  {
    FaultyFileSystem fs;
    // Each write takes at most 3 bytes, so 70001 bytes need 23334 writes, the last one taking 2. A
    // caller that ignored the count written would leave gaps.
    fs.writeCap = 3;
    UseFileSystem use(fs);
    EXPECT_FALSE(kwfs::ReplaceFile(name, bytes));
  }
  EXPECT_EQ(ReadBytes(name), bytes);
  struct Row {
    const char* label;
    bool zero;
  };
  for (const Row& row : {Row{"the disk fills", false}, Row{"writes take nothing", true}}) {
    SCOPED_TRACE(row.label);
    FaultyFileSystem fs;
    fs.writeLimit = 1000;
    // Chooses how the full disk shows itself: as an error, or as a write that succeeds and takes 0
    // bytes. A loop that only waited for the rest to be taken would never end on the second.
    fs.writeLimitGivesZero = row.zero;
    std::string why;
    std::error_code ec;
    {
      UseFileSystem use(fs);
      // The leading "x" makes the new content differ from what the file already holds; without it,
      // the check below could not tell an untouched file from a replaced one.
      ec = kwfs::ReplaceFile(name, "x" + bytes, {}, &why);
    }
    EXPECT_EQ(ec, std::errc::no_space_on_device);
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
    EXPECT_EQ(ReadBytes(name), bytes);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});
  }
}

TEST(ReplaceFile, PiecesAreWrittenInOrderAsOneContent) {
  TempFolder dir;
  const std::string name = dir / "f";
  const std::string big = PatternBytes(70001);  // zero bytes included
  struct Row {
    const char* label;
    // The views own nothing. They point into big and into literals, so big must outlive the rows.
    std::vector<std::string_view> pieces;
    std::size_t writeCap;  // 0: writes take what they are given
  };
  const std::vector<Row> rows = {
      {"no pieces", {}, 0},
      {"empty pieces only", {"", ""}, 0},
      {"one piece", {big}, 0},
      {"pieces with empty ones between", {"ab", "", big, "", "cd"}, 0},
      {"short writes across pieces", {"abc", big, "d"}, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Restores a known content each round. For the rows whose pieces add up to nothing, this shows
    // that the file is really emptied.
    WriteBytes(name, "old");
    std::string expected;
    for (std::string_view piece : row.pieces) expected += piece;
    FaultyFileSystem fs;
    if (row.writeCap != 0) fs.writeCap = row.writeCap;
    std::string why;
    std::error_code ec;
    {
      UseFileSystem use(fs);
      ec = kwfs::ReplaceFile(name, std::span<const std::string_view>(row.pieces), {}, &why);
    }
    EXPECT_FALSE(ec) << why;
    EXPECT_EQ(ReadBytes(name), expected);
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});
  }
}

TEST(ReplaceFile, AContentWrittenPieceByPieceReplacesTheFileOnlyWhenWhole) {
  TempFolder dir;
  const std::string name = dir / "f";
  // Writes the content in pieces through the seam, failing with fail after the first piece.
  auto writer = [](std::error_code fail) {
    // The writer runs after the outer lambda has returned, so it keeps its own copy of fail.
    return [fail](kwfs::FileHandle file) -> std::error_code {
      std::size_t written = 0;
      for (const char* piece : {"first ", "second"}) {
        if (std::error_code ec = kwfs::Fs().Write(file, piece, std::strlen(piece), written)) {
          return ec;
        }
        // Tested after a write, so "first " is already in the temporary file when the writer gives
        // up. An empty error code counts as false, and then both pieces are written.
        if (fail) return fail;
      }
      return {};
    };
  };
  WriteBytes(name, "old");
  EXPECT_FALSE(kwfs::ReplaceFileWith(name, writer({})));
  EXPECT_EQ(ReadBytes(name), "first second");

  std::string why;
  EXPECT_EQ(
      kwfs::ReplaceFileWith(name, writer(std::make_error_code(std::errc::io_error)), {}, &why),
      std::errc::io_error);
  // Position 0 means the message begins with these words.
  EXPECT_EQ(why.find("cannot write"), 0u) << why;
  EXPECT_EQ(ReadBytes(name), "first second");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});

  // What the writer raises passes, and takes its temporary file with it.
  EXPECT_THROW(kwfs::ReplaceFileWith(
                   name, [](kwfs::FileHandle) -> std::error_code { throw std::bad_alloc(); }),
               std::bad_alloc);
  EXPECT_EQ(ReadBytes(name), "first second");
  EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"f"});
}

TEST(ReplaceFile, ANamePlantedInTheWayIsLeftAloneAndAnotherIsDrawn) {
  TempFolder dir;
  const std::string name = dir / "f";
  WriteBytes(name, "old");
  FaultyFileSystem fs;
  std::vector<std::string> planted;
  // The hook has to run before the open it announces: the file it writes then makes the exclusive
  // open find the name taken.
  fs.onCall = [&](int, const std::string& kind, const std::string& path) {
    if (kind == "Open(new)" && planted.size() < 3) {
      WriteBytes(path, "planted");  // someone else made that name first
      planted.push_back(path);
    }
  };
  {
    UseFileSystem use(fs);
    std::string why;
    EXPECT_FALSE(kwfs::ReplaceFile(name, "new", {}, &why)) << why;
  }
  EXPECT_EQ(ReadBytes(name), "new");
  ASSERT_EQ(planted.size(), 3u);
  for (const std::string& path : planted) EXPECT_EQ(ReadBytes(path), "planted");
  // Three opens meet a planted name and the fourth succeeds, so 3 + 1 = 4.
  EXPECT_EQ(fs.CallsOf("Open(new)"), 4);
  // The temporary names are short, whatever the target's name.
  for (const std::string& path : planted) {
    const std::string base = path.substr(path.rfind('/') + 1);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    EXPECT_EQ(base.rfind(kwfs::kTemporaryPrefix, 0), 0u);
    EXPECT_EQ(base.size(), kwfs::kTemporaryPrefix.size() + 12);
  }
}

TEST(ReplaceFile, AFolderIsRefused) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "folder");
  std::string why;
  EXPECT_EQ(kwfs::ReplaceFile(dir / "folder", "x", {}, &why), std::errc::is_a_directory);
  EXPECT_NE(why.find("a folder"), std::string::npos) << why;
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"folder"}));
}

TEST(RandomBits, ThreadsDrawAtOnceAndNeverTheSame) {
  constexpr int kThreads = 16;
  constexpr int kDraws = 2000;
  // Sized before any thread starts, so the outer vector never moves, and each thread appends only
  // to its own inner one. No lock is needed.
  std::vector<std::vector<std::uint64_t>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&drawn, t] {
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(kwfs::RandomBits());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::uint64_t> all;
  for (const auto& one : drawn) all.insert(one.begin(), one.end());
  // The set drops repeats, so 16 * 2000 = 32000 entries means no value came twice. For evenly
  // spread 64-bit values, a chance repeat among so few is about 3 in 100 billion.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kDraws));
}

}  // namespace
