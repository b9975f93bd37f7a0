// The Windows side of the file routines: the system's handles, its own share modes (a second
// opener is refused by the system, for every program), deletion as the system allows it, no
// copies inside the system, and "\", "/" and a drive's ":" as separators. Every file-system call
// goes through the kwfs::FileSystem seam; what both systems share is in FileRoutines.cpp. No
// <windows.h> here.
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
THandle OpenWithDeny(const std::string& name, std::uint32_t flags, std::uint32_t deny, bool empty) {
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

}  // namespace

namespace kwfiles {

PageReadiness::PageReadiness(void* /*buffer*/, std::size_t /*size*/) {
  // The system takes no advice about memory that a read is about to fill.
}

kwfs::FileHandle SeamHandle(THandle handle) {
  return handle < 0 ? kwfs::kNoFile : static_cast<kwfs::FileHandle>(handle);
}

THandle OpenShared(const std::string& name, std::uint32_t flags, std::uint32_t share, bool empty) {
  std::uint32_t deny = 0;
  if (!DenyForShare(share, deny)) {
    errno = EINVAL;
    return kInvalidHandle;
  }
  return OpenWithDeny(name, flags, deny, empty);
}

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

bool HoldForReplacement(const std::string& name, std::uint32_t mode, TFileHandle& held) {
  // Opened to see that the old way would open it (refused while another opener holds the file in
  // a conflicting way), and closed again so that the rename can take its place.
  TFileHandle check(FileOpen(name, mode));
  if (!check) return false;
  check.Close();
  held = TFileHandle();
  return true;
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
  // The system refuses a file that is open without delete sharing (every handle of this layer).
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
