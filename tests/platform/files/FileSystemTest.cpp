// The system's file system behind the seam, on every system: what opens report, listings and
// statuses; and the tests' fake, which fails the Nth call of a kind. Links, locks, permissions
// and signals are tested in posix/, share modes and names in win32/.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

using kwfs::FileKind;
using kwfs::UniqueFile;

// Checks the file system that kwfs::Fs() gives against real files in a TempFolder of each test's
// own, then the fake that stands in front of it. The tests call the interface directly and mostly
// compare its error codes with portable std::errc values, so one expectation serves each system.
// UniqueFile holds the handles and is closed by hand where a later step reopens or renames the
// same file. The last test puts the fake in place with ScopedOverride, after which both kwfs::Fs()
// and UniqueFile::Open go through it.
constexpr std::uint32_t kNew =
    kwfs::kOpenWrite | kwfs::kOpenCreate | kwfs::kOpenExclusive | kwfs::kOpenNoFollow;

TEST(FileSystem, OpensAsAskedAndSaysWhyNot) {
  TempFolder dir;
  WriteBytes(dir / "file", "abc");
  std::filesystem::create_directory(dir / "sub");
  struct Row {
    const char* label;
    std::string path;
    std::uint32_t flags;
    std::errc expected;  // std::errc() for success
  };
  // The rows share one folder and run in order. Creating "new" succeeds because no earlier row
  // made that name; a second such row would get file_exists.
  const Row rows[] = {
      {"read an existing file", dir / "file", kwfs::kOpenRead, std::errc()},
      {"read a missing one", dir / "none", kwfs::kOpenRead, std::errc::no_such_file_or_directory},
      {"create exclusively over a file", dir / "file", kNew, std::errc::file_exists},
      {"create exclusively a new one", dir / "new", kNew, std::errc()},
      {"no-follow on a plain file", dir / "file", kwfs::kOpenRead | kwfs::kOpenNoFollow,
       std::errc()},
      {"a folder as a folder", dir / "sub", kwfs::kOpenRead | kwfs::kOpenFolder, std::errc()},
      {"a file as a folder", dir / "file", kwfs::kOpenRead | kwfs::kOpenFolder,
       std::errc::not_a_directory},
      {"an empty name", "", kwfs::kOpenRead, std::errc::no_such_file_or_directory},
      {"inside a missing folder", dir / "none/file", kwfs::kOpenRead,
       std::errc::no_such_file_or_directory},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    UniqueFile file;
    std::error_code ec = file.Open(row.path, row.flags, 0600);
    // std::errc() is only the table's mark for success, so that case is tested by the code's own
    // truth value.
    if (row.expected == std::errc()) {
      EXPECT_FALSE(ec) << ec.message();
    } else {
      EXPECT_EQ(ec, row.expected) << ec.message();
    }
    // Holds for both outcomes: a failed open must leave the UniqueFile without a handle.
    EXPECT_EQ(file.IsOpen(), !ec);
  }
}

TEST(FileSystem, StatusTellsKindsSizesTimesAndIdentity) {
  TempFolder dir;
  WriteBytes(dir / "file", "12345");
  // Same content and size as "file", so SameFileAs cannot pass below by comparing those.
  WriteBytes(dir / "other", "12345");
  SetTimes(dir / "file", 1500000000);
  kwfs::FileSystem& fs = kwfs::Fs();
  kwfs::FileStatus file, other, folder;
  ASSERT_FALSE(fs.StatusOf(dir / "file", false, file));
  ASSERT_FALSE(fs.StatusOf(dir / "other", true, other));
  ASSERT_FALSE(fs.StatusOf(dir.Path(), false, folder));
  EXPECT_EQ(file.kind, FileKind::kRegular);
  EXPECT_EQ(file.size, 5u);
  // Both literals fit a 32-bit int but their product, 1.5e18, does not, so the multiplication
  // starts from FileTimeNs.
  EXPECT_EQ(file.lastWrite, kwfs::FileTimeNs{1500000000} * 1000000000);
  EXPECT_EQ(folder.kind, FileKind::kFolder);
  EXPECT_FALSE(other.SameFileAs(file));
  EXPECT_FALSE(folder.SameFileAs(file));
  kwfs::FileStatus missing;
  EXPECT_EQ(fs.StatusOf(dir / "missing", true, missing), std::errc::no_such_file_or_directory);
  EXPECT_EQ(fs.StatusOf("", true, missing), std::errc::no_such_file_or_directory);

  // The same file asked through a handle instead of a name must give the same identity, time and
  // size.
  UniqueFile open;
  ASSERT_FALSE(open.Open(dir / "file", kwfs::kOpenRead));
  kwfs::FileStatus viaHandle;
  ASSERT_FALSE(fs.Status(open.Get(), viaHandle));
  EXPECT_TRUE(viaHandle.SameFileAs(file));
  EXPECT_EQ(viaHandle.lastWrite, file.lastWrite);
  EXPECT_EQ(viaHandle.size, 5u);
  // Renamed, it is the same file.
  open.Close();
  ASSERT_FALSE(fs.Rename(dir / "file", dir / "renamed"));
  kwfs::FileStatus renamed;
  ASSERT_FALSE(fs.StatusOf(dir / "renamed", true, renamed));
  // file was filled in before the rename, so this match shows that identity belongs to the file
  // and not to its name.
  EXPECT_TRUE(renamed.SameFileAs(file));
}

