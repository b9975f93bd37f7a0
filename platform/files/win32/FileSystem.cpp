// Windows: the system's file system behind kwfs::FileSystem: the system's handles as handles,
// CreateFileW with the real share modes, FindFirstFileExW for listings, MoveFileExW for renames,
// and names converted exactly from the ANSI code page (PathText.h). Nothing else belongs here;
// what each member does on Windows is said in FileSystem.h and docs/windows-files.md.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Diagnostics.h"
#include "platform/files/FileSystem.h"
#include "platform/files/win32/PathText.h"
#include "platform/files/win32/SystemError.h"

namespace kwfs {

namespace {

using win32::LastSystemError;

std::error_code Errc(std::errc e) { return std::make_error_code(e); }
std::error_code BadHandle() { return Errc(std::errc::bad_file_descriptor); }

// The system's handle behind a handle of the seam. Pseudo-handles and kNoFile are negative, no
// handle the system gives out is: every negative value is refused.
HANDLE Handle(FileHandle file) {
  return file < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(file);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Names longer than this go to the system as extended-length paths ("\\?\"), which the system
// takes up to about 32767 characters; shorter ones as they are (CreateDirectoryW takes at most
// MAX_PATH - 12 characters).
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The system's form of a long name: the full path (as the system itself would make it, with "/"
// read as "\" and "." and ".." resolved) as an extended-length path.
std::error_code ExtendedPath(std::wstring& path) {
  const DWORD need = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (need == 0) return LastSystemError();
  std::wstring full(need, L'\0');
  const DWORD n = GetFullPathNameW(path.c_str(), need, full.data(), nullptr);
  if (n == 0 || n >= need) return LastSystemError();
  full.resize(n);
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) {
    path = std::move(full);
  } else if (StartsWith(full, L"\\\\")) {
    path = L"\\\\?\\UNC\\" + full.substr(2);
  } else {
    path = L"\\\\?\\" + full;
  }
  return {};
}

// The full paths of the folders open for listing or for opening names inside them, by handle:
// the system has no listing of a handle, and gives a handle's path (GetFinalPathNameByHandleW)
// only up to MAX_PATH characters under Wine. Each is the extended-length form of the name the
// folder was opened by, so the current folder may change meanwhile. Thread-safe.
class FolderPaths {
 public:
  void Remember(FileHandle folder, std::wstring path) {
    std::lock_guard<std::mutex> guard(mutex_);
    paths_[folder] = std::move(path);
  }
  void Forget(FileHandle folder) {
    std::lock_guard<std::mutex> guard(mutex_);
    paths_.erase(folder);
  }
  // The path of folder; not_a_directory for a handle that was not opened as a folder.
  std::error_code Find(FileHandle folder, std::wstring& out) const {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto it = paths_.find(folder);
    if (it == paths_.end()) return Errc(std::errc::not_a_directory);
    out = it->second;
    return {};
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<FileHandle, std::wstring> paths_;
};

FolderPaths& OpenFolders() {
  static FolderPaths folders;
  return folders;
}

// name inside the folder path (which ends in a separator only when it is a root).
std::wstring Inside(const std::wstring& folder, const std::wstring& name) {
  return !folder.empty() && folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
}

// The system's name of name inside folder (kCurrentFolder: relative to the current folder).
std::error_code SystemPath(FileHandle folder, std::string_view name, std::wstring& out) {
  std::wstring wide;
  if (!win32::WidePath(name, wide)) return Errc(std::errc::illegal_byte_sequence);
  if (wide.empty()) return Errc(std::errc::no_such_file_or_directory);
  if (folder != kCurrentFolder) {
    if (Handle(folder) == INVALID_HANDLE_VALUE) return BadHandle();
    std::wstring base;
    if (std::error_code ec = OpenFolders().Find(folder, base)) return ec;
    out = Inside(base, wide);
    return {};
  }
  out = std::move(wide);
  if (out.size() > kShortPathLimit && !StartsWith(out, L"\\\\?\\")) return ExtendedPath(out);
  return {};
}

std::error_code SystemPath(std::string_view path, std::wstring& out) {
  return SystemPath(kCurrentFolder, path, out);
}

constexpr std::int64_t kUnixEpoch = 116444736000000000;  // 1970-01-01 in 100 ns since 1601

FileTimeNs NsOf(std::int64_t fileTime) { return (fileTime - kUnixEpoch) * 100; }
FileTimeNs NsOf(const FILETIME& t) {
  return NsOf(static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                        t.dwLowDateTime));
}

// ns as the system's time (100 ns since 1601, the part below 100 ns dropped). Every time of
// 64-bit nanoseconds (1678 to 2262) is one the system can hold.
FILETIME FileTimeOf(FileTimeNs ns) {
  FileTimeNs units = ns / 100;
  if (ns % 100 < 0) --units;
  const auto value = static_cast<std::uint64_t>(units + kUnixEpoch);
  FILETIME out;
  out.dwLowDateTime = static_cast<DWORD>(value);
  out.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return out;
}

// Permission bits as the C runtime shows them: read for everyone, write unless read-only,
// search for folders.
std::uint32_t PermissionsOf(DWORD attributes) {
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  std::uint32_t bits = 0444;
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) bits |= 0222;
  if (folder) bits |= 0111;
  return bits;
}

// A name-surrogate reparse point (a symbolic link, a junction) stands for another name.
bool IsLinkTag(DWORD tag) { return IsReparseTagNameSurrogate(tag); }

FileKind KindOfAttributes(DWORD attributes, DWORD reparseTag) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLinkTag(reparseTag)) {
    return FileKind::kLink;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::kFolder : FileKind::kRegular;
}

// The status of a handle that is no file on a disk (a pipe, a device): its kind only.
std::error_code DeviceStatus(HANDLE handle, FileStatus& out) {
  SetLastError(0);
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != 0) return LastSystemError();
  if (type == FILE_TYPE_DISK) return Errc(std::errc::io_error);  // a disk file without a status
  out.kind = type == FILE_TYPE_PIPE ? FileKind::kFifo : FileKind::kOther;
  out.permissions = 0666;
  return {};
}

