// kwfs::FileSystem: the one seam through which the tree makes its file-system calls (the file
// routines, the folder walk, the registry store, the shortcut writer), in types that name no
// system's own, so one fake fails the Nth call of a kind everywhere ("the disk is full").
//
//   kwfs::FileSystem& fs = kwfs::FileSystem::TheSeam().Current();
//   kwfs::UniqueFile file;
//   std::error_code ec = file.Open("/data/a.bin", kwfs::kOpenRead);
//   std::size_t got = 0;
//   if (!ec) ec = fs.Read(file.Get(), buffer, sizeof buffer, got);   // got 0: end of the file
//
// Paths are 8-bit texts handed to the system as they are (a zero byte ends them); on Windows they
// are texts of the ANSI code page (GetACP of platform/text), converted exactly to the system's
// UTF-16 (platform/files/win32/PathText.h). Every member
// returns std::error_code: empty on success, else the system's reason as a portable condition
// (compare with std::errc). None raises; none reports an interrupted call (the system's
// implementation repeats a call a signal interrupted). A write past the process's file-size
// limit reports std::errc::file_too_large and never ends the process.
//
// On Windows (win32/FileSystem.cpp; reasons in docs/windows-files.md) handles are the system's
// and opens share reading, writing and deleting unless kOpenDeny... say otherwise; opens never
// wait; permissions stand for the read-only flag only (read back 0666 or 0444, folders 0777 or
// 0555; owner 0); the creation time is kept and can be set; Lock takes one byte far past any data,
// so it holds back other lockers only, and a folder cannot be locked; Rename replaces and is
// written through, a read-only target too (as on POSIX), but never a file another handle holds
// open; Unlink removes a read-only file too; SyncFolder only checks the folder (renames are
// already on the disk); kOpenRegular refuses devices and pipes as POSIX does; CopyRange and
// AdviseMemory are function_not_supported; ListFolder gives a name the code page lacks by its
// short (8.3) name, or leaves it out with a diagnostic. Errors keep the system's number in
// value() and compare as the portable condition.
//
// Thread safety: the system's implementation is thread-safe (one handle is used by one thread at
// a time). Installing another goes through kwbase::ScopedOverride<kwfs::FileSystem> (Seam.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/base/Seam.h"

namespace kwfs {

// An open file or folder. kNoFile is no handle; kCurrentFolder, given as the folder of an
// ...At call, means the process's current folder.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;
constexpr FileHandle kCurrentFolder = -2;

// How Open opens: one access (read, write or both), then what else is wanted.
enum OpenFlags : std::uint32_t {
  kOpenRead = 1u << 0,
  kOpenWrite = 1u << 1,
  kOpenReadWrite = kOpenRead | kOpenWrite,
  kOpenCreate = 1u << 2,       // create the file when it is missing
  kOpenExclusive = 1u << 3,    // with kOpenCreate: fail (file_exists) when the name exists
  kOpenTruncate = 1u << 4,     // empty an existing file
  kOpenNoFollow = 1u << 5,     // refuse (too_many_symbolic_link_levels) a name that is a link
  kOpenNonBlocking = 1u << 6,  // do not wait for a writer of a FIFO or for a device
  kOpenFolder = 1u << 7,       // a folder, to list it, lock it, flush it or open inside it
  // Only a regular file: the open does not wait for what is no regular file (a FIFO without a
  // writer, a device), and refuses it: is_a_directory for a folder, invalid_argument for a FIFO,
  // a socket or a device. The handle then waits as usual unless kOpenNonBlocking is given too.
  // With kOpenTruncate the file is emptied only once it is known to be a regular file.
  kOpenRegular = 1u << 8,
  // Windows' share modes: while this handle is open the system refuses other openers that would
  // read, write or delete (rename) the file. POSIX has no such modes and ignores these.
  kOpenDenyRead = 1u << 12,
  kOpenDenyWrite = 1u << 13,
  kOpenDenyDelete = 1u << 14,
};

enum class FileKind { kRegular, kFolder, kLink, kFifo, kOther, kUnknown };

// "a regular file", "a folder", "a symbolic link", "a FIFO", "a device or socket", "unknown".
const char* KindText(FileKind kind);

// A point in time: nanoseconds since 1970-01-01 00:00:00 UTC.
using FileTimeNs = std::int64_t;

struct FileStatus {
  FileKind kind = FileKind::kUnknown;
  std::uint64_t size = 0;
  FileTimeNs lastAccess = 0;
  FileTimeNs lastWrite = 0;
  FileTimeNs lastChange = 0;  // of the status (where the system keeps no such time: lastWrite)
  FileTimeNs creation = 0;    // meaningful only when hasCreation
  bool hasCreation = false;
  std::uint32_t owner = 0;        // the owning user's number
  std::uint32_t permissions = 0;  // 0777-style bits: owner, group, others
  std::uint64_t device = 0;       // device and inode together say which file it is
  std::uint64_t inode = 0;

  bool SameFileAs(const FileStatus& other) const {
    return device == other.device && inode == other.inode;
  }
};

struct FolderEntry {
  std::string name;
  FileKind kind = FileKind::kUnknown;  // kUnknown: the listing did not say; ask StatusAt
};

enum class LockKind { kShared, kExclusive };
enum class LockWait { kWait, kTry };  // kTry: resource_unavailable_try_again when it is held

enum class AccessCheck { kExists, kRead, kWrite };

// Advice about this process's memory (FileReadFully's large buffers).
enum class MemoryAdvice { kHugePages, kPopulateWrite };

class FileSystem {
 public:
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;
  virtual ~FileSystem() = default;