TEST(FileSystem, ListsAFolderWithTheKindsItKnows) {
  TempFolder dir;
  WriteBytes(dir / "a", "");
  WriteBytes(dir / ".hidden", "");
  std::filesystem::create_directory(dir / "b");
  UniqueFile folder;
  ASSERT_FALSE(folder.Open(dir.Path(), kwfs::kOpenRead | kwfs::kOpenFolder));
  std::vector<kwfs::FolderEntry> entries;
  ASSERT_FALSE(kwfs::Fs().ListFolder(folder.Get(), entries));
  std::map<std::string, FileKind> kinds;
  // Keyed by name, so the checks below do not depend on the order of the listing.
  for (const auto& e : entries) kinds[e.name] = e.kind;
  ASSERT_EQ(kinds.size(), 3u);  // no "." or ".."
  for (const auto& [name, kind] : kinds) {
    SCOPED_TRACE(name);
    kwfs::FileStatus status;
    ASSERT_FALSE(kwfs::Fs().StatusAt(folder.Get(), name, false, status));
    // A listing may leave a kind unknown, and a caller then has to ask StatusAt. A kind it does
    // give must agree with the status.
    if (kind != FileKind::kUnknown) {
      EXPECT_EQ(kind, status.kind);
    }
  }
  EXPECT_EQ(kinds.count(".hidden"), 1u);
  // Listed twice from the same handle: the same entries.
  std::vector<kwfs::FolderEntry> again;
  // The first listing has already run through this handle, so a full second one shows that
  // ListFolder starts from the beginning each time.
  ASSERT_FALSE(kwfs::Fs().ListFolder(folder.Get(), again));
  EXPECT_EQ(again.size(), entries.size());
  // An empty folder lists nothing.
  UniqueFile empty;
  ASSERT_FALSE(empty.Open(dir / "b", kwfs::kOpenRead | kwfs::kOpenFolder));
  // again still holds the three entries from before. Finding it empty afterwards shows that
  // ListFolder replaces the content of the vector and does not append to it.
  ASSERT_FALSE(kwfs::Fs().ListFolder(empty.Get(), again));
  EXPECT_TRUE(again.empty());
}

TEST(FileSystem, MakesFoldersRenamesOverNamesAndRemovesThem) {
  TempFolder dir;
  kwfs::FileSystem& fs = kwfs::Fs();
  // An error_code is true when it holds an error, so EXPECT_FALSE means that the call succeeded.
  EXPECT_FALSE(fs.MakeFolder(dir / "sub", 0700));
  EXPECT_EQ(fs.MakeFolder(dir / "sub", 0700), std::errc::file_exists);
  // MakeFolder makes one level only; the missing parent is an error.
  EXPECT_EQ(fs.MakeFolder(dir / "none/sub", 0700), std::errc::no_such_file_or_directory);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
  EXPECT_FALSE(fs.SyncFolder(dir / "sub"));

  WriteBytes(dir / "old", "old");
  WriteBytes(dir / "new", "new");
  EXPECT_FALSE(fs.Rename(dir / "new", dir / "old"));  // over the old name
  EXPECT_EQ(ReadBytes(dir / "old"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));
  EXPECT_EQ(fs.Rename(dir / "none", dir / "old"), std::errc::no_such_file_or_directory);

  // This success also shows that the failed rename above left its target in place.
  EXPECT_FALSE(fs.Unlink(dir / "old"));
  EXPECT_FALSE(std::filesystem::exists(dir / "old"));
  EXPECT_EQ(fs.Unlink(dir / "old"), std::errc::no_such_file_or_directory);
  // Any error will do, because systems name this refusal differently: Linux gives EISDIR where
  // POSIX has EPERM.
  EXPECT_TRUE(fs.Unlink(dir / "sub"));  // not a folder
  EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
}

