// The system's file system behind the seam on POSIX: links opened, followed and read, FIFOs,
// sockets and devices refused by regular-file-only opens, owners and permission bits, advisory
// locks, and calls a signal interrupts repeated.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/FileSystem.h"
#include "tests/platform/files/posix/SpecialFiles.h"
#include "tests/support/TempFolder.h"

namespace {

using kwfs::FileKind;
using kwfs::UniqueFile;

// Exclusive creation fails if the name exists, so a file opened with these flags was made by that
// very open.
constexpr std::uint32_t kNew =
    kwfs::kOpenWrite | kwfs::kOpenCreate | kwfs::kOpenExclusive | kwfs::kOpenNoFollow;

// A row of the tables of opens: what is opened, how, and what the open must report.
struct OpenRow {
  const char* label;
  std::string path;
  std::uint32_t flags;
  // A value-initialised errc is 0, which names no error, so it can mark the rows that must
  // succeed.
  std::errc expected;  // std::errc() for success
};

TEST(PosixFileSystem, LinksAreRefusedOrFollowedAsAsked) {
  TempFolder dir;
  WriteBytes(dir / "file", "abc");
  std::filesystem::create_symlink(dir / "file", dir / "link");
  UniqueFile file;
  // Without following, the link itself is the obstacle, and the open reports that instead of
  // opening the target. The same object is used again below, so a refused open must leave it
  // closed and usable.
  EXPECT_EQ(file.Open(dir / "link", kwfs::kOpenRead | kwfs::kOpenNoFollow),
            std::errc::too_many_symbolic_link_levels);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Open(dir / "link", kwfs::kOpenRead));
  EXPECT_TRUE(file.IsOpen());
}

