// The platform's file routines: whole-handle file access (FileOpen, FileCreate, FileRead,
// FileWrite, FileClose), names (FileExists, DirectoryExists, FileDelete, FileGetStatus), folders
// (ForceDirectories, ExtractFilePath), file times (GetFileTime, SetFileTime), whole reads
// (FileReadFully), the kernel copy step used by file copies (FileCopyRange) and crash-safe
// whole-file replacement (FileReplace); and TFileHandle, the owning wrapper of a handle.
//
//   TFileHandle in(FileOpen("/data/a.bin", fmOpenRead));       // read access, no sharing
//   if (!in) return false;
//   char block[4096];
//   std::int32_t got = FileRead(in.Get(), block, sizeof block);  // 0 at the end, -1 on error
//
// File names are 8-bit texts passed to the system as they are: nothing here normalises, quotes or
// resolves a path. A name is a C string to the system, so a name holding a zero byte ends there.
// Bytes above 127 are ordinary name bytes. On Windows names are texts of the ANSI code page
// (GetACP), converted exactly: a name that is no text of it is refused (errno EILSEQ).
//
// Sharing. Windows refuses a second opener while a file is open "without sharing". POSIX has no
// such modes; here every handle that FileOpen or FileCreate gives out holds an advisory lock on its
// file for as long as it is open: an exclusive lock for the exclusive share modes (fmShareCompat,
// fmShareExclusive, and FileCreate without a mode), a shared lock for the others. Openers that use
// this layer therefore hold each other back: an exclusive holder refuses every other opener, and
// every opener refuses an exclusive one. fmShareDenyRead and fmShareDenyWrite are kept as shared
// locks, so they do not tell reading from writing. Programs that do not use this layer (cat, cp,
// an editor) are NOT held back: the locks are advisory. FileDelete likewise refuses a plain file
// that a handle of this layer holds open, as Windows refuses to delete an open file.
// On Windows the share modes are the system's own (FILE_SHARE_*), binding for every program, and
// finer: each opener's mode must allow what every other opener does (a reader that denies reading
// is refused while another reads); no handle of this layer shares deletion or renaming.
//
// Folder separator: on POSIX only "/" separates folders (ExtractFilePath, ForceDirectories); on
// Windows "\" and "/", and ExtractFilePath stops at a drive's colon too.
//
// Errors: nothing here raises except ForceDirectories on an empty name (EInOutError). Failures
// give kInvalidHandle, -1, false or an empty text as each routine states; the system's error
// number is left in errno (on Windows the C runtime's number for the system's reason: ENOENT,
// EACCES, EBUSY for a file another opener holds...).
// Thread safety: the routines are thread-safe (errno is per thread); one handle is used by one
// thread at a time. TFileHandle is thread-compatible.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A handle of an open file (on Windows the system's HANDLE). kInvalidHandle (-1) is "no file";
// every negative value is refused as one (Windows' pseudo-handles are negative).
using THandle = std::intptr_t;
constexpr THandle kInvalidHandle = -1;

// Access part of a FileOpen mode (the low two bits).
constexpr std::uint32_t fmOpenRead = 0x0000;
constexpr std::uint32_t fmOpenWrite = 0x0001;
constexpr std::uint32_t fmOpenReadWrite = 0x0002;
// Share part of a FileOpen or FileCreate mode (bits 4 to 6).
constexpr std::uint32_t fmShareCompat = 0x0000;     // no sharing (exclusive lock)
constexpr std::uint32_t fmShareExclusive = 0x0010;  // no sharing (exclusive lock)
constexpr std::uint32_t fmShareDenyWrite = 0x0020;  // shared lock
constexpr std::uint32_t fmShareDenyRead = 0x0030;   // shared lock
constexpr std::uint32_t fmShareDenyNone = 0x0040;   // shared lock

// A point in time with nanoseconds: seconds since 1970-01-01 00:00:00 UTC and 0..999999999.
struct TFileTime {
  std::int64_t Seconds = 0;
  std::int32_t Nanoseconds = 0;
};

