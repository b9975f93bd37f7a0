// The Windows side of the file routines: the system's handles, its own share modes (a second
// opener is refused by the system, for every program), its creation times. Every file-system
// call goes through the kwfs::FileSystem seam; no <windows.h> here.
#include "platform/files/Files.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/files/FileSystem.h"
#include "platform/files/FilesOs.h"
#include "platform/files/win32/SystemError.h"

namespace {

using kwfs::Fs;

// Leaves the C runtime's number for ec in errno, as the routines of Files.h promise.
void SetErrno(std::error_code ec) { errno = kwfs::win32::ErrnoOf(ec); }

// The handle as a seam handle; kNoFile for a negative one (the system gives out none, and its
// pseudo-handles are negative).
kwfs::FileHandle Fd(THandle handle) {
  return handle < 0 ? kwfs::kNoFile : static_cast<kwfs::FileHandle>(handle);
}

// Closes file keeping the error that made us close it in errno.
THandle CloseAndFail(kwfs::FileHandle file, std::error_code ec) {
  Fs().Close(file);
  SetErrno(ec);
  return kInvalidHandle;
}

// The seam's share flags for the fmShare... bits of mode: every handle refuses deletion while
// it is open (as the system's own file routines do), and reading or writing as its share mode
// says. False for a share value that is not one of the fmShare... constants.
bool DenyForShare(std::uint32_t mode, std::uint32_t& deny) {
  deny = kwfs::kOpenDenyDelete;
  switch (mode & 0xF0u) {
    case fmShareCompat:
    case fmShareExclusive: deny |= kwfs::kOpenDenyRead | kwfs::kOpenDenyWrite; return true;
    case fmShareDenyWrite: deny |= kwfs::kOpenDenyWrite; return true;
    case fmShareDenyRead: deny |= kwfs::kOpenDenyRead; return true;
    case fmShareDenyNone: return true;
    default: return false;
  }
}

// Opens name with flags and the share mode's deny flags as a regular file only (anything else is
// refused at once) and, when asked, empties it; the system has checked the share modes before
// anything is changed.
THandle OpenShared(const std::string& name, std::uint32_t flags, std::uint32_t deny, bool empty) {
  if (name.empty()) {
    errno = ENOENT;
    return kInvalidHandle;
  }
  kwfs::FileSystem& fs = Fs();
  kwfs::FileHandle file = kwfs::kNoFile;
  std::error_code ec = fs.Open(name, flags | deny | kwfs::kOpenRegular, 0666, file);
  if (ec) {
    SetErrno(ec);
    return kInvalidHandle;
  }
  kwfs::FileStatus status;
  if ((ec = fs.Status(file, status))) return CloseAndFail(file, ec);
  if (empty && status.size != 0 && (ec = fs.Truncate(file, 0))) return CloseAndFail(file, ec);
  return static_cast<THandle>(file);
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

namespace kwfiles {

bool IsFolderSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && IsFolderSeparator(path.front())) return true;
  return path.size() >= 3 && path[1] == ':' && IsFolderSeparator(path[2]);
}

bool MakeOneFolder(const std::string& path) {
  std::error_code ec = Fs().MakeFolder(path, 0777);
  SetErrno(ec);
  return !ec;
}

THandle HandleOfSeam(kwfs::FileHandle file) { return static_cast<THandle>(file); }

int ErrnoOf(std::error_code ec) { return kwfs::win32::ErrnoOf(ec); }

bool HoldForReplacement(const std::string& name, TReplaceOld old, TFileHandle& held) {
  // Opened to see that old's way would open it (refused while another opener holds the file in
  // a conflicting way), and closed again so that the rename can take its place.
  TFileHandle check(old == TReplaceOld::kRewrite ? FileOpen(name, fmOpenReadWrite | fmShareDenyNone)
                                                 : FileOpen(name, fmOpenRead | fmShareExclusive));
  if (!check) return false;
  check.Close();
  held = TFileHandle();
  return true;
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
  std::uint32_t deny = 0;
  if (!DenyForShare(mode, deny)) {
    errno = EINVAL;
    return kInvalidHandle;
  }
  return OpenShared(name, flags, deny, false);
}

THandle FileCreate(const std::string& name) { return FileCreate(name, fmShareExclusive); }

THandle FileCreate(const std::string& name, std::uint32_t mode) {
  std::uint32_t deny = 0;
  if (!DenyForShare(mode, deny)) {
    errno = EINVAL;
    return kInvalidHandle;
  }
  return OpenShared(name, kwfs::kOpenReadWrite | kwfs::kOpenCreate, deny, true);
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
      SetErrno(ec);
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
  kwfs::FileStatus status;
  std::error_code ec = fd == kwfs::kNoFile ? std::make_error_code(std::errc::bad_file_descriptor)
                                           : Fs().Status(fd, status);
  if (ec) {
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
  // The system refuses a file that is open without delete sharing (every handle of this layer).
  std::error_code ec = fs.Unlink(name);
  SetErrno(ec);
  return !ec;
}

bool GetFileTime(THandle handle, TFileTime* creation, TFileTime* lastAccess, TFileTime* lastWrite) {
  const kwfs::FileHandle fd = Fd(handle);
  kwfs::FileStatus status;
  std::error_code ec = fd == kwfs::kNoFile ? std::make_error_code(std::errc::bad_file_descriptor)
                                           : Fs().Status(fd, status);
  if (ec) {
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
  const kwfs::FileHandle fd = Fd(handle);
  if (fd == kwfs::kNoFile) {
    errno = EBADF;
    return false;
  }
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
  if (creation != nullptr) ec = fs.SetCreationTime(fd, made);
  if (!ec && (lastAccess != nullptr || lastWrite != nullptr)) {
    ec = fs.SetTimes(fd, lastAccess != nullptr ? &access : nullptr,
                     lastWrite != nullptr ? &write : nullptr);
  }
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
  std::size_t copied = 0;
  std::error_code ec = Fs().CopyRange(in, out, static_cast<std::size_t>(count), copied);
  if (!ec) return static_cast<std::int64_t>(copied);
  SetErrno(ec);
  // The system copies between names only, so the seam says function_not_supported; the other
  // numbers are those a kernel or file system without such copies gives.
  switch (errno) {
    case ENOSYS:
    case EXDEV:
    case EINVAL:
    case EOPNOTSUPP: return kCopyRangeUnsupported;
    default: return -1;
  }
}

std::string ExtractFilePath(const std::string& name) {
  const std::string::size_type last = name.find_last_of("\\/:");
  return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}
