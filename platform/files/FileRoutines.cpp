// The system-independent file routines over the file-system seam: opening with an access and a
// share mode (each system's half holds other openers back its own way: FilesOs.h), reads,
// writes, sizes, status and times.
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/files/FilesOs.h"

namespace {

using kwfs::Fs;

// Leaves the C runtime's number for ec in errno, as the routines of Files.h promise.
void SetErrno(std::error_code ec) { errno = kwfiles::ErrnoOf(ec); }

// The seam handle behind handle, or kNoFile with errno EBADF.
kwfs::FileHandle HandleFor(THandle handle) {
  const kwfs::FileHandle file = kwfiles::SeamHandle(handle);
  if (file == kwfs::kNoFile) errno = EBADF;
  return file;
}

// The seam handle behind handle for a read or write of count bytes at buffer, or kNoFile (errno
// set) for an invalid handle, a negative count or a missing buffer.
kwfs::FileHandle TransferFd(THandle handle, const void* buffer, std::int64_t count) {
  const kwfs::FileHandle fd = HandleFor(handle);
  if (fd == kwfs::kNoFile) return kwfs::kNoFile;
  if (count < 0 || (buffer == nullptr && count > 0)) {
    errno = EINVAL;
    return kwfs::kNoFile;
  }
  return fd;
}

// True for a share part of a mode that is one of the fmShare... constants.
bool IsShareMode(std::uint32_t share) {
  switch (share) {
    case fmShareCompat:
    case fmShareExclusive:
    case fmShareDenyWrite:
    case fmShareDenyRead:
    case fmShareDenyNone: return true;
    default: return false;
  }
}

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

// time in nanoseconds; false for nanoseconds outside 0..999999999 and for a time that 64-bit
// nanoseconds cannot hold (about 292 years either side of 1970).
bool ToNs(const TFileTime& time, kwfs::FileTimeNs& out) {
  constexpr std::int64_t kMostSeconds = INT64_MAX / kNsPerSecond - 1;
  if (time.Nanoseconds < 0 || time.Nanoseconds > 999999999) return false;
  if (time.Seconds > kMostSeconds || time.Seconds < -kMostSeconds) return false;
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
  if (!IsShareMode(mode & 0xF0u)) {
    errno = EINVAL;
    return kInvalidHandle;
  }
  return kwfiles::OpenShared(name, flags, mode & 0xF0u, false);
}

THandle FileCreate(const std::string& name) { return FileCreate(name, fmShareExclusive); }

THandle FileCreate(const std::string& name, std::uint32_t mode) {
  if (!IsShareMode(mode & 0xF0u)) {
    errno = EINVAL;
    return kInvalidHandle;
  }
  return kwfiles::OpenShared(name, kwfs::kOpenReadWrite | kwfs::kOpenCreate, mode & 0xF0u, true);
}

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
  kwfiles::PageReadiness ready(buffer, static_cast<std::size_t>(count));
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
  const kwfs::FileHandle fd = HandleFor(handle);
  if (fd == kwfs::kNoFile) return false;
  std::error_code ec = Fs().Close(fd);
  SetErrno(ec);
  return !ec;
}

std::int64_t FileGetSize(THandle handle) {
  const kwfs::FileHandle fd = HandleFor(handle);
  if (fd == kwfs::kNoFile) return -1;
  kwfs::FileStatus status;
  if (std::error_code ec = Fs().Status(fd, status)) {
    SetErrno(ec);
    return -1;
  }
  return static_cast<std::int64_t>(status.size);
}

bool FileSetSize(THandle handle, std::int64_t size) {
  const kwfs::FileHandle fd = HandleFor(handle);
  if (fd == kwfs::kNoFile) return false;
  if (size < 0) {
    errno = EINVAL;
    return false;
  }
  std::error_code ec = Fs().Truncate(fd, static_cast<std::uint64_t>(size));
  SetErrno(ec);
  return !ec;
}

bool GetFileTime(THandle handle, TFileTime* creation, TFileTime* lastAccess, TFileTime* lastWrite) {
  const kwfs::FileHandle fd = HandleFor(handle);
  if (fd == kwfs::kNoFile) return false;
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

bool SetFileTime(THandle handle, const TFileTime* creation, const TFileTime* lastAccess,
                 const TFileTime* lastWrite) {
  const kwfs::FileHandle fd = HandleFor(handle);
  if (fd == kwfs::kNoFile) return false;
  kwfs::FileTimeNs made = 0;
  kwfs::FileTimeNs access = 0;
  kwfs::FileTimeNs write = 0;
  if ((creation != nullptr && !ToNs(*creation, made)) ||
      (lastAccess != nullptr && !ToNs(*lastAccess, access)) ||
      (lastWrite != nullptr && !ToNs(*lastWrite, write))) {
    errno = EINVAL;
    return false;
  }
  kwfs::FileSystem& fs = Fs();
  std::error_code ec;
  if (creation != nullptr) {
    ec = fs.SetCreationTime(fd, made);
    // A system without a creation time that can be set: accepted and not applied.
    if (ec == std::errc::function_not_supported) ec.clear();
  }
  if (!ec && (lastAccess != nullptr || lastWrite != nullptr)) {
    ec = fs.SetTimes(fd, lastAccess != nullptr ? &access : nullptr,
                     lastWrite != nullptr ? &write : nullptr);
  }
  SetErrno(ec);
  return !ec;
}