TEST(FileSystem, ReadsWritesCutsAndFlushesAnOpenFile) {
  TempFolder dir;
  kwfs::FileSystem& fs = kwfs::Fs();
  UniqueFile file;
  ASSERT_FALSE(file.Open(dir / "f", kNew, 0600));
  std::size_t written = 0;
  ASSERT_FALSE(fs.Write(file.Get(), "abcdef", 6, written));
  EXPECT_EQ(written, 6u);
  EXPECT_FALSE(fs.Sync(file.Get()));
  EXPECT_FALSE(fs.Truncate(file.Get(), 3));
  kwfs::FileStatus status;
  ASSERT_FALSE(fs.Status(file.Get(), status));
  EXPECT_EQ(status.size, 3u);
  EXPECT_FALSE(fs.Truncate(file.Get(), 5));  // extended with zero bytes
  file.Close();
  // The length is given because the string would otherwise end at the first zero byte, after
  // "abc".
  EXPECT_EQ(ReadBytes(dir / "f"), std::string("abc\0\0", 5));

  ASSERT_FALSE(file.Open(dir / "f", kwfs::kOpenRead));
  char buffer[8];
  std::size_t got = 0;
  ASSERT_FALSE(fs.Read(file.Get(), buffer, sizeof buffer, got));
  EXPECT_EQ(got, 5u);
  // The end of the file is no error: the call succeeds and only got tells it.
  ASSERT_FALSE(fs.Read(file.Get(), buffer, sizeof buffer, got));
  EXPECT_EQ(got, 0u);  // the end
  // Emptied when opened so.
  file.Close();
  ASSERT_FALSE(file.Open(dir / "f", kwfs::kOpenWrite | kwfs::kOpenTruncate));
  ASSERT_FALSE(fs.Status(file.Get(), status));
  EXPECT_EQ(status.size, 0u);
  EXPECT_EQ(fs.Close(kwfs::kNoFile), std::errc::bad_file_descriptor);
}

TEST(FaultyFileSystem, FailsTheNthCallOfAKindAndNamesOpensByWhatTheyAsk) {
  TempFolder dir;
  WriteBytes(dir / "f", "abcdef");
  kwfstest::FaultyFileSystem fake;
  // The failed call never reaches the system, so the file position does not move. Read 1 gives
  // "ab", read 2 fails, and read 3 goes on with "cd".
  fake.FailNth("Read", 2, std::errc::io_error);
  fake.Refuse("Open", std::errc::permission_denied, "/denied");
  // The fake forwards to SystemFileSystem() and not to Fs(), so it does not call itself while it
  // is in place.
  kwbase::ScopedOverride<kwfs::FileSystem> use(fake);
  kwfs::FileSystem& fs = kwfs::Fs();
  ASSERT_EQ(&fs, &fake);
  UniqueFile file;
  ASSERT_FALSE(file.Open(dir / "f", kwfs::kOpenRead));
  char buffer[2];
  std::size_t got = 0;
  EXPECT_FALSE(fs.Read(file.Get(), buffer, 2, got));
  EXPECT_EQ(fs.Read(file.Get(), buffer, 2, got), std::errc::io_error);
  EXPECT_FALSE(fs.Read(file.Get(), buffer, 2, got));  // once only
  EXPECT_EQ(std::string(buffer, got), "cd");
  UniqueFile denied;
  EXPECT_EQ(denied.Open(dir / "denied", kNew, 0600), std::errc::permission_denied);
  EXPECT_FALSE(denied.Open(dir / "allowed", kNew, 0600));
  // Calls are counted on entry, so the failed read and the refused open are included. "Open" takes
  // in one "Open(read)" and two "Open(new)".
  EXPECT_EQ(fake.CallsOf("Read"), 3);
  EXPECT_EQ(fake.CallsOf("Open"), 3);
  EXPECT_EQ(fake.CallsOf("Open(new)"), 2);
  EXPECT_EQ(fake.FirstFailed(), "Read");
  // The refused open left no handle; the two are "f" and "allowed", which the variable denied now
  // holds.
  EXPECT_EQ(fake.OpenHandles(), 2);
  file.Close();
  denied.Close();
  EXPECT_EQ(fake.OpenHandles(), 0);
}

}  // namespace