  // The seam: Current() is the installed file system, else the system's.
  static kwbase::Seam<FileSystem>& TheSeam();

  // Opens name inside folder (kCurrentFolder: relative names from the current folder) with
  // flags; permissions are those of a file that is created (filtered by the process's umask).
  // Handles are not inherited by started programs.
  virtual std::error_code OpenAt(FileHandle folder, std::string_view name, std::uint32_t flags,
                                 std::uint32_t permissions, FileHandle& out) = 0;
  // Reads up to size bytes at the file's position; got 0 at its end.
  virtual std::error_code Read(FileHandle file, void* buffer, std::size_t size,
                               std::size_t& got) = 0;
  // Writes up to size bytes at the file's position; written may be less than size. Past the
  // process's file-size limit: file_too_large (the system's signal for it is held back).
  virtual std::error_code Write(FileHandle file, const void* data, std::size_t size,
                                std::size_t& written) = 0;
  // Flushes the file's data and size to the disk.
  virtual std::error_code Sync(FileHandle file) = 0;
  // Closes the handle; it is gone even when an error is reported.
  virtual std::error_code Close(FileHandle file) = 0;

  // The status of an open file.
  virtual std::error_code Status(FileHandle file, FileStatus& out) = 0;
  // The status of name inside folder; followLinks false describes a link itself.
  virtual std::error_code StatusAt(FileHandle folder, std::string_view name, bool followLinks,
                                   FileStatus& out) = 0;
  // Every entry of an open folder but "." and "..", in the system's order.
  virtual std::error_code ListFolder(FileHandle folder, std::vector<FolderEntry>& out) = 0;
  // The text a symbolic link holds.
  virtual std::error_code ReadLink(std::string_view path, std::string& out) = 0;
  // Whether this process may read or write path (kExists: whether it exists).
  virtual std::error_code CheckAccess(std::string_view path, AccessCheck check) = 0;

  // Takes an advisory lock on an open file or folder; closing the handle releases it.
  virtual std::error_code Lock(FileHandle file, LockKind kind, LockWait wait) = 0;
  // Renames from over to in one step (to is replaced when it exists).
  virtual std::error_code Rename(std::string_view from, std::string_view to) = 0;
  // Removes a name (a link itself, not what it points to); not a folder.
  virtual std::error_code Unlink(std::string_view path) = 0;
  // Makes one folder (its parent must exist; file_exists when the name exists).
  virtual std::error_code MakeFolder(std::string_view path, std::uint32_t permissions) = 0;
  // Flushes a folder's entries (new, renamed and removed names) to the disk.
  virtual std::error_code SyncFolder(std::string_view path) = 0;

  // Sets the length of an open file (cutting, or extending with zero bytes).
  virtual std::error_code Truncate(FileHandle file, std::uint64_t size) = 0;
  // Sets the permission bits of an open file exactly (no umask).
  virtual std::error_code SetPermissions(FileHandle file, std::uint32_t permissions) = 0;
  // Sets the last-access and last-write times of an open file; a null pointer leaves that one.
  virtual std::error_code SetTimes(FileHandle file, const FileTimeNs* lastAccess,
                                   const FileTimeNs* lastWrite) = 0;
  // Sets the creation time of an open file. function_not_supported (this default) where the
  // system keeps no creation time that can be set (POSIX).
  virtual std::error_code SetCreationTime(FileHandle file, FileTimeNs creation);
  // Copies up to count bytes from the position of from to the position of to inside the
  // system, advancing both; copied 0 at the end of from. function_not_supported (nothing
  // copied) when the system cannot copy between these two files so.
  virtual std::error_code CopyRange(FileHandle from, FileHandle to, std::size_t count,
                                    std::size_t& copied) = 0;
  // Advice about a range of this process's memory; may be called from several threads at once.
  virtual std::error_code AdviseMemory(void* address, std::size_t length, MemoryAdvice advice) = 0;

  // OpenAt from the current folder.
  std::error_code Open(std::string_view path, std::uint32_t flags, std::uint32_t permissions,
                       FileHandle& out) {
    return OpenAt(kCurrentFolder, path, flags, permissions, out);
  }
  // StatusAt from the current folder.
  std::error_code StatusOf(std::string_view path, bool followLinks, FileStatus& out) {
    return StatusAt(kCurrentFolder, path, followLinks, out);
  }
};

// The system's own (posix/ or win32/).
FileSystem& SystemFileSystem();

// The file system in use now: FileSystem::TheSeam().Current().
inline FileSystem& Fs() { return FileSystem::TheSeam().Current(); }

// Owns one handle and closes it, through the file system that opened it, when it goes.
// Thread-compatible.
class UniqueFile {
 public:
  UniqueFile() = default;
  ~UniqueFile() { Close(); }
  UniqueFile(UniqueFile&& other) noexcept;
  UniqueFile& operator=(UniqueFile&& other) noexcept;
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;

  // Opens path (or name inside folder) with the file system in use; on failure stays empty.
  std::error_code Open(std::string_view path, std::uint32_t flags, std::uint32_t permissions = 0);
  std::error_code OpenAt(FileHandle folder, std::string_view name, std::uint32_t flags,
                         std::uint32_t permissions = 0);
  bool IsOpen() const { return handle_ != kNoFile; }
  FileHandle Get() const { return handle_; }
  // The file system the handle belongs to (the one in use when there is none).
  FileSystem& Owner() const { return fs_ != nullptr ? *fs_ : Fs(); }
  // Closes now; the close's result (empty when there was nothing to close).
  std::error_code Close();

 private:
  FileSystem* fs_ = nullptr;
  FileHandle handle_ = kNoFile;
};

}  // namespace kwfs