TEST(PosixFileSystem, ARegularFileOnlyOpenRefusesTheRestAtOnce) {
  TempFolder dir;
  WriteBytes(dir / "file", "abc");
  std::filesystem::create_symlink(dir / "file", dir / "link");
  kwfstest::MakeFifo(dir / "fifo");
  kwfstest::MakeFifo(dir / "read-fifo");
  kwfstest::BoundSocket socket(dir / "socket");
  // A reader on one FIFO, so that opening it for writing would succeed (and so would block on
  // nothing) without the check.
  const int reader = ::open((dir / "read-fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // This reader stays open through all the rows, so the write row on "read-fifo" gets past the
  // system's own refusal and depends on the check of the file's kind.
  ASSERT_GE(reader, 0);
  constexpr std::uint32_t kRead = kwfs::kOpenRead | kwfs::kOpenRegular;
  constexpr std::uint32_t kWrite = kwfs::kOpenWrite | kwfs::kOpenRegular;
  // The two errors show where a FIFO is refused. A non-blocking open for writing with no reader is
  // turned down by the system with ENXIO. With a reader, or for reading, the system allows the
  // open, and the check of the kind then gives EINVAL.
  const OpenRow rows[] = {
      {"a regular file", dir / "file", kRead, std::errc()},
      {"a link to one", dir / "link", kRead, std::errc()},
      {"a new file, created", dir / "new", kWrite | kwfs::kOpenCreate, std::errc()},
      {"a folder", dir.Path(), kRead, std::errc::is_a_directory},
      {"a FIFO nobody writes, to read", dir / "fifo", kRead, std::errc::invalid_argument},
      {"a FIFO, to read and write", dir / "fifo", kRead | kWrite, std::errc::invalid_argument},
      {"a FIFO nobody reads, to write", dir / "fifo", kWrite, std::errc::no_such_device_or_address},
      {"a FIFO being read, to write", dir / "read-fifo", kWrite | kwfs::kOpenTruncate,
       std::errc::invalid_argument},
      {"a FIFO, created if missing", dir / "fifo", kWrite | kwfs::kOpenCreate,
       std::errc::no_such_device_or_address},
      {"a device", "/dev/null", kRead, std::errc::invalid_argument},
      {"a device that never ends", "/dev/zero", kRead, std::errc::invalid_argument},
      {"a socket", dir / "socket", kRead, std::errc::no_such_device_or_address},
  };
  // Set up before the opens, because an open that waits on a FIFO has no partner coming to release
  // it.
  kwfstest::HangGuard guard;
  for (const OpenRow& row : rows) {
    SCOPED_TRACE(row.label);
    UniqueFile file;
    // The mode matters only to a row that creates its file.
    std::error_code ec = file.Open(row.path, row.flags, 0600);
    if (row.expected == std::errc()) {
      // ASSERT leaves the test on failure, so fcntl is not called on a handle that never opened.
      ASSERT_FALSE(ec) << ec.message();
      // The handle waits as usual: the open's own O_NONBLOCK is gone.
      EXPECT_EQ(::fcntl(static_cast<int>(file.Get()), F_GETFL) & O_NONBLOCK, 0);
    } else {
      EXPECT_EQ(ec, row.expected) << ec.message();
      EXPECT_FALSE(file.IsOpen());
    }
  }
  // Neither the create nor the truncate flag may have put a regular file in the FIFO's place.
  EXPECT_TRUE(kwfstest::IsFifo(dir / "fifo"));
  EXPECT_TRUE(kwfstest::IsFifo(dir / "read-fifo"));
  char byte = 0;
  // A non-blocking read gives 0 only when the FIFO is empty and no writer has it open. A stray
  // byte would give 1, and a writer's handle left open would give -1.
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "something was written into the FIFO";
  ::close(reader);

  {
    SCOPED_TRACE("non-blocking asked for as well: kept");
    UniqueFile file;
    ASSERT_FALSE(file.Open(dir / "file", kRead | kwfs::kOpenNonBlocking));
    // The counterpart of the check above: the flag is dropped only when the caller did not ask for
    // it.
    EXPECT_NE(::fcntl(static_cast<int>(file.Get()), F_GETFL) & O_NONBLOCK, 0);
  }
  {
    SCOPED_TRACE("a regular file is emptied once it is known to be one");
    UniqueFile file;
    ASSERT_FALSE(file.Open(dir / "file", kWrite | kwfs::kOpenTruncate));
    file.Close();
    EXPECT_EQ(ReadBytes(dir / "file"), "");
  }
}

TEST(PosixFileSystem, StatusTellsKindsOwnerPermissionsAndIdentity) {
  TempFolder dir;
  WriteBytes(dir / "file", "12345");
  ::chmod((dir / "file").c_str(), 0640);
  std::filesystem::create_symlink(dir / "file", dir / "link");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  kwfs::FileSystem& fs = kwfs::Fs();
  kwfs::FileStatus file, link, followed, fifo, folder;
  ASSERT_FALSE(fs.StatusOf(dir / "file", false, file));
  // The second argument decides whether a link is followed: false describes the link itself, true
  // the file it leads to. Hence link and followed differ although both use the same name.
  ASSERT_FALSE(fs.StatusOf(dir / "link", false, link));
  ASSERT_FALSE(fs.StatusOf(dir / "link", true, followed));
  ASSERT_FALSE(fs.StatusOf(dir / "fifo", false, fifo));
  ASSERT_FALSE(fs.StatusOf(dir.Path(), false, folder));
  EXPECT_EQ(file.kind, FileKind::kRegular);
  EXPECT_EQ(file.size, 5u);
  EXPECT_EQ(file.permissions, 0640u);
  EXPECT_EQ(file.owner, ::geteuid());
  EXPECT_EQ(link.kind, FileKind::kLink);
  EXPECT_EQ(followed.kind, FileKind::kRegular);
  EXPECT_TRUE(followed.SameFileAs(file));
  EXPECT_FALSE(link.SameFileAs(file));
  EXPECT_EQ(fifo.kind, FileKind::kFifo);
  EXPECT_EQ(folder.kind, FileKind::kFolder);

  UniqueFile open;
  ASSERT_FALSE(open.Open(dir / "file", kwfs::kOpenRead));
  kwfs::FileStatus viaHandle;
  ASSERT_FALSE(fs.Status(open.Get(), viaHandle));
  // The handle and the path must give the same identity, so that a caller can tell whether a name
  // still leads to the file it has open.
  EXPECT_TRUE(viaHandle.SameFileAs(file));
  EXPECT_EQ(viaHandle.lastWrite, file.lastWrite);
}

TEST(PosixFileSystem, ListsLinksAsLinks) {
  TempFolder dir;
  WriteBytes(dir / "a", "");
  // A relative target is resolved from the link's own folder, so this leads to "a" beside it.
  std::filesystem::create_symlink("a", dir / "c");
  UniqueFile folder;
  ASSERT_FALSE(folder.Open(dir.Path(), kwfs::kOpenRead | kwfs::kOpenFolder));
  std::vector<kwfs::FolderEntry> entries;
  ASSERT_FALSE(kwfs::Fs().ListFolder(folder.Get(), entries));
  // The map frees the check from the order of the listing, which is not fixed. A size of 2 also
  // shows that "." and ".." are left out.
  std::map<std::string, FileKind> kinds;
  for (const auto& e : entries) kinds[e.name] = e.kind;
  ASSERT_EQ(kinds.size(), 2u);
  kwfs::FileStatus status;
  ASSERT_FALSE(kwfs::Fs().StatusAt(folder.Get(), "c", false, status));
  EXPECT_EQ(status.kind, FileKind::kLink);
  // Some file systems do not give an entry's kind in a listing, so unknown is accepted; StatusAt
  // above gives the sure answer.
  EXPECT_TRUE(kinds["c"] == FileKind::kLink || kinds["c"] == FileKind::kUnknown);
}

TEST(PosixFileSystem, ATryLockOnAHeldFileSaysItIsHeld) {
  TempFolder dir;
  WriteBytes(dir / "f", "");
  // Two separate opens of one file in one process. The refusal below requires that a lock belongs
  // to the open, not to the process, or the second request would simply be granted.
  UniqueFile first, second;
  ASSERT_FALSE(first.Open(dir / "f", kwfs::kOpenRead));
  ASSERT_FALSE(second.Open(dir / "f", kwfs::kOpenRead));
  kwfs::FileSystem& fs = kwfs::Fs();
  ASSERT_FALSE(fs.Lock(first.Get(), kwfs::LockKind::kExclusive, kwfs::LockWait::kTry));
  // A waiting lock would never return here, since the holder is this same thread.
  EXPECT_EQ(fs.Lock(second.Get(), kwfs::LockKind::kShared, kwfs::LockWait::kTry),
            std::errc::resource_unavailable_try_again);
  first.Close();  // closing releases it
  EXPECT_FALSE(fs.Lock(second.Get(), kwfs::LockKind::kExclusive, kwfs::LockWait::kTry));
  // A folder can be locked too.
  UniqueFile folder;
  ASSERT_FALSE(folder.Open(dir.Path(), kwfs::kOpenRead | kwfs::kOpenFolder));
  EXPECT_FALSE(fs.Lock(folder.Get(), kwfs::LockKind::kExclusive, kwfs::LockWait::kTry));
}

TEST(PosixFileSystem, PermissionsAreSetExactlyAndLinksRead) {
  TempFolder dir;
  UniqueFile file;
  ASSERT_FALSE(file.Open(dir / "f", kNew, 0600));
  // This umask would turn 0644 into 0600 if it were applied, so finding 0644 below proves that the
  // bits are set exactly.
  const mode_t old = ::umask(077);
  // EXPECT goes on after a failure, so the process-wide umask is restored either way.
  EXPECT_FALSE(kwfs::Fs().SetPermissions(file.Get(), 0644));
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
  // st_mode also holds the file type; the mask keeps the permission bits and the three special
  // ones.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  std::filesystem::create_symlink("../some/where", dir / "l");
  std::string target;
  EXPECT_FALSE(kwfs::Fs().ReadLink(dir / "l", target));
  // The link's text comes back as stored, though nothing exists at that place.
  EXPECT_EQ(target, "../some/where");
  EXPECT_EQ(kwfs::Fs().ReadLink(dir / "f", target), std::errc::invalid_argument);
}

// The signal needs a real handler: an ignored one would not interrupt the read, and the default
// action of SIGUSR1 ends the process.
void Nothing(int) {}

TEST(PosixFileSystem, ReadsInterruptedBySignalsAreRepeated) {
  // A handler without SA_RESTART makes the system end a waiting read with EINTR; the read
  // through the seam must wait on and give the bytes.
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = Nothing;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // Atomic because the signalling loop reads it while the reader runs. The plain variables beside
  // it are read only after join.
  std::atomic<bool> done{false};
  std::size_t got = 0;
  std::error_code ec;
  char byte = 0;
  std::thread reader([&] {
    // The pipe is empty, so this waits. If an interruption were passed on, it would return early
    // with an error and no byte.
    ec = kwfs::Fs().Read(pipeEnds[0], &byte, 1, got);
    done = true;
  });
  // Interrupt the waiting read many times, then let it have its byte.
  for (int i = 0; i < 50 && !done; ++i) {
    ::pthread_kill(reader.native_handle(), SIGUSR1);
    ::usleep(1000);
  }
  // This byte is what releases the reader; join would otherwise wait for ever.
  ASSERT_EQ(::write(pipeEnds[1], "x", 1), 1);
  reader.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(byte, 'x');
}

}  // namespace