// What FileGetStatus reports of a name.
struct TFileStatus {
  std::int64_t Size = 0;  // in bytes (full 64 bits)
  TFileTime LastWrite;    // last modification of the contents
  bool IsFolder = false;
  bool IsPlainFile = false;  // a regular file (not a folder, device, pipe or socket)
};

// True only when name exists and is a plain file, links followed (false for a folder, a device,
// a broken link, a missing or empty name).
bool FileExists(const std::string& name);
// True only when name exists and is a folder, links followed.
bool DirectoryExists(const std::string& name);
// Status of name, links followed. False (status unchanged) when it cannot be examined.
bool FileGetStatus(const std::string& name, TFileStatus& status);

// Opens an existing regular file. mode = access (fmOpenRead, fmOpenWrite, fmOpenReadWrite) |
// share (fmShare...). Mode 0 is read access without sharing. What is no regular file is refused
// at once, never waited for: a folder (errno EISDIR), a FIFO, a socket or a device (EINVAL).
// Refused too: a file that another handle of this layer holds in a conflicting way (see
// Sharing), an unknown access or share value, and an empty name. Gives kInvalidHandle on
// failure; the lock is taken without waiting.
THandle FileOpen(const std::string& name, std::uint32_t mode);
// Creates the file, or empties an existing one, for reading and writing without sharing. What
// is no regular file is refused as by FileOpen, and a file that another handle of this layer
// holds is refused before anything is changed in it. Gives kInvalidHandle on failure.
THandle FileCreate(const std::string& name);
// The same with a share mode (the fmShare... bits of mode; the access bits are ignored).
THandle FileCreate(const std::string& name, std::uint32_t mode);

// Reads up to count bytes at the file's position with one system read (an interrupted read is
// retried). Gives the number read, 0 at the end of the file or for count 0, -1 on error, an
// invalid handle or a negative count. Fewer than count bytes is not an error.
std::int32_t FileRead(THandle handle, void* buffer, std::int32_t count);
// Reads count bytes at the file's position into buffer, calling the system until all are in,
// the file ends or a read fails. Gives the number read: count when all are in, fewer when the
// file ended first or a read failed after some bytes; -1 when the first read fails, for an
// invalid handle or a negative count; 0 for count 0. For a large buffer (8 MiB or more) the
// system is asked to make its memory ready ahead of the reads (on Linux: huge pages, faulted in
// by a helper thread that is joined before the call returns; on Windows nothing), so that the
// first touch of fresh memory does not hold the reads back; the buffer's content is not touched.
std::int64_t FileReadFully(THandle handle, void* buffer, std::int64_t count);
// Writes count bytes at the file's position, calling the system until all are written. Gives
// count when all were written; fewer when the system refused the rest after some were written
// (a full disk); -1 when nothing could be written, for an invalid handle or a negative count;
// 0 for count 0.
std::int32_t FileWrite(THandle handle, const void* buffer, std::int32_t count);
// Closes the handle and releases its lock. False when the handle was invalid or the system
// reported an error while closing (the handle is gone either way).
bool FileClose(THandle handle);
// Length of the open file in bytes, -1 on failure.
std::int64_t FileGetSize(THandle handle);
// Sets the length of the open file (cutting or extending with zero bytes). False on failure.
bool FileSetSize(THandle handle, std::int64_t size);

// Deletes the file name (a link itself, not its target). False when it cannot be deleted: it is
// missing, it is a folder, or it is a plain file that a handle of this layer holds open (on
// Windows: that any handle holds without sharing its deletion; errno EBUSY). A read-only file is
// deleted on both systems.
bool FileDelete(const std::string& name);

// Reads the creation, last-access and last-write times of the open file into the given records
// (a null pointer skips that time). Where the file system keeps no creation time, creation is
// the last status change (Windows always keeps one). False on failure (records unchanged).
bool GetFileTime(THandle handle, TFileTime* creation, TFileTime* lastAccess, TFileTime* lastWrite);
// Sets the times of the open file, to the nanosecond where the file system keeps them; a null
// pointer leaves that time as it is. POSIX keeps no settable creation time: creation is accepted
// and not applied. Windows keeps times in steps of 100 ns and sets the creation time too. False
// on failure (also for a time that 64-bit nanoseconds cannot hold, on Windows).
bool SetFileTime(THandle handle, const TFileTime* creation, const TFileTime* lastAccess,
                 const TFileTime* lastWrite);

