// The POSIX side of the file routines: descriptors as handles, advisory locks standing in for
// share modes, memory readied for large reads, deletion that respects the locks, copies in the
// kernel, and "/" as the one folder separator. Every file-system call goes through the
// kwfs::FileSystem seam; what both systems share is in FileRoutines.cpp.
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

}  // namespace

namespace kwfiles {

// Makes the memory of a large buffer ready while reads fill it. Fresh memory costs a page fault
// and the zeroing of a page on its first touch; on a large read that adds up to a good part of
// the read's own time. So: ask for huge pages (fewer faults), and let a helper thread fault the
// pages in, front to back in 4 MiB steps, while the reads fill the buffer behind it: the system
// zeroes pages several times faster than a read fills them, so after the first step the reads
// find their pages ready. Both are only advice to the system and never change the buffer's
// bytes; a failure of either just leaves the faults to the reads. The helper is joined when this
// goes.
PageReadiness::PageReadiness(void* buffer, std::size_t size) {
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

kwfs::FileHandle SeamHandle(THandle handle) {
  return handle < 0 || handle > INT_MAX ? kwfs::kNoFile : static_cast<kwfs::FileHandle>(handle);
}

THandle OpenShared(const std::string& name, std::uint32_t flags, std::uint32_t share, bool empty) {
  kwfs::LockKind lock{};
  if (!LockForShare(share, lock)) {
    errno = EINVAL;
    return kInvalidHandle;
  }
  return OpenLocked(name, flags, lock, empty);
}

bool IsFolderSeparator(char c) { return c == '/'; }

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool MakeOneFolder(const std::string& path) {
  std::error_code ec = Fs().MakeFolder(path, 0777);
  SetErrno(ec);
  return !ec;
}

THandle HandleOfSeam(kwfs::FileHandle file) { return static_cast<THandle>(file); }

int ErrnoOf(std::error_code ec) { return ec ? ec.value() : 0; }

bool HoldForReplacement(const std::string& name, std::uint32_t mode, TFileHandle& held) {
  held = TFileHandle(FileOpen(name, mode));
  return static_cast<bool>(held);
}

}  // namespace kwfiles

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

std::int64_t FileCopyRange(THandle source, THandle destination, std::int64_t count) {
  const kwfs::FileHandle in = kwfiles::SeamHandle(source);
  const kwfs::FileHandle out = kwfiles::SeamHandle(destination);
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
