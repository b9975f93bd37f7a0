// The POSIX side of the file routines: descriptors as handles, advisory locks standing in for
// share modes. Every file-system call goes through the kwfs::FileSystem seam.
#include "platform/files/Files.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>

#include "platform/files/FileSystem.h"
#include "platform/files/FilesOs.h"

namespace {

using kwfs::Fs;

// Leaves ec's error number in errno, as the routines of Files.h promise.
void SetErrno(std::error_code ec) { errno = ec ? ec.value() : 0; }

// The handle as a seam handle; kNoFile for one that cannot be a descriptor.
kwfs::FileHandle Fd(THandle handle) {
  return handle < 0 || handle > INT_MAX ? kwfs::kNoFile : static_cast<kwfs::FileHandle>(handle);
}

// Closes file keeping the error that made us close it in errno.
THandle CloseAndFail(kwfs::FileHandle file, std::error_code ec) {
  Fs().Close(file);
  SetErrno(ec);
  return kInvalidHandle;
}

// The lock that a share mode stands for: exclusive for no sharing, shared otherwise. False for a
// share value that is not one of the fmShare... constants.
bool LockForShare(std::uint32_t mode, kwfs::LockKind& kind) {
  switch (mode & 0xF0u) {
    case fmShareCompat:
    case fmShareExclusive: kind = kwfs::LockKind::kExclusive; return true;
    case fmShareDenyWrite:
    case fmShareDenyRead:
    case fmShareDenyNone: kind = kwfs::LockKind::kShared; return true;
    default: return false;
  }
}

// Opens name with flags as a regular file only (anything else is refused at once, never waited
// for), takes the lock without waiting and, when asked, empties it; the file is only emptied
// once the lock is held.
THandle OpenLocked(const std::string& name, std::uint32_t flags, kwfs::LockKind lock, bool empty) {
  if (name.empty()) {
    errno = ENOENT;
    return kInvalidHandle;
  }
  kwfs::FileSystem& fs = Fs();
  kwfs::FileHandle file = kwfs::kNoFile;
  std::error_code ec = fs.Open(name, flags | kwfs::kOpenRegular, 0666, file);
  if (ec) {
    SetErrno(ec);
    return kInvalidHandle;
  }
  kwfs::FileStatus status;
  if ((ec = fs.Status(file, status))) return CloseAndFail(file, ec);
  if ((ec = fs.Lock(file, lock, kwfs::LockWait::kTry))) return CloseAndFail(file, ec);
  if (empty && status.size != 0 && (ec = fs.Truncate(file, 0))) return CloseAndFail(file, ec);
  return static_cast<THandle>(file);
}

constexpr std::size_t kPrepareFrom = std::size_t{8} << 20;  // buffers worth preparing
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kPopulateStep = std::uintptr_t{4} << 20;

std::uintptr_t AlignUp(std::uintptr_t value, std::uintptr_t unit) {
  return (value + unit - 1) & ~(unit - 1);
}
std::uintptr_t AlignDown(std::uintptr_t value, std::uintptr_t unit) { return value & ~(unit - 1); }

// Makes the memory of a large buffer ready while reads fill it. Fresh memory costs a page fault
// and the zeroing of a page on its first touch; on a large read that adds up to a good part of
// the read's own time. So: ask for huge pages (fewer faults), and let a helper thread fault the
// pages in, front to back in 4 MiB steps, while the reads fill the buffer behind it: the system
// zeroes pages several times faster than a read fills them, so after the first step the reads
// find their pages ready. Both are only advice to the system and never change the buffer's
// bytes; a failure of either just leaves the faults to the reads. The helper is joined when this
// goes.
class PageReadiness {
 public:
  PageReadiness(void* buffer, std::size_t size) {
    if (size < kPrepareFrom) return;
    kwfs::FileSystem& fs = Fs();
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t end = start + size;
    const std::uintptr_t hugeLow = AlignUp(start, kHugePage);
    const std::uintptr_t hugeHigh = AlignDown(end, kHugePage);
    if (hugeHigh > hugeLow) {
      fs.AdviseMemory(reinterpret_cast<void*>(hugeLow), hugeHigh - hugeLow,
                      kwfs::MemoryAdvice::kHugePages);
    }
    if (std::thread::hardware_concurrency() < 2) return;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::uintptr_t page = pageSize > 0 ? static_cast<std::uintptr_t>(pageSize) : 4096;
    const std::uintptr_t low = AlignUp(start, page);
    const std::uintptr_t high = AlignDown(end, page);
    if (high <= low) return;
    try {
      helper_ = std::thread([&fs, low, high] {
        for (std::uintptr_t from = low; from < high;) {
          const std::uintptr_t to = high - from > kPopulateStep ? from + kPopulateStep : high;
          if (fs.AdviseMemory(reinterpret_cast<void*>(from), to - from,
                              kwfs::MemoryAdvice::kPopulateWrite)) {
            return;
          }
          from = to;
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: the reads fault the pages in themselves.
    }
  }
  ~PageReadiness() {
    if (helper_.joinable()) helper_.join();
  }
  PageReadiness(const PageReadiness&) = delete;
  PageReadiness& operator=(const PageReadiness&) = delete;

 private:
  std::thread helper_;
};

constexpr std::int64_t kNsPerSecond = 1000000000;

TFileTime FromNs(kwfs::FileTimeNs ns) {
  std::int64_t seconds = ns / kNsPerSecond;
  std::int64_t rest = ns % kNsPerSecond;
  if (rest < 0) {
    rest += kNsPerSecond;
    --seconds;
  }
  return TFileTime{seconds, static_cast<std::int32_t>(rest)};
}

bool ToNs(const TFileTime& time, kwfs::FileTimeNs& out) {
  if (time.Nanoseconds < 0 || time.Nanoseconds > 999999999) return false;
  out = time.Seconds * kNsPerSecond + time.Nanoseconds;
  return true;
}

// The status of name, links followed; false (errno set) when it cannot be had.
bool StatusOf(const std::string& name, kwfs::FileStatus& status) {
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  std::error_code ec = Fs().StatusOf(name, true, status);
  SetErrno(ec);
  return !ec;
}

}  // namespace

namespace kwfiles {

bool IsFolderSeparator(char c) { return c == '/'; }

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool MakeOneFolder(const std::string& path) {
  std::error_code ec = Fs().MakeFolder(path, 0777);
  SetErrno(ec);
  return !ec;
}

THandle HandleOfSeam(kwfs::FileHandle file) { return static_cast<THandle>(file); }

int ErrnoOf(std::error_code ec) { return ec ? ec.value() : 0; }

bool HoldForReplacement(const std::string& name, TReplaceOld old, TFileHandle& held) {
  held =
      TFileHandle(old == TReplaceOld::kRewrite ? FileOpen(name, fmOpenReadWrite | fmShareDenyNone)
                                               : FileOpen(name, fmOpenRead | fmShareExclusive));
  return static_cast<bool>(held);
}

}  // namespace kwfiles

bool FileExists(const std::string& name) {
  kwfs::FileStatus status;
  return StatusOf(name, status) && status.kind == kwfs::FileKind::kRegular;
}

bool DirectoryExists(const std::string& name) {
  kwfs::FileStatus status;
  return StatusOf(name, status) && status.kind == kwfs::FileKind::kFolder;
}

bool FileGetStatus(const std::string& name, TFileStatus& result) {
  kwfs::FileStatus status;
  if (!StatusOf(name, status)) return false;
  result.Size = static_cast<std::int64_t>(status.size);
  result.LastWrite = FromNs(status.lastWrite);
  result.IsFolder = status.kind == kwfs::FileKind::kFolder;
  result.IsPlainFile = status.kind == kwfs::FileKind::kRegular;
  return true;
}

THandle FileOpen(const std::string& name, std::uint32_t mode) {
  std::uint32_t flags = 0;
  switch (mode & 0x3u) {
    case fmOpenRead: flags = kwfs::kOpenRead; break;
    case fmOpenWrite: flags = kwfs::kOpenWrite; break;
    case fmOpenReadWrite: flags = kwfs::kOpenReadWrite; break;
    default: errno = EINVAL; return kInvalidHandle;
  }
  kwfs::LockKind lock{};
  if (!LockForShare(mode, lock)) {
    errno = EINVAL;
    return kInvalidHandle;
  }
  return OpenLocked(name, flags, lock, false);
}

THandle FileCreate(const std::string& name) { return FileCreate(name, fmShareExclusive); }

THandle FileCreate(const std::string& name, std::uint32_t mode) {
  kwfs::LockKind lock{};
  if (!LockForShare(mode, lock)) {
    errno = EINVAL;
    return kInvalidHandle;
  }
  return OpenLocked(name, kwfs::kOpenReadWrite | kwfs::kOpenCreate, lock, true);
}

namespace {

// The seam handle behind handle for a read or write of count bytes at buffer, or kNoFile (errno
// set) for an invalid handle, a negative count or a missing buffer.
kwfs::FileHandle TransferFd(THandle handle, const void* buffer, std::int64_t count) {
  const kwfs::FileHandle fd = Fd(handle);
  if (fd == kwfs::kNoFile) {
    errno = EBADF;
    return kwfs::kNoFile;
  }
  if (count < 0 || (buffer == nullptr && count > 0)) {
    errno = EINVAL;
    return kwfs::kNoFile;
  }
  return fd;
}

}  // namespace

std::int32_t FileRead(THandle handle, void* buffer, std::int32_t count) {
  const kwfs::FileHandle fd = TransferFd(handle, buffer, count);
  if (fd == kwfs::kNoFile) return -1;
  if (count == 0) return 0;
  std::size_t got = 0;
  std::error_code ec = Fs().Read(fd, buffer, static_cast<std::size_t>(count), got);
  if (ec) {
    SetErrno(ec);
    return -1;
  }
  return static_cast<std::int32_t>(got);
}

std::int64_t FileReadFully(THandle handle, void* buffer, std::int64_t count) {
  const kwfs::FileHandle fd = TransferFd(handle, buffer, count);
  if (fd == kwfs::kNoFile) return -1;
  if (count == 0) return 0;
  PageReadiness ready(buffer, static_cast<std::size_t>(count));
  kwfs::FileSystem& fs = Fs();
  char* bytes = static_cast<char*>(buffer);
  constexpr std::int64_t kMostPerRead = std::int64_t{1} << 30;
  std::int64_t have = 0;
  while (have < count) {
    const std::int64_t want = count - have < kMostPerRead ? count - have : kMostPerRead;
    std::size_t got = 0;
    std::error_code ec = fs.Read(fd, bytes + have, static_cast<std::size_t>(want), got);
    if (ec) {
      SetErrno(ec);
      return have > 0 ? have : -1;
    }
    if (got == 0) break;  // the file ended early
    have += static_cast<std::int64_t>(got);
  }
  return have;
}

std::int32_t FileWrite(THandle handle, const void* buffer, std::int32_t count) {
  const kwfs::FileHandle fd = TransferFd(handle, buffer, count);
  if (fd == kwfs::kNoFile) return -1;
  kwfs::FileSystem& fs = Fs();
  const char* bytes = static_cast<const char*>(buffer);
  std::int32_t done = 0;
  while (done < count) {
    std::size_t wrote = 0;
    std::error_code ec = fs.Write(fd, bytes + done, static_cast<std::size_t>(count - done), wrote);
    if (!ec && wrote == 0) ec = std::make_error_code(std::errc::no_space_on_device);
    if (ec) {
      SetErrno(ec);  // no progress without an error: the system takes no more
      return done > 0 ? done : -1;
    }
    done += static_cast<std::int32_t>(wrote);
  }
  return done;
}

bool FileClose(THandle handle) {
  const kwfs::FileHandle fd = Fd(handle);
  if (fd == kwfs::kNoFile) {
    errno = EBADF;
    return false;
  }
  std::error_code ec = Fs().Close(fd);
  SetErrno(ec);
  return !ec;
}

std::int64_t FileGetSize(THandle handle) {
  const kwfs::FileHandle fd = Fd(handle);
  if (fd == kwfs::kNoFile) {
    errno = EBADF;
    return -1;
  }
  kwfs::FileStatus status;
  if (std::error_code ec = Fs().Status(fd, status)) {
    SetErrno(ec);
    return -1;
  }
  return static_cast<std::int64_t>(status.size);
}

bool FileSetSize(THandle handle, std::int64_t size) {
  const kwfs::FileHandle fd = Fd(handle);
  if (fd == kwfs::kNoFile) {
    errno = EBADF;
    return false;
  }
  if (size < 0) {
    errno = EINVAL;
    return false;
  }
  std::error_code ec = Fs().Truncate(fd, static_cast<std::uint64_t>(size));
  SetErrno(ec);
  return !ec;
}

bool FileDelete(const std::string& name) {
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  kwfs::FileSystem& fs = Fs();
  kwfs::FileStatus status;
  if (std::error_code ec = fs.StatusOf(name, false, status)) {
    SetErrno(ec);
    return false;
  }
  if (status.kind == kwfs::FileKind::kFolder) {
    errno = EISDIR;
    return false;
  }
  if (status.kind == kwfs::FileKind::kRegular) {
    // Hold the file exclusively while deleting it, so that a file open through this layer is
    // refused as on Windows. A file this process may not read cannot be checked; it is deleted.
    kwfs::FileHandle file = kwfs::kNoFile;
    if (!fs.Open(name, kwfs::kOpenRead | kwfs::kOpenNoFollow | kwfs::kOpenNonBlocking, 0, file)) {
      if (std::error_code ec = fs.Lock(file, kwfs::LockKind::kExclusive, kwfs::LockWait::kTry)) {
        fs.Close(file);
        errno = ec == std::errc::resource_unavailable_try_again ? EBUSY : ec.value();
        return false;
      }
      std::error_code ec = fs.Unlink(name);
      fs.Close(file);
      SetErrno(ec);
      return !ec;
    }
  }
  std::error_code ec = fs.Unlink(name);
  SetErrno(ec);
  return !ec;
}

bool GetFileTime(THandle handle, TFileTime* creation, TFileTime* lastAccess, TFileTime* lastWrite) {
  const kwfs::FileHandle fd = Fd(handle);
  if (fd == kwfs::kNoFile) {
    errno = EBADF;
    return false;
  }
  kwfs::FileStatus status;
  if (std::error_code ec = Fs().Status(fd, status)) {
    SetErrno(ec);
    return false;
  }
  if (creation != nullptr) {
    *creation = FromNs(status.hasCreation ? status.creation : status.lastChange);
  }
  if (lastAccess != nullptr) *lastAccess = FromNs(status.lastAccess);
  if (lastWrite != nullptr) *lastWrite = FromNs(status.lastWrite);
  return true;
}

bool SetFileTime(THandle handle, const TFileTime* /*creation: not settable on POSIX*/,
                 const TFileTime* lastAccess, const TFileTime* lastWrite) {
  const kwfs::FileHandle fd = Fd(handle);
  if (fd == kwfs::kNoFile) {
    errno = EBADF;
    return false;
  }
  kwfs::FileTimeNs access = 0;
  kwfs::FileTimeNs write = 0;
  if ((lastAccess != nullptr && !ToNs(*lastAccess, access)) ||
      (lastWrite != nullptr && !ToNs(*lastWrite, write))) {
    errno = EINVAL;
    return false;
  }
  if (lastAccess == nullptr && lastWrite == nullptr) return true;
  std::error_code ec = Fs().SetTimes(fd, lastAccess != nullptr ? &access : nullptr,
                                     lastWrite != nullptr ? &write : nullptr);
  SetErrno(ec);
  return !ec;
}

std::int64_t FileCopyRange(THandle source, THandle destination, std::int64_t count) {
  const kwfs::FileHandle in = Fd(source);
  const kwfs::FileHandle out = Fd(destination);
  if (in == kwfs::kNoFile || out == kwfs::kNoFile) {
    errno = EBADF;
    return -1;
  }
  if (count <= 0) return 0;
  // Linux moves at most about 2 GiB per call anyway.
  const std::size_t chunk =
      count > INT32_MAX ? static_cast<std::size_t>(INT32_MAX) : static_cast<std::size_t>(count);
  std::size_t copied = 0;
  std::error_code ec = Fs().CopyRange(in, out, chunk, copied);
  if (!ec) return static_cast<std::int64_t>(copied);
  SetErrno(ec);
  switch (ec.value()) {
    case ENOSYS:      // no such call in this kernel
    case EXDEV:       // across file systems (older kernels)
    case EINVAL:      // a file system or file kind without support
    case EOPNOTSUPP:  // the same
    case EBADF:       // a descriptor kind it does not take (an appending file...)
      return kCopyRangeUnsupported;
    default: return -1;
  }
}

std::string ExtractFilePath(const std::string& name) {
  std::string::size_type last = name.rfind('/');
  return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}