// The status of an open handle of any kind. Files on a disk are told by their information
// (GetFileType is asked only of the others: under Wine it reads the file, which on a host that
// updates access times lazily moves an access time set before it).
std::error_code HandleStatus(HANDLE handle, FileStatus& out) {
  out = FileStatus{};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    const DWORD error = GetLastError();
    if (error == ERROR_INVALID_HANDLE) return win32::SystemError(error);
    return DeviceStatus(handle, out);
  }
  DWORD tag = 0;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    FILE_ATTRIBUTE_TAG_INFO tagInfo{};
    if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tagInfo, sizeof tagInfo)) {
      tag = tagInfo.ReparseTag;
    }
  }
  out.kind = KindOfAttributes(info.dwFileAttributes, tag);
  out.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  out.creation = NsOf(info.ftCreationTime);
  out.hasCreation = true;
  out.lastAccess = NsOf(info.ftLastAccessTime);
  out.lastWrite = NsOf(info.ftLastWriteTime);
  out.lastChange = out.lastWrite;
  FILE_BASIC_INFO basic{};
  if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
      basic.ChangeTime.QuadPart != 0) {
    out.lastChange = NsOf(basic.ChangeTime.QuadPart);
  }
  out.owner = 0;
  out.permissions = PermissionsOf(info.dwFileAttributes);
  out.device = info.dwVolumeSerialNumber;
  out.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return {};
}

// The status of a name the system will not open even for its attributes (a file in use by the
// system, a folder whose ACL refuses): what the folder's listing says of it.
std::error_code NameStatus(const std::wstring& path, FileStatus& out) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return LastSystemError();
  out = FileStatus{};
  out.kind = KindOfAttributes(data.dwFileAttributes, 0);
  out.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  out.creation = NsOf(data.ftCreationTime);
  out.hasCreation = true;
  out.lastAccess = NsOf(data.ftLastAccessTime);
  out.lastWrite = NsOf(data.ftLastWriteTime);
  out.lastChange = out.lastWrite;
  out.permissions = PermissionsOf(data.dwFileAttributes);
  return {};
}

// Opens path for its attributes only (which no share mode refuses), following links or not.
HANDLE OpenForAttributes(const std::wstring& path, bool followLinks, DWORD access) {
  return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                     nullptr);
}

// Closes a handle on every way out.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE Get() const { return handle_; }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Gives the handle up without closing it.
  HANDLE Release() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

