// The POSIX side of the file routines: descriptors as handles, advisory locks standing in for
// share modes, statx and futimens for the times. Every system call goes through FileSysCalls.
#include "platform/files/Files.h"

#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>

#include "platform/files/FilesOs.h"
#include "platform/files/posix/FileSysCalls.h"

namespace {

FileSysCalls& Sys() { return CurrentFileSysCalls(); }

// The descriptor of a handle, or -1 (errno EBADF) for one that cannot be a descriptor.
int Fd(THandle handle) {
  if (handle < 0 || handle > INT_MAX) {
    errno = EBADF;
    return -1;
  }
  return static_cast<int>(handle);
}

// Calls f again while it fails with EINTR.
template <class F>
auto Retry(F f) {
  auto result = f();
  while (result == -1 && errno == EINTR) result = f();
  return result;
}

// Closes fd keeping the errno of the failure that made us close it.
THandle CloseAndFail(int fd) {
  int saved = errno;
  Sys().Close(fd);
  errno = saved;
  return kInvalidHandle;
}

// The lock that a share mode stands for: exclusive for no sharing, shared otherwise. False for a
// share value that is not one of the fmShare... constants.
bool LockForShare(std::uint32_t mode, int& operation) {
  switch (mode & 0xF0u) {
    case fmShareCompat:
    case fmShareExclusive: operation = LOCK_EX; return true;
    case fmShareDenyWrite:
    case fmShareDenyRead:
    case fmShareDenyNone: operation = LOCK_SH; return true;
    default: return false;
  }
}

// Opens name with flags, refuses a folder, takes the lock without waiting and, when asked,
// empties a plain file; the file is only emptied once the lock is held.
THandle OpenLocked(const std::string& name, int flags, int lockOperation, bool empty) {
  if (name.empty()) {
    errno = ENOENT;
    return kInvalidHandle;
  }
  int fd = Retry([&] { return Sys().Open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666); });
  if (fd < 0) return kInvalidHandle;
  struct stat status {};
  if (Sys().Fstat(fd, status) != 0) return CloseAndFail(fd);
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return CloseAndFail(fd);
  }
  if (Retry([&] { return Sys().Flock(fd, lockOperation | LOCK_NB); }) != 0) return CloseAndFail(fd);
  if (empty && S_ISREG(status.st_mode) && status.st_size != 0 &&
      Retry([&] { return Sys().Ftruncate(fd, 0); }) != 0) {
    return CloseAndFail(fd);
  }
  return fd;
}