// Result of FileCopyRange when the system cannot copy between these two files in the kernel;
// the caller then copies through a buffer (FileRead, FileWrite). Nothing was copied.
constexpr std::int64_t kCopyRangeUnsupported = -2;
// Copies up to count bytes from the position of source to the position of destination inside
// the system, advancing both positions. Gives the number copied (possibly fewer than count),
// 0 at the end of source, -1 on error (a full disk...), kCopyRangeUnsupported as above (always
// on Windows, which copies between names only).
std::int64_t FileCopyRange(THandle source, THandle destination, std::int64_t count);

// What FileReplace asks of the file it replaces, as the way it was written before would have.
enum class TReplaceOld {
  // As emptying it with FileCreate(name, fmShareDenyNone) would: the file must open for reading
  // and writing; it is held with a shared lock while the new content is written; the new file
  // keeps its permission bits.
  kRewrite,
  // As FileDelete and then FileCreate would: it is held with an exclusive lock while the new
  // content is written (when this process can open it for reading at all; one it cannot read is
  // not held); the new file has the permissions of a file made anew.
  kRecreate,
};
// Replaces the whole content of name crash-safely (kwfs::ReplaceFile): write is given a new
// temporary file in the folder of name (a handle of this layer, open for writing at its start;
// it must not close it) and gives true when it has written the whole content, false (errno set)
// when not; the file is then flushed and takes the place of name in one step. A link is
// followed, and the file it leads to replaced; a new name is created with 0666 filtered by the
// umask. Refused before anything is written: an empty name, what is no regular file, a file
// that another handle of this layer holds in a conflicting way (see Sharing), and a file that
// old's opening refuses. False (errno set) on every failure, and the old file (or its absence)
// is then as it was, byte for byte. Nothing raises but what write raises, which passes to the
// caller after the temporary file is removed. On Windows the system never renames over a file
// that another handle holds open, so a file any other opener holds is refused, whatever it
// shares; a read-only file is refused by kRewrite and replaced by kRecreate, as on POSIX.
bool FileReplace(const std::string& name, TReplaceOld old,
                 const std::function<bool(THandle)>& write);

// The folder part of name: everything up to and including its last "/"; the empty text when it
// has none ("a.txt" gives "", "/tmp/a.txt" gives "/tmp/", "/tmp/" gives "/tmp/"). Backslashes and
// colons are ordinary name bytes on POSIX; on Windows the last "\", "/" or ":" ends the folder
// part ("C:\data\a.txt" gives "C:\data\", "C:a.txt" gives "C:"). Bytes above 127 (also a
// two-byte character's second byte 0x5C) and zero bytes are kept as they are.
std::string ExtractFilePath(const std::string& name);

// Creates every missing folder of the chain dir ("a/b/c" creates a, a/b and a/b/c as needed;
// trailing "/" ignored). True when the whole chain exists afterwards, false when a folder could
// not be made (a plain file in the way, a refusal). Raises EInOutError for an empty dir.
bool ForceDirectories(const std::string& dir);

// Owns one handle of this layer and closes it when it goes.
class TFileHandle {
 public:
  TFileHandle() = default;
  explicit TFileHandle(THandle handle) : handle_(handle) {}
  ~TFileHandle() { Close(); }
  TFileHandle(TFileHandle&& other) noexcept : handle_(other.Release()) {}
  TFileHandle& operator=(TFileHandle&& other) noexcept;
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;

  THandle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != kInvalidHandle; }
  // Gives up ownership without closing.
  THandle Release();
  // Closes now: FileClose's result, false when there was nothing to close.
  bool Close();

 private:
  THandle handle_ = kInvalidHandle;
};