class ScopedFind {
 public:
  explicit ScopedFind(HANDLE find) : find_(find) {}
  ~ScopedFind() {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
  }
  ScopedFind(const ScopedFind&) = delete;
  ScopedFind& operator=(const ScopedFind&) = delete;

 private:
  HANDLE find_;
};

// The layout of the system's reparse data for symbolic links and junctions
// (FSCTL_GET_REPARSE_POINT).
struct LinkReparseData {
  DWORD tag;
  WORD dataLength;
  WORD reserved;
  WORD substituteOffset;
  WORD substituteLength;
  WORD printOffset;
  WORD printLength;
};
constexpr DWORD kSymlinkFlagsSize = sizeof(DWORD);  // symbolic links only: a flags field

// The name a listed entry is given: its own, or its short (8.3) name when the code page lacks a
// character of its own; false (with a diagnostic) when neither can be had.
bool EntryName(const std::wstring& folder, const WIN32_FIND_DATAW& data, std::string& out) {
  const std::wstring name = data.cFileName;
  if (win32::NarrowName(name, out)) return true;
  std::string shown = out;
  const std::wstring full = Inside(folder, name);
  std::wstring shortPath(MAX_PATH, L'\0');
  DWORD n = GetShortPathNameW(full.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  if (n >= shortPath.size()) {
    shortPath.resize(n);
    n = GetShortPathNameW(full.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  }
  if (n > 0 && n < shortPath.size()) {
    shortPath.resize(n);
    const std::size_t slash = shortPath.find_last_of(L'\\');
    const std::wstring shortName = shortPath.substr(slash == std::wstring::npos ? 0 : slash + 1);
    if (shortName != name && win32::NarrowName(shortName, out)) return true;
  }
  std::string where;
  win32::NarrowName(folder, where);
  kwbase::Diagnose("cannot list " + where + "\\" + shown + ": the ANSI code page " +
                   "lacks characters of its name and it has no short name; left out");
  return false;
}

class WindowsFileSystem final : public FileSystem {
 public:
  std::error_code OpenAt(FileHandle folder, std::string_view name, std::uint32_t flags,
                         std::uint32_t permissions, FileHandle& out) override {
    out = kNoFile;
    std::wstring path;
    if (std::error_code ec = SystemPath(folder, name, path)) return ec;
    const bool read = (flags & kOpenRead) != 0;
    const bool write = (flags & kOpenWrite) != 0;
    const bool wantFolder = (flags & kOpenFolder) != 0;
    // Attributes always, so that times and the read-only flag can be set through any handle;
    // asked again without writing them when the file's ACL refuses that.
    DWORD access = FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;
    if (read) access |= GENERIC_READ;
    if (write) access |= GENERIC_WRITE;
    DWORD share = kShareAll;
    if ((flags & kOpenDenyRead) != 0) share &= ~static_cast<DWORD>(FILE_SHARE_READ);
    if ((flags & kOpenDenyWrite) != 0) share &= ~static_cast<DWORD>(FILE_SHARE_WRITE);
    if ((flags & kOpenDenyDelete) != 0) share &= ~static_cast<DWORD>(FILE_SHARE_DELETE);
    DWORD disposition = OPEN_EXISTING;
    if ((flags & kOpenCreate) != 0) {
      disposition = (flags & kOpenExclusive) != 0 ? CREATE_NEW : OPEN_ALWAYS;
    }
    DWORD attributes = FILE_FLAG_BACKUP_SEMANTICS;  // lets folders be opened
    if ((flags & kOpenNoFollow) != 0) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
    if ((permissions & 0200) == 0 && (flags & kOpenCreate) != 0) {
      attributes |= FILE_ATTRIBUTE_READONLY;
    }
    HANDLE handle =
        CreateFileW(path.c_str(), access, share, nullptr, disposition, attributes, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
      access &= ~static_cast<DWORD>(FILE_WRITE_ATTRIBUTES);
      handle = CreateFileW(path.c_str(), access, share, nullptr, disposition, attributes, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) return LastSystemError();
    ScopedHandle opened(handle);

    FileStatus status;
    if (std::error_code ec = HandleStatus(handle, status)) return ec;
    if (status.kind == FileKind::kLink) return Errc(std::errc::too_many_symbolic_link_levels);
    if ((flags & kOpenRegular) != 0 && status.kind != FileKind::kRegular) {
      return Errc(status.kind == FileKind::kFolder ? std::errc::is_a_directory
                                                   : std::errc::invalid_argument);
    }
    if (wantFolder && status.kind != FileKind::kFolder) return Errc(std::errc::not_a_directory);
    if (!wantFolder && write && status.kind == FileKind::kFolder) {
      return Errc(std::errc::is_a_directory);
    }
    if ((flags & kOpenTruncate) != 0 && status.kind == FileKind::kRegular && status.size != 0) {
      if (std::error_code ec = Truncate(reinterpret_cast<FileHandle>(handle), 0)) return ec;
    }
    if (status.kind == FileKind::kFolder) {
      if (std::error_code ec = ExtendedPath(path)) return ec;
      // Without trailing separators (an extended-length path takes no doubled ones), but a
      // root keeps its own ("\\?\C:\\").
      while (path.size() > 7 && path.back() == L'\\' && path[path.size() - 2] != L':') {
        path.pop_back();
      }
      OpenFolders().Remember(reinterpret_cast<FileHandle>(handle), std::move(path));
    }
    out = reinterpret_cast<FileHandle>(opened.Release());
    return {};
  }

  std::error_code Read(FileHandle file, void* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    const HANDLE handle = Handle(file);
    if (handle == INVALID_HANDLE_VALUE) return BadHandle();
    const DWORD ask = size > kMostPerCall ? kMostPerCall : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!ReadFile(handle, buffer, ask, &n, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {};  // the end
      return win32::SystemError(error);
    }
    got = n;
    return {};
  }

  std::error_code Write(FileHandle file, const void* data, std::size_t size,
                        std::size_t& written) override {
    written = 0;
    const HANDLE handle = Handle(file);
    if (handle == INVALID_HANDLE_VALUE) return BadHandle();
    const DWORD ask = size > kMostPerCall ? kMostPerCall : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!WriteFile(handle, data, ask, &n, nullptr)) return LastSystemError();
    written = n;
    return {};
  }

  std::error_code Sync(FileHandle file) override {
    const HANDLE handle = Handle(file);
    if (handle == INVALID_HANDLE_VALUE) return BadHandle();
    return FlushFileBuffers(handle) ? std::error_code() : LastSystemError();
  }

  std::error_code Close(FileHandle file) override {
    const HANDLE handle = Handle(file);
    if (handle == INVALID_HANDLE_VALUE) return BadHandle();
    OpenFolders().Forget(file);  // before the system may give the number out again
    return CloseHandle(handle) ? std::error_code() : LastSystemError();
  }

  std::error_code Status(FileHandle file, FileStatus& out) override {
    const HANDLE handle = Handle(file);
    if (handle == INVALID_HANDLE_VALUE) return BadHandle();
    return HandleStatus(handle, out);
  }

  std::error_code StatusAt(FileHandle folder, std::string_view name, bool followLinks,
                           FileStatus& out) override {
    std::wstring path;
    if (std::error_code ec = SystemPath(folder, name, path)) return ec;
    ScopedHandle handle(OpenForAttributes(path, followLinks, FILE_READ_ATTRIBUTES));
    if (!handle.IsOpen()) {
      const DWORD error = GetLastError();
      if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        return NameStatus(path, out);
      }
      return win32::SystemError(error);
    }
    return HandleStatus(handle.Get(), out);
  }

  std::error_code ListFolder(FileHandle folder, std::vector<FolderEntry>& out) override {
    out.clear();
    if (Handle(folder) == INVALID_HANDLE_VALUE) return BadHandle();
    std::wstring path;
    if (std::error_code ec = OpenFolders().Find(folder, path)) return ec;
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileExW(Inside(path, L"*").c_str(), FindExInfoBasic, &data,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
      // A drive's root has no "." and "..": when it is empty there is nothing to find.
      if (GetLastError() == ERROR_FILE_NOT_FOUND) return {};
      return LastSystemError();
    }
    ScopedFind closing(find);
    do {
      const wchar_t* name = data.cFileName;
      if (name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'))) continue;
      FolderEntry entry;
      if (!EntryName(path, data, entry.name)) continue;
      entry.kind = KindOfAttributes(data.dwFileAttributes, data.dwReserved0);
      out.push_back(std::move(entry));
    } while (FindNextFileW(find, &data));
    if (GetLastError() != ERROR_NO_MORE_FILES) return LastSystemError();
    return {};
  }

  std::error_code ReadLink(std::string_view path, std::string& out) override {
    std::wstring name;
    if (std::error_code ec = SystemPath(path, name)) return ec;
    ScopedHandle link(OpenForAttributes(name, false, FILE_READ_ATTRIBUTES));
    if (!link.IsOpen()) return LastSystemError();
    std::vector<unsigned char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD got = 0;
    if (!DeviceIoControl(link.Get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                         static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      const DWORD error = GetLastError();
      return error == ERROR_NOT_A_REPARSE_POINT ? Errc(std::errc::invalid_argument)
                                                : win32::SystemError(error);
    }
    LinkReparseData head{};
    if (got < sizeof head) return Errc(std::errc::invalid_argument);
    std::memcpy(&head, buffer.data(), sizeof head);
    std::size_t names = sizeof head;
    if (head.tag == IO_REPARSE_TAG_SYMLINK) {
      names += kSymlinkFlagsSize;
    } else if (head.tag != IO_REPARSE_TAG_MOUNT_POINT) {
      return Errc(std::errc::invalid_argument);
    }
    // The name meant for people: the link's own text ("..\a", "C:\data"), not the system's
    // internal form of it.
    const std::size_t from = names + head.printOffset;
    if (from + head.printLength > got) return Errc(std::errc::invalid_argument);
    std::wstring text(head.printLength / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), buffer.data() + from, head.printLength);
    if (!win32::NarrowName(text, out)) return Errc(std::errc::illegal_byte_sequence);
    return {};
  }

  std::error_code CheckAccess(std::string_view path, AccessCheck check) override {
    std::wstring name;
    if (std::error_code ec = SystemPath(path, name)) return ec;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastSystemError();
    // As the C runtime's access: existence, and for writing a file that is not read-only (a
    // folder's read-only flag does not keep anyone from writing in it).
    if (check == AccessCheck::kWrite && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return Errc(std::errc::permission_denied);
    }
    return {};
  }

  std::error_code Lock(FileHandle file, LockKind kind, LockWait wait) override {
    const HANDLE handle = Handle(file);
    if (handle == INVALID_HANDLE_VALUE) return BadHandle();
    // One byte far past any data, so that the lock holds back other lockers only and never the
    // reads and writes of other openers (the system's byte-range locks are binding).
    OVERLAPPED where{};
    where.Offset = 0;
    where.OffsetHigh = 0x40000000;
    DWORD how = kind == LockKind::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (wait == LockWait::kTry) how |= LOCKFILE_FAIL_IMMEDIATELY;
    if (LockFileEx(handle, how, 0, 1, 0, &where)) return {};
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      return Errc(std::errc::resource_unavailable_try_again);
    }
    return win32::SystemError(error);
  }

  std::error_code Rename(std::string_view from, std::string_view to) override {
    std::wstring source;
    std::wstring target;
    if (std::error_code ec = SystemPath(from, source)) return ec;
    if (std::error_code ec = SystemPath(to, target)) return ec;
    // A read-only file is replaced as on POSIX (the flag guards its contents, not its name):
    // Windows refuses to rename over one, so the flag goes first, and comes back on failure.
    const DWORD old = GetFileAttributesW(target.c_str());
    const bool readOnly =
        old != INVALID_FILE_ATTRIBUTES &&
        (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == FILE_ATTRIBUTE_READONLY;
    if (readOnly &&
        !SetFileAttributesW(target.c_str(), old & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) {
      return LastSystemError();
    }
    // Write-through: the call returns once the new name is on the disk.
    if (MoveFileExW(source.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    const std::error_code ec = LastSystemError();
    if (readOnly) SetFileAttributesW(target.c_str(), old);
    return ec;
  }

  std::error_code Unlink(std::string_view path) override {
    std::wstring name;
    if (std::error_code ec = SystemPath(path, name)) return ec;
    if (DeleteFileW(name.c_str())) return {};
    const std::error_code refused = LastSystemError();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || refused != std::errc::permission_denied) {
      return refused;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      // A link to a folder is removed as a folder; a folder itself is not removed here.
      if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return Errc(std::errc::is_a_directory);
      return RemoveDirectoryW(name.c_str()) ? std::error_code() : LastSystemError();
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) return refused;
    // The read-only flag guards a file's contents, not its name (as on POSIX): it goes too.
    if (!SetFileAttributesW(name.c_str(),
                            attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) {
      return refused;
    }
    if (DeleteFileW(name.c_str())) return {};
    const std::error_code ec = LastSystemError();
    SetFileAttributesW(name.c_str(), attributes);
    return ec;
  }

  std::error_code MakeFolder(std::string_view path, std::uint32_t /*permissions*/) override {
    std::wstring name;
    if (std::error_code ec = SystemPath(path, name)) return ec;
    return CreateDirectoryW(name.c_str(), nullptr) ? std::error_code() : LastSystemError();
  }

  std::error_code SyncFolder(std::string_view path) override {
    // Renames are written through to the disk (Rename); a folder's entries cannot be flushed
    // apart from that. What is left to tell is whether the folder is there.
    std::wstring name;
    if (std::error_code ec = SystemPath(path, name)) return ec;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastSystemError();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? std::error_code()
                                                        : Errc(std::errc::not_a_directory);
  }

  std::error_code Truncate(FileHandle file, std::uint64_t size) override {
    const HANDLE handle = Handle(file);
    if (handle == INVALID_HANDLE_VALUE) return BadHandle();
    if (size > static_cast<std::uint64_t>(INT64_MAX)) return Errc(std::errc::file_too_large);
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end)
               ? std::error_code()
               : LastSystemError();
  }

  std::error_code SetPermissions(FileHandle file, std::uint32_t permissions) override {
    const HANDLE handle = Handle(file);
    if (handle == INVALID_HANDLE_VALUE) return BadHandle();
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
      return LastSystemError();
    }
    DWORD attributes = basic.FileAttributes;
    if ((permissions & 0200) == 0) {
      attributes |= FILE_ATTRIBUTE_READONLY;
    } else {
      attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    }
    if (attributes == basic.FileAttributes) return {};
    FILE_BASIC_INFO change{};  // times 0: left as they are
    change.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(handle, FileBasicInfo, &change, sizeof change)
               ? std::error_code()
               : LastSystemError();
  }

  std::error_code SetTimes(FileHandle file, const FileTimeNs* lastAccess,
                           const FileTimeNs* lastWrite) override {
    return SetFileTimes(file, nullptr, lastAccess, lastWrite);
  }

  std::error_code SetCreationTime(FileHandle file, FileTimeNs creation) override {
    return SetFileTimes(file, &creation, nullptr, nullptr);
  }

  std::error_code CopyRange(FileHandle from, FileHandle to, std::size_t /*count*/,
                            std::size_t& copied) override {
    copied = 0;
    for (const FileHandle file : {from, to}) {
      FileStatus status;
      if (std::error_code ec = Status(file, status)) return ec;
    }
    return Errc(std::errc::function_not_supported);  // the system copies by name only
  }

  std::error_code AdviseMemory(void* /*address*/, std::size_t /*length*/,
                               MemoryAdvice /*advice*/) override {
    return Errc(std::errc::function_not_supported);
  }

 private:
  // At most this many bytes per ReadFile or WriteFile (the system counts in 32 bits).
  static constexpr DWORD kMostPerCall = DWORD{1} << 30;

  static std::error_code SetFileTimes(FileHandle file, const FileTimeNs* creation,
                                      const FileTimeNs* lastAccess, const FileTimeNs* lastWrite) {
    const HANDLE handle = Handle(file);
    if (handle == INVALID_HANDLE_VALUE) return BadHandle();
    FILETIME times[3] = {};
    const FileTimeNs* given[3] = {creation, lastAccess, lastWrite};
    for (int i = 0; i < 3; ++i) {
      if (given[i] != nullptr) times[i] = FileTimeOf(*given[i]);
    }
    return ::SetFileTime(handle, creation != nullptr ? &times[0] : nullptr,
                         lastAccess != nullptr ? &times[1] : nullptr,
                         lastWrite != nullptr ? &times[2] : nullptr)
               ? std::error_code()
               : LastSystemError();
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static WindowsFileSystem fs;
  return fs;
}

}  // namespace kwfs