// Advice values that older C library headers may not name yet (Linux 5.14 and later).
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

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
// find their pages ready. Both are only advice to the system and never change the buffer's bytes; a
// failure of either just leaves the faults to the reads. The helper is joined when this goes.
class PageReadiness {
 public:
  PageReadiness(void* buffer, std::size_t size) {
    if (size < kPrepareFrom) return;
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t end = start + size;
    const std::uintptr_t hugeLow = AlignUp(start, kHugePage);
    const std::uintptr_t hugeHigh = AlignDown(end, kHugePage);
    if (hugeHigh > hugeLow) {
      Sys().Madvise(reinterpret_cast<void*>(hugeLow), hugeHigh - hugeLow, MADV_HUGEPAGE);
    }
    if (std::thread::hardware_concurrency() < 2) return;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::uintptr_t page = pageSize > 0 ? static_cast<std::uintptr_t>(pageSize) : 4096;
    const std::uintptr_t low = AlignUp(start, page);
    const std::uintptr_t high = AlignDown(end, page);
    if (high <= low) return;
    try {
      helper_ = std::thread([low, high] {
        for (std::uintptr_t from = low; from < high;) {
          const std::uintptr_t to = high - from > kPopulateStep ? from + kPopulateStep : high;
          if (Sys().Madvise(reinterpret_cast<void*>(from), to - from, kPopulateWrite) != 0) return;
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

TFileTime FromTimestamp(const struct statx_timestamp& t) {
  return TFileTime{t.tv_sec, static_cast<std::int32_t>(t.tv_nsec)};
}

bool ToTimespec(const TFileTime* time, struct timespec& out) {
  if (time == nullptr) {
    out.tv_sec = 0;
    out.tv_nsec = UTIME_OMIT;
    return true;
  }
  if (time->Nanoseconds < 0 || time->Nanoseconds > 999999999) return false;
  out.tv_sec = static_cast<time_t>(time->Seconds);
  out.tv_nsec = time->Nanoseconds;
  return true;
}

}  // namespace

namespace kwfiles {

bool IsFolderSeparator(char c) { return c == '/'; }

bool MakeOneFolder(const std::string& path) {
  return Retry([&] { return Sys().Mkdir(path.c_str(), 0777); }) == 0;
}

}  // namespace kwfiles

bool FileExists(const std::string& name) {
  struct stat status {};
  return !name.empty() && Sys().Stat(name.c_str(), status) == 0 && S_ISREG(status.st_mode);
}

bool DirectoryExists(const std::string& name) {
  struct stat status {};
  return !name.empty() && Sys().Stat(name.c_str(), status) == 0 && S_ISDIR(status.st_mode);
}

bool FileGetStatus(const std::string& name, TFileStatus& result) {
  struct stat status {};
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  if (Sys().Stat(name.c_str(), status) != 0) return false;
  result.Size = static_cast<std::int64_t>(status.st_size);
  result.LastWrite = TFileTime{static_cast<std::int64_t>(status.st_mtim.tv_sec),
                               static_cast<std::int32_t>(status.st_mtim.tv_nsec)};
  result.IsFolder = S_ISDIR(status.st_mode);
  result.IsPlainFile = S_ISREG(status.st_mode);
  return true;
}

THandle FileOpen(const std::string& name, std::uint32_t mode) {
  int flags = 0;
  switch (mode & 0x3u) {
    case fmOpenRead: flags = O_RDONLY; break;
    case fmOpenWrite: flags = O_WRONLY; break;
    case fmOpenReadWrite: flags = O_RDWR; break;
    default: errno = EINVAL; return kInvalidHandle;
  }
  int lock = 0;
  if (!LockForShare(mode, lock)) {
    errno = EINVAL;
    return kInvalidHandle;
  }
  return OpenLocked(name, flags, lock, false);
}

THandle FileCreate(const std::string& name) { return FileCreate(name, fmShareExclusive); }

THandle FileCreate(const std::string& name, std::uint32_t mode) {
  int lock = 0;
  if (!LockForShare(mode, lock)) {
    errno = EINVAL;
    return kInvalidHandle;
  }
  return OpenLocked(name, O_RDWR | O_CREAT, lock, true);
}

namespace {

// The descriptor behind handle for a read or write of count bytes at buffer, or -1 (errno set)
// for an invalid handle, a negative count or a missing buffer.
int TransferFd(THandle handle, const void* buffer, std::int64_t count) {
  const int fd = Fd(handle);
  if (fd < 0) return -1;
  if (count < 0 || (buffer == nullptr && count > 0)) {
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

std::int32_t FileRead(THandle handle, void* buffer, std::int32_t count) {
  const int fd = TransferFd(handle, buffer, count);
  if (fd < 0) return -1;
  if (count == 0) return 0;
  ssize_t got = Retry([&] { return Sys().Read(fd, buffer, static_cast<size_t>(count)); });
  return got < 0 ? -1 : static_cast<std::int32_t>(got);
}

std::int64_t FileReadFully(THandle handle, void* buffer, std::int64_t count) {
  const int fd = TransferFd(handle, buffer, count);
  if (fd < 0) return -1;
  if (count == 0) return 0;
  PageReadiness ready(buffer, static_cast<std::size_t>(count));
  char* bytes = static_cast<char*>(buffer);
  constexpr std::int64_t kMostPerRead = std::int64_t{1} << 30;
  std::int64_t have = 0;
  while (have < count) {
    const std::int64_t want = count - have < kMostPerRead ? count - have : kMostPerRead;
    ssize_t got = Retry([&] { return Sys().Read(fd, bytes + have, static_cast<size_t>(want)); });
    if (got < 0) return have > 0 ? have : -1;
    if (got == 0) break;  // the file ended early
    have += got;
  }
  return have;
}

std::int32_t FileWrite(THandle handle, const void* buffer, std::int32_t count) {
  const int fd = TransferFd(handle, buffer, count);
  if (fd < 0) return -1;
  const char* bytes = static_cast<const char*>(buffer);
  std::int32_t done = 0;
  while (done < count) {
    ssize_t wrote =
        Retry([&] { return Sys().Write(fd, bytes + done, static_cast<size_t>(count - done)); });
    if (wrote <= 0) {
      if (wrote == 0) errno = ENOSPC;  // no progress: the system takes no more
      return done > 0 ? done : -1;
    }
    done += static_cast<std::int32_t>(wrote);
  }
  return done;
}

bool FileClose(THandle handle) {
  int fd = Fd(handle);
  if (fd < 0) return false;
  // Not retried on EINTR: the descriptor is released either way on Linux.
  return Sys().Close(fd) == 0;
}

std::int64_t FileGetSize(THandle handle) {
  int fd = Fd(handle);
  if (fd < 0) return -1;
  struct stat status {};
  if (Sys().Fstat(fd, status) != 0) return -1;
  return static_cast<std::int64_t>(status.st_size);
}

bool FileSetSize(THandle handle, std::int64_t size) {
  int fd = Fd(handle);
  if (fd < 0) return false;
  if (size < 0) {
    errno = EINVAL;
    return false;
  }
  return Retry([&] { return Sys().Ftruncate(fd, static_cast<off_t>(size)); }) == 0;
}

bool FileDelete(const std::string& name) {
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat status {};
  if (Sys().Lstat(name.c_str(), status) != 0) return false;
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (S_ISREG(status.st_mode)) {
    // Hold the file exclusively while deleting it, so that a file open through this layer is
    // refused as on Windows. A file this process may not read cannot be checked; it is deleted.
    int fd = Retry([&] {
      return Sys().Open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    });
    if (fd >= 0) {
      if (Retry([&] { return Sys().Flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
        int saved = errno == EWOULDBLOCK ? EBUSY : errno;
        Sys().Close(fd);
        errno = saved;
        return false;
      }
      int result = Sys().Unlink(name.c_str());
      int saved = errno;
      Sys().Close(fd);
      errno = saved;
      return result == 0;
    }
  }
  return Sys().Unlink(name.c_str()) == 0;
}

bool GetFileTime(THandle handle, TFileTime* creation, TFileTime* lastAccess, TFileTime* lastWrite) {
  int fd = Fd(handle);
  if (fd < 0) return false;
  struct statx status {};
  if (Sys().Statx(fd, STATX_BTIME | STATX_ATIME | STATX_MTIME | STATX_CTIME, status) != 0)
    return false;
  if ((status.stx_mask & STATX_MTIME) == 0 || (status.stx_mask & STATX_ATIME) == 0) {
    errno = ENODATA;
    return false;
  }
  if (creation != nullptr) {
    *creation = (status.stx_mask & STATX_BTIME) != 0 ? FromTimestamp(status.stx_btime)
                                                     : FromTimestamp(status.stx_ctime);
  }
  if (lastAccess != nullptr) *lastAccess = FromTimestamp(status.stx_atime);
  if (lastWrite != nullptr) *lastWrite = FromTimestamp(status.stx_mtime);
  return true;
}

bool SetFileTime(THandle handle, const TFileTime* /*creation: not settable on POSIX*/,
                 const TFileTime* lastAccess, const TFileTime* lastWrite) {
  int fd = Fd(handle);
  if (fd < 0) return false;
  struct timespec times[2];
  if (!ToTimespec(lastAccess, times[0]) || !ToTimespec(lastWrite, times[1])) {
    errno = EINVAL;
    return false;
  }
  if (lastAccess == nullptr && lastWrite == nullptr) return true;
  return Retry([&] { return Sys().Futimens(fd, times); }) == 0;
}

std::int64_t FileCopyRange(THandle source, THandle destination, std::int64_t count) {
  int in = Fd(source);
  int out = Fd(destination);
  if (in < 0 || out < 0) return -1;
  if (count <= 0) return 0;
  // Linux moves at most about 2 GiB per call anyway.
  size_t chunk = count > INT32_MAX ? static_cast<size_t>(INT32_MAX) : static_cast<size_t>(count);
  ssize_t copied = Retry([&] { return Sys().CopyFileRange(in, out, chunk); });
  if (copied >= 0) return static_cast<std::int64_t>(copied);
  switch (errno) {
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
