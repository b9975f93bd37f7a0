// The system's file system behind the seam on Windows, checked against the system's own calls:
// share modes, creation times, the system's error numbers, long paths, devices, pipes, byte-range
// locks and the read-only flag. (Names in the ANSI code page: PathTextTest.cpp.)
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/files/win32/SystemError.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using kwfs::FileKind;
using kwfs::UniqueFile;

// Shuts out other openers whether they want to read, write or delete.
constexpr std::uint32_t kDenyAll =
    kwfs::kOpenDenyRead | kwfs::kOpenDenyWrite | kwfs::kOpenDenyDelete;

// A handle of the system's own, closed at the end of the scope.
class SystemHandle {
 public:
  // Takes ownership of the handle. Copying is deleted because two owners would close the same
  // handle twice. The empty value is INVALID_HANDLE_VALUE, which CreateFileW returns on failure,
  // so a refused open can be wrapped and asked with IsOpen.
  explicit SystemHandle(HANDLE handle) : handle_(handle) {}
  ~SystemHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  SystemHandle(const SystemHandle&) = delete;
  SystemHandle& operator=(const SystemHandle&) = delete;
  HANDLE Get() const { return handle_; }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Opens past the layer, as another program would. OPEN_EXISTING means that it creates nothing, and
// the caller owns the returned handle, which is INVALID_HANDLE_VALUE when the system refuses.
HANDLE OpenDirectly(const fs::path& path, DWORD access, DWORD share) {
  return CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(WindowsFileSystem, DenyFlagsAreTheSystemsShareModes) {
  TempFolder dir;
  const std::string name = dir / "f";
  WriteBytes(name, "abc");
  // The system checks share modes both ways: the new opener must also allow the access already
  // held. Sharing everything leaves the held handle's deny flags as the one possible reason for a
  // refusal, and keeps the three probes from blocking one another.
  const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  struct Row {
    const char* label;
    std::uint32_t deny;
    bool reader;   // another program may open it for reading
    bool writer;   // ... for writing
    bool deleter;  // ... delete it
  };
  const Row rows[] = {
      {"shared with all", 0, true, true, true},
      {"deny reading", kwfs::kOpenDenyRead, false, true, true},
      {"deny writing", kwfs::kOpenDenyWrite, true, false, true},
      {"deny deleting", kwfs::kOpenDenyDelete, true, true, false},
      {"deny all", kDenyAll, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    UniqueFile held;
    // Held for reading and writing while the three probes run. The handles close at the end of
    // each pass, so the next row starts with nothing open.
    ASSERT_FALSE(held.Open(name, kwfs::kOpenReadWrite | row.deny));
    SystemHandle reader(OpenDirectly(name, GENERIC_READ, all));
    EXPECT_EQ(reader.IsOpen(), row.reader);
    SystemHandle writer(OpenDirectly(name, GENERIC_WRITE, all));
    EXPECT_EQ(writer.IsOpen(), row.writer);
    // DELETE is the access a deletion needs. Asking for it tests the permission without removing
    // the file, which the next rows still use.
    SystemHandle deleter(OpenDirectly(name, DELETE, all));
    EXPECT_EQ(deleter.IsOpen(), row.deleter);
  }
  // A refused open says why as the portable condition, and keeps the system's number.
  UniqueFile held;
  // Denying everything makes even a second reader fail, so the error can be looked at from several
  // sides below.
  ASSERT_FALSE(held.Open(name, kwfs::kOpenRead | kDenyAll));
  UniqueFile second;
  const std::error_code ec = second.Open(name, kwfs::kOpenRead);
  EXPECT_EQ(ec, std::errc::device_or_resource_busy);
  // One error code answers in two ways: compared with std::errc it is "busy", while value()
  // remains the system's number, 32, which the message must contain too.
  EXPECT_EQ(ec.value(), ERROR_SHARING_VIOLATION);
  EXPECT_NE(ec.message().find("32"), std::string::npos) << ec.message();
  EXPECT_EQ(kwfs::Fs().Unlink(name), std::errc::device_or_resource_busy);
  // For callers that speak errno, the same code is turned into EBUSY instead of the raw 32.
  EXPECT_EQ(kwfs::win32::ErrnoOf(ec), EBUSY);
}

// With kOpenRegular the kind of the file decides the result. A folder and a device are told apart
// by their errors, and asking to empty the device changes nothing about its refusal.
TEST(WindowsFileSystem, ARegularFileOnlyOpenRefusesTheRestAtOnce) {
  TempFolder dir;
  WriteBytes(dir / "file", "abc");
  constexpr std::uint32_t kRead = kwfs::kOpenRead | kwfs::kOpenRegular;
  constexpr std::uint32_t kWrite = kwfs::kOpenWrite | kwfs::kOpenRegular;
  struct Row {
    const char* label;
    std::string path;
    std::uint32_t flags;
    std::errc expected;  // std::errc() for success
  };
  const Row rows[] = {
      {"a regular file", dir / "file", kRead, std::errc()},
      {"a new file, created", dir / "new", kWrite | kwfs::kOpenCreate, std::errc()},
      {"a folder", dir.Path(), kRead, std::errc::is_a_directory},
      {"a device", "NUL", kRead, std::errc::invalid_argument},
      {"a device, to write and empty", "NUL", kWrite | kwfs::kOpenTruncate,
       std::errc::invalid_argument},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    UniqueFile file;
    const std::error_code ec = file.Open(row.path, row.flags, 0600);
    // Success is checked as "no error" by itself, since std::errc() is the zero value and stands
    // for no failure condition.
    if (row.expected == std::errc()) {
      EXPECT_FALSE(ec) << ec.message();
    } else {
      EXPECT_EQ(ec, row.expected) << ec.message();
    }
    // The handle must be open exactly when no error was returned, so a refused open may not leave
    // one behind.
    EXPECT_EQ(file.IsOpen(), !ec);
  }
  // The file opened for reading keeps its content through all the rows.
  EXPECT_EQ(ReadBytes(dir / "file"), "abc");
}

TEST(WindowsFileSystem, SystemErrorsCompareAsTheirPortableConditions) {
  struct Row {
    DWORD code;
    std::errc condition;
  };
  // Several system codes may share one condition, such as the two for a full disk. A lock
  // violation maps to "try again", unlike the sharing violation tested above, which is "busy".
  const Row rows[] = {
      {ERROR_FILE_NOT_FOUND, std::errc::no_such_file_or_directory},
      {ERROR_PATH_NOT_FOUND, std::errc::no_such_file_or_directory},
      {ERROR_ACCESS_DENIED, std::errc::permission_denied},
      {ERROR_FILE_EXISTS, std::errc::file_exists},
      {ERROR_ALREADY_EXISTS, std::errc::file_exists},
      {ERROR_DISK_FULL, std::errc::no_space_on_device},
      {ERROR_HANDLE_DISK_FULL, std::errc::no_space_on_device},
      {ERROR_LOCK_VIOLATION, std::errc::resource_unavailable_try_again},
      {ERROR_INVALID_HANDLE, std::errc::bad_file_descriptor},
      {ERROR_DIR_NOT_EMPTY, std::errc::directory_not_empty},
      {ERROR_GEN_FAILURE, std::errc::io_error},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    const std::error_code ec = kwfs::win32::SystemError(row.code);
    EXPECT_EQ(ec, row.condition);
    // The number survives the mapping. ERROR_PATH_NOT_FOUND keeps its value 3, for example, while
    // it compares equal to no_such_file_or_directory and ErrnoOf gives ENOENT, which is 2.
    EXPECT_EQ(ec.value(), static_cast<int>(row.code));
    EXPECT_EQ(kwfs::win32::ErrnoOf(ec), static_cast<int>(row.condition));
  }
  // Zero is the system's success code, so it must give an empty error, and an empty error must
  // give errno 0.
  EXPECT_FALSE(kwfs::win32::SystemError(0));
  EXPECT_EQ(kwfs::win32::ErrnoOf({}), 0);
}

// Whether the system keeps a creation time that is set: Windows does; Wine 8 keeps the one the
// host's file system gives and takes a new one without a word.
bool SystemKeepsCreationTimes(const fs::path& probe) {
  // Creates the probe file, which stays in the caller's temporary folder; the handle closes on
  // return.
  SystemHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                CREATE_ALWAYS, 0, nullptr));
  FILETIME early{};
  // A time long past can't be mistaken for the one the file got when it was created just now.
  early.dwHighDateTime = 0x01000000;
  FILETIME got{};
  // The success of SetFileTime proves nothing here, so the time is read back and both halves are
  // compared. A step that fails ends the chain and gives false.
  return file.IsOpen() && SetFileTime(file.Get(), &early, nullptr, nullptr) &&
         GetFileTime(file.Get(), &got, nullptr, nullptr) &&
         got.dwHighDateTime == early.dwHighDateTime && got.dwLowDateTime == early.dwLowDateTime;
}

TEST(WindowsFileSystem, TheCreationTimeIsSetAndReadBack) {
  TempFolder dir;
  // Without this the exact comparisons below would fail for a reason that lies in the system and
  // not in the layer.
  if (!SystemKeepsCreationTimes(fs::path(dir / "probe"))) {
    GTEST_SKIP() << "this system does not keep the creation times it is given (Wine)";
  }
  const std::string name = dir / "t.bin";
  WriteBytes(name, "times");
  TFileHandle file(FileOpen(name, fmOpenReadWrite));
  ASSERT_TRUE(file);
  // The system counts in steps of 100 ns, so 100 and 500 are whole steps, 1 and 5, and come back
  // without rounding.
  const TFileTime creation{42, 100};
  const TFileTime write{1500000000, 500};
  // The null in the middle leaves the access time out; the creation and write times are set
  // together.
  EXPECT_TRUE(SetFileTime(file.Get(), &creation, nullptr, &write));
  // As the system has it: 100 ns steps since 1601.
  FILETIME made{};
  ASSERT_TRUE(::GetFileTime(reinterpret_cast<HANDLE>(file.Get()), &made, nullptr, nullptr));
  // FILETIME holds the count in two 32-bit halves. The high one is widened before the shift, which
  // would otherwise lose it.
  const std::uint64_t units = (std::uint64_t{made.dwHighDateTime} << 32) | made.dwLowDateTime;
  // The large constant is the number of steps from 1601 to 1970. Adding 42 seconds (420000000
  // steps) and 100 ns (1 step) gives 116444736420000001.
  EXPECT_EQ(units, 116444736000000000u + 42u * 10000000u + 1u);
  TFileTime gotCreation;
  TFileTime gotWrite;
  ASSERT_TRUE(GetFileTime(file.Get(), &gotCreation, nullptr, &gotWrite));
  EXPECT_EQ(gotCreation.Seconds, 42);
  EXPECT_EQ(gotCreation.Nanoseconds, 100);
  EXPECT_EQ(gotWrite.Seconds, write.Seconds);
  EXPECT_EQ(gotWrite.Nanoseconds, 500);
}

TEST(WindowsFileSystem, NamesLongerThanTheOldLimitWork) {
  TempFolder dir;
  std::string folder = dir.Path();
  kwfs::FileSystem& files = kwfs::Fs();
  // Each level adds 31 characters, a slash and 30 letters, so 20 levels add 620 and pass MAX_PATH,
  // which is 260. The levels are made one by one, and a failure prints the length at which it
  // happened.
  for (int i = 0; i < 20; ++i) {
    folder += "/" + std::string(30, static_cast<char>('a' + i));
    ASSERT_FALSE(files.MakeFolder(folder, 0700)) << folder.size();
  }
  // Guards the test itself: with a shorter path the calls below would prove nothing about long
  // names.
  ASSERT_GT(folder.size(), std::size_t{MAX_PATH});
  const std::string name = folder + "/f.txt";
  UniqueFile file;
  ASSERT_FALSE(file.Open(name, kwfs::kOpenWrite | kwfs::kOpenCreate, 0600));
  std::size_t written = 0;
  ASSERT_FALSE(files.Write(file.Get(), "long", 4, written));
  file.Close();
  kwfs::FileStatus status;
  ASSERT_FALSE(files.StatusOf(name, true, status));
  EXPECT_EQ(status.size, 4u);
  EXPECT_TRUE(FileExists(name));
  // Both names are beyond the limit here, so the old and the new one each have to be converted for
  // it.
  ASSERT_FALSE(files.Rename(name, folder + "/g.txt"));
  EXPECT_FALSE(files.Unlink(folder + "/g.txt"));
  // Relative and with "..", as the system reads a short name.
  EXPECT_FALSE(files.StatusOf(folder + "/../" + std::string(30, 't'), true, status));
  // The last folder's name is 30 times "t" ('a' + 19), so going up and down again leads back to
  // it.
  EXPECT_EQ(status.kind, FileKind::kFolder);
}

TEST(WindowsFileSystem, DevicesAndPipesAreNoRegularFiles) {
  kwfs::FileStatus status;
  ASSERT_FALSE(kwfs::Fs().StatusOf("NUL", true, status));
  // The status call succeeds for a device; it is the kind that tells a caller not to treat it as a
  // file.
  EXPECT_EQ(status.kind, FileKind::kOther);
  HANDLE readEnd = INVALID_HANDLE_VALUE;
  HANDLE writeEnd = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  // The guard owns the read end. The write end is left out because the test closes it by hand to
  // produce the end of the data.
  SystemHandle reading(readEnd);
  ASSERT_FALSE(kwfs::Fs().Status(reinterpret_cast<kwfs::FileHandle>(readEnd), status));
  EXPECT_EQ(status.kind, FileKind::kFifo);
  // The writer gone, a read is the end.
  CloseHandle(writeEnd);
  char byte = 0;
  // Starts at a value that a one-byte read can't give, so the zero checked below must have been
  // written by the call.
  std::size_t got = 7;
  // ReadFile reports a broken pipe once the writer has gone. The layer must turn that into success
  // with zero bytes, the way a file's end looks.
  EXPECT_FALSE(kwfs::Fs().Read(reinterpret_cast<kwfs::FileHandle>(readEnd), &byte, 1, got));
  EXPECT_EQ(got, 0u);
}

TEST(WindowsFileSystem, LocksHoldBackLockersButNotReadersOrWriters) {
  TempFolder dir;
  const std::string name = dir / "f";
  WriteBytes(name, "abc");
  UniqueFile first, second;
  ASSERT_FALSE(first.Open(name, kwfs::kOpenReadWrite));
  ASSERT_FALSE(second.Open(name, kwfs::kOpenReadWrite));
  kwfs::FileSystem& files = kwfs::Fs();
  // kTry returns at once instead of waiting. In this single thread a waiting request against the
  // other handle's lock would never end.
  ASSERT_FALSE(files.Lock(first.Get(), kwfs::LockKind::kExclusive, kwfs::LockWait::kTry));
  // The lock belongs to the handle, so a second handle conflicts even within one process, and a
  // shared request fails against an exclusive lock.
  EXPECT_EQ(files.Lock(second.Get(), kwfs::LockKind::kShared, kwfs::LockWait::kTry),
            std::errc::resource_unavailable_try_again);
  char buffer[3];
  std::size_t got = 0;
  // Windows keeps other handles from the bytes in an exclusively locked range. That these three
  // can be read means the lock must lie clear of the content.
  EXPECT_FALSE(files.Read(second.Get(), buffer, 3, got));
  EXPECT_EQ(got, 3u);
  std::size_t written = 0;
  EXPECT_FALSE(files.Write(second.Get(), "d", 1, written));
  EXPECT_EQ(written, 1u);
  first.Close();  // closing releases it
  // The same request that failed above now succeeds, which shows that the close gave the lock
  // back.
  EXPECT_FALSE(files.Lock(second.Get(), kwfs::LockKind::kShared, kwfs::LockWait::kTry));
}

TEST(WindowsFileSystem, PermissionsAreTheReadOnlyFlag) {
  TempFolder dir;
  const std::string name = dir / "f";
  UniqueFile file;
  ASSERT_FALSE(file.Open(name, kwfs::kOpenWrite | kwfs::kOpenCreate, 0644));
  kwfs::FileSystem& files = kwfs::Fs();
  kwfs::FileStatus status;
  ASSERT_FALSE(files.Status(file.Get(), status));
  // Asked for 0644, the file reports 0666: the system has one flag to keep, so a writable file
  // reads as 0666 and a read-only one as 0444, whatever the finer bits were.
  EXPECT_EQ(status.permissions, 0666u);
  EXPECT_EQ(status.owner, 0u);
  ASSERT_FALSE(files.SetPermissions(file.Get(), 0444));
  ASSERT_FALSE(files.Status(file.Get(), status));
  EXPECT_EQ(status.permissions, 0444u);
  file.Close();
  // Asks the system itself, so that the layer's two calls can't merely agree with each other.
  EXPECT_EQ(GetFileAttributesW(fs::path(name).c_str()) & FILE_ATTRIBUTE_READONLY,
            DWORD{FILE_ATTRIBUTE_READONLY});
  // The flag blocks writing but not reading, and the writable folder around the file passes the
  // same check.
  EXPECT_EQ(files.CheckAccess(name, kwfs::AccessCheck::kWrite), std::errc::permission_denied);
  EXPECT_FALSE(files.CheckAccess(name, kwfs::AccessCheck::kRead));
  EXPECT_FALSE(files.CheckAccess(dir.Path(), kwfs::AccessCheck::kWrite));
  // Removed like any other name, and made read-only from the start when asked.
  EXPECT_FALSE(files.Unlink(name));
  EXPECT_FALSE(fs::exists(name));
  ASSERT_FALSE(file.Open(name, kwfs::kOpenWrite | kwfs::kOpenCreate, 0400));
  ASSERT_FALSE(files.Status(file.Get(), status));
  // 0400 has no owner write bit, so the file is created read-only and reports 0444. The handle
  // that created it was still opened for writing.
  EXPECT_EQ(status.permissions, 0444u);
}

TEST(WindowsFileSystem, NoCopiesInsideTheSystemAndNoMemoryAdvice) {
  TempFolder dir;
  WriteBytes(dir / "a", "abc");
  UniqueFile from, to;
  ASSERT_FALSE(from.Open(dir / "a", kwfs::kOpenRead));
  ASSERT_FALSE(to.Open(dir / "b", kwfs::kOpenWrite | kwfs::kOpenCreate, 0600));
  // A value other than zero, to show that the refused call sets the count itself.
  std::size_t copied = 9;
  // This error tells a caller that the system offers no such copy, as opposed to a copy that was
  // tried and failed.
  EXPECT_EQ(kwfs::Fs().CopyRange(from.Get(), to.Get(), 3, copied),
            std::errc::function_not_supported);
  EXPECT_EQ(copied, 0u);
  // This value is no open handle. It must be reported as such, so the handles are checked before
  // the answer "not supported" is given.
  EXPECT_EQ(kwfs::Fs().CopyRange(from.Get(), kwfs::FileHandle{1} << 40, 3, copied),
            std::errc::bad_file_descriptor);
  char memory[64];
  EXPECT_EQ(kwfs::Fs().AdviseMemory(memory, sizeof memory, kwfs::MemoryAdvice::kHugePages),
            std::errc::function_not_supported);
}

}  // namespace
