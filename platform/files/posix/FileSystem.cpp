// POSIX: the system's file system behind kwfs::FileSystem: descriptors as handles, statx for the
// status, flock for the locks. Calls a signal interrupted are repeated here. Nothing else
// belongs here.
#include "platform/files/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/base/Retry.h"

namespace kwfs {

namespace {

using kwbase::RetryOnSignal;

// Must be called right after the failed call, before anything else can change errno. A zero errno
// becomes EIO, because an error_code of value 0 would read as success.
std::error_code Errno() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

std::error_code BadHandle() { return std::make_error_code(std::errc::bad_file_descriptor); }

// The descriptor of a handle, or -1 for one that cannot be a descriptor.
int Fd(FileHandle handle) { return handle < 0 || handle > INT_MAX ? -1 : static_cast<int>(handle); }

// The descriptor a name is looked up from: AT_FDCWD for the current folder.
int AtFd(FileHandle folder) { return folder == kCurrentFolder ? AT_FDCWD : Fd(folder); }

int OpenFlags(std::uint32_t flags) {
  // Set on every open: O_CLOEXEC keeps the descriptor from programs this process starts, and
  // O_NOCTTY keeps an opened terminal from becoming its controlling terminal.
  int out = O_CLOEXEC | O_NOCTTY;
  const bool read = (flags & kOpenRead) != 0;
  const bool write = (flags & kOpenWrite) != 0;
  // The access mode is one value of three, not a set of bits: O_RDWR is not O_RDONLY and O_WRONLY
  // combined. With neither flag given the file is opened for reading.
  out |= read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
  if ((flags & kOpenCreate) != 0) out |= O_CREAT;
  if ((flags & kOpenExclusive) != 0) out |= O_EXCL;
  if ((flags & kOpenTruncate) != 0) out |= O_TRUNC;
  if ((flags & kOpenNoFollow) != 0) out |= O_NOFOLLOW;
  if ((flags & kOpenNonBlocking) != 0) out |= O_NONBLOCK;
  if ((flags & kOpenFolder) != 0) out |= O_DIRECTORY;
  // kOpenRegular has no system flag in this table; OpenAt enforces it after the open.
  return out;
}

FileKind KindOfMode(unsigned mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISDIR(mode)) return FileKind::kFolder;
  if (S_ISLNK(mode)) return FileKind::kLink;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  return FileKind::kOther;
}

FileKind KindOfEntry(unsigned char type) {
  switch (type) {
    case DT_REG: return FileKind::kRegular;
    case DT_DIR: return FileKind::kFolder;
    case DT_LNK: return FileKind::kLink;
    case DT_FIFO: return FileKind::kFifo;
    // Some file systems do not record the kind in the folder itself. That is kept apart from
    // kOther, so a caller can tell that it has to ask for the status.
    case DT_UNKNOWN: return FileKind::kUnknown;
    default: return FileKind::kOther;
  }
}

FileTimeNs Ns(const struct statx_timestamp& t) {
  // tv_nsec counts forward even before 1970: -2 s and 500000000 ns give -1500000000.
  return static_cast<FileTimeNs>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct timespec Timespec(FileTimeNs ns) {
  FileTimeNs seconds = ns / 1000000000;
  FileTimeNs rest = ns % 1000000000;
  // Division rounds toward zero, but tv_nsec must lie in 0 to 999999999. For -1500000000 it gives
  // -1 s and -500000000 ns, corrected here to -2 s and 500000000 ns.
  if (rest < 0) {
    rest += 1000000000;
    --seconds;
  }
  struct timespec out {};
  out.tv_sec = static_cast<time_t>(seconds);
  out.tv_nsec = static_cast<long>(rest);
  return out;
}

// Shared by Status and StatusAt, which differ only in how they name the file. out is left
// untouched when the call fails.
std::error_code Statx(int at, const char* name, int flags, FileStatus& out) {
  struct statx s {};
  if (::statx(at, name, flags, STATX_BASIC_STATS | STATX_BTIME, &s) != 0) return Errno();
  out.kind = KindOfMode(s.stx_mode);
  out.size = s.stx_size;
  out.lastAccess = Ns(s.stx_atime);
  out.lastWrite = Ns(s.stx_mtime);
  out.lastChange = Ns(s.stx_ctime);
  // A file system without creation times does not fail the call; it leaves the bit out of
  // stx_mask. Then creation is 0 and hasCreation tells that this is no real time.
  out.hasCreation = (s.stx_mask & STATX_BTIME) != 0;
  out.creation = out.hasCreation ? Ns(s.stx_btime) : 0;
  out.owner = s.stx_uid;
  // Drops the file-type bits but keeps set-user-ID, set-group-ID and sticky: 0100644 becomes 0644.
  out.permissions = s.stx_mode & 07777;
  // Major number in the upper 32 bits, minor in the lower: 8 and 1 give 0x800000001. Together with
  // inode this identifies a file.
  out.device = (static_cast<std::uint64_t>(s.stx_dev_major) << 32) | s.stx_dev_minor;
  out.inode = s.stx_ino;
  return {};
}

// Holds SIGXFSZ back on this thread for a scope, so that a write past the process's file-size
// limit fails with EFBIG instead of ending the process; the signal such a write raised is taken
// off again (Consume) before the old mask comes back.
class FileSizeSignalHeld {
 public:
  FileSizeSignalHeld() {
    sigemptyset(&signal_);
    sigaddset(&signal_, SIGXFSZ);
    ::pthread_sigmask(SIG_BLOCK, &signal_, &previous_);
  }
  ~FileSizeSignalHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
  FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

  // Must run before the destructor: a SIGXFSZ still pending when the old mask returns would be
  // delivered then, and by default it ends the process.
  void Consume() {
    // A zero timeout makes sigtimedwait return at once when no signal is pending, so the loop
    // below never waits.
    const struct timespec now {};
    while (::sigtimedwait(&signal_, nullptr, &now) == SIGXFSZ) {}
  }

 private:
  sigset_t signal_;
  // The whole earlier mask is kept, not just this signal's state, so a caller that had SIGXFSZ
  // blocked already still has it blocked afterwards.
  sigset_t previous_;
};

// For an open with kOpenRegular: refuses fd unless it is a regular file, then takes the
// O_NONBLOCK back off (unless kOpenNonBlocking asked for it) and empties it for kOpenTruncate.
std::error_code KeepOnlyRegular(int fd, std::uint32_t flags) {
  struct stat s {};
  if (::fstat(fd, &s) != 0) return Errno();
  if (S_ISDIR(s.st_mode)) return std::make_error_code(std::errc::is_a_directory);
  if (!S_ISREG(s.st_mode)) return std::make_error_code(std::errc::invalid_argument);
  if ((flags & kOpenNonBlocking) == 0) {
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and only
    // O_NONBLOCK is taken out.
    const int status = ::fcntl(fd, F_GETFL);
    if (status == -1 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) return Errno();
  }
  if ((flags & kOpenTruncate) != 0 && RetryOnSignal([&] { return ::ftruncate(fd, 0); }) != 0) {
    return Errno();
  }
  return {};
}

// MADV_POPULATE_WRITE (Linux 5.14) may be missing from older C library headers.
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

// Adds no fields of its own: what is open, locked or positioned lives in the kernel under the
// descriptor. The methods check the handle before using it, and those that return a count or a new
// handle reset it first, so a failure does not leave an old value there.
class PosixFileSystem final : public FileSystem {
 public:
  std::error_code OpenAt(FileHandle folder, std::string_view name, std::uint32_t flags,
                         std::uint32_t permissions, FileHandle& out) override {
    out = kNoFile;
    const int at = AtFd(folder);
    // AT_FDCWD is negative too, so only -1 means a bad handle here; a test for less than 0 would
    // refuse the current folder.
    if (at == -1) return BadHandle();
    // A string_view need not end in a zero byte, which the system call requires, so the name is
    // copied; the other methods that take a path do the same.
    const std::string path(name);
    const bool regularOnly = (flags & kOpenRegular) != 0;
    int osFlags = OpenFlags(flags);
    // A regular file only: opened without waiting (a FIFO without a writer, a device, would
    // block the open), and not emptied before its kind is known.
    if (regularOnly) osFlags = (osFlags | O_NONBLOCK) & ~O_TRUNC;
    const int fd = RetryOnSignal(
        [&] { return ::openat(at, path.c_str(), osFlags, static_cast<mode_t>(permissions)); });
    if (fd < 0) return Errno();
    if (regularOnly) {
      // KeepOnlyRegular does not close fd when it refuses it, so that is done here, and out stays
      // kNoFile.
      if (std::error_code ec = KeepOnlyRegular(fd, flags)) {
        ::close(fd);
        return ec;
      }
    }
    out = fd;
    return {};
  }

  std::error_code Read(FileHandle file, void* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    const int fd = Fd(file);
    if (fd < 0) return BadHandle();
    const ssize_t n = RetryOnSignal([&] { return ::read(fd, buffer, size); });
    if (n < 0) return Errno();
    // Zero bytes without an error means the end of the file (or a size of 0); fewer than size is
    // no error either.
    got = static_cast<std::size_t>(n);
    return {};
  }

  std::error_code Write(FileHandle file, const void* data, std::size_t size,
                        std::size_t& written) override {
    written = 0;
    const int fd = Fd(file);
    if (fd < 0) return BadHandle();
    // Has to stand before the write, since the signal is raised during it, and lives to the end of
    // the method, so Consume can still run with the signal blocked.
    FileSizeSignalHeld held;
    const ssize_t n = RetryOnSignal([&] { return ::write(fd, data, size); });
    if (n < 0) {
      // Saved first because Consume changes errno: its last sigtimedwait fails when no signal is
      // left.
      const int err = errno;
      if (err == EFBIG) held.Consume();
      return std::error_code(err, std::generic_category());
    }
    // May be less than size, for example on a nearly full disk. The caller continues with the
    // rest, as the loop in ReplaceFile does.
    written = static_cast<std::size_t>(n);
    return {};
  }

  std::error_code Sync(FileHandle file) override {
    const int fd = Fd(file);
    if (fd < 0) return BadHandle();
    return RetryOnSignal([&] { return ::fsync(fd); }) == 0 ? std::error_code() : Errno();
  }

  std::error_code Close(FileHandle file) override {
    const int fd = Fd(file);
    if (fd < 0) return BadHandle();
    // Never repeated: on Linux the descriptor is released even when close reports EINTR.
    return ::close(fd) == 0 ? std::error_code() : Errno();
  }

  std::error_code Status(FileHandle file, FileStatus& out) override {
    const int fd = Fd(file);
    if (fd < 0) return BadHandle();
    // The empty name together with AT_EMPTY_PATH asks about the open file itself, so the answer
    // holds even if its name was changed or removed.
    return Statx(fd, "", AT_EMPTY_PATH, out);
  }

  std::error_code StatusAt(FileHandle folder, std::string_view name, bool followLinks,
                           FileStatus& out) override {
    const int at = AtFd(folder);
    if (at == -1) return BadHandle();
    const std::string path(name);
    if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    // Not following applies to the last part of the name only; links among the folders before it
    // are still followed.
    return Statx(at, path.c_str(), followLinks ? 0 : AT_SYMLINK_NOFOLLOW, out);
  }

  std::error_code ListFolder(FileHandle folder, std::vector<FolderEntry>& out) override {
    out.clear();
    const int fd = Fd(folder);
    if (fd < 0) return BadHandle();
    // The listing takes a descriptor of its own, so the caller's stays open and usable.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return Errno();
    // On success the listing owns the duplicate and closedir closes it; on failure it is still
    // ours to close. The duplicate shares its read position with fd, so without the rewinddir
    // below a second listing of the same handle would start where the first ended.
    DIR* listing = ::fdopendir(own);
    if (listing == nullptr) {
      std::error_code ec = Errno();
      ::close(own);
      return ec;
    }
    ::rewinddir(listing);
    std::error_code ec;
    for (;;) {
      // readdir returns null both at the end and on an error, and only errno tells them apart, so
      // it is cleared before each call.
      errno = 0;
      struct dirent* entry = ::readdir(listing);
      if (entry == nullptr) {
        if (errno != 0) ec = Errno();
        break;
      }
      const char* name = entry->d_name;
      // Skips exactly "." and ".."; names such as ".a", "..a" and "..." are listed.
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      out.push_back(FolderEntry{name, KindOfEntry(entry->d_type)});
    }
    ::closedir(listing);
    // After a read error the entries found so far remain in out, so the list is complete only when
    // no error is returned.
    return ec;
  }

  std::error_code ReadLink(std::string_view path, std::string& out) override {
    const std::string name(path);
    std::string buffer(256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(name.c_str(), buffer.data(), buffer.size());
      if (n < 0) return Errno();
      // readlink cuts a long text short without saying so, so a completely filled buffer may be
      // incomplete. 255 bytes are accepted from the first buffer; 256 are read again with room for
      // 512.
      if (static_cast<std::size_t>(n) < buffer.size()) {
        buffer.resize(static_cast<std::size_t>(n));
        out = std::move(buffer);
        return {};
      }
      buffer.resize(buffer.size() * 2);
    }
  }

  std::error_code CheckAccess(std::string_view path, AccessCheck check) override {
    const int mode = check == AccessCheck::kRead    ? R_OK
                     : check == AccessCheck::kWrite ? W_OK
                                                    : F_OK;
    // access checks with the real user and group IDs, not the effective ones, so in a set-user-ID
    // program the answer can differ from what an open would do.
    return ::access(std::string(path).c_str(), mode) == 0 ? std::error_code() : Errno();
  }

  std::error_code Lock(FileHandle file, LockKind kind, LockWait wait) override {
    const int fd = Fd(file);
    if (fd < 0) return BadHandle();
    // With kTry a lock held elsewhere gives EWOULDBLOCK, the value FileDelete turns into EBUSY;
    // otherwise the call waits, and goes on waiting after a signal. The lock belongs to the open
    // file, so closing its last descriptor releases it.
    const int operation =
        (kind == LockKind::kExclusive ? LOCK_EX : LOCK_SH) | (wait == LockWait::kTry ? LOCK_NB : 0);
    return RetryOnSignal([&] { return ::flock(fd, operation); }) == 0 ? std::error_code() : Errno();
  }

  std::error_code Rename(std::string_view from, std::string_view to) override {
    // An existing file under the new name is replaced in one step, so others see either the old or
    // the new one; ReplaceFileWith builds on this.
    return ::rename(std::string(from).c_str(), std::string(to).c_str()) == 0 ? std::error_code()
                                                                             : Errno();
  }

  std::error_code Unlink(std::string_view path) override {
    // Removes the name only: descriptors already open keep working, and a symbolic link is removed
    // itself, not what it leads to.
    return ::unlink(std::string(path).c_str()) == 0 ? std::error_code() : Errno();
  }

  std::error_code MakeFolder(std::string_view path, std::uint32_t permissions) override {
    const std::string name(path);
    return RetryOnSignal([&] { return ::mkdir(name.c_str(), static_cast<mode_t>(permissions)); }) ==
                   0
               ? std::error_code()
               : Errno();
  }

  std::error_code SyncFolder(std::string_view path) override {
    const std::string name(path);
    const int fd =
        RetryOnSignal([&] { return ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return Errno();
    // The result is stored before the close below, which could overwrite errno.
    std::error_code ec =
        RetryOnSignal([&] { return ::fsync(fd); }) == 0 ? std::error_code() : Errno();
    ::close(fd);
    return ec;
  }

  std::error_code Truncate(FileHandle file, std::uint64_t size) override {
    const int fd = Fd(file);
    if (fd < 0) return BadHandle();
    // off_t is signed, so a size above LLONG_MAX would turn negative in the cast and fail with a
    // misleading error.
    if (size > static_cast<std::uint64_t>(LLONG_MAX))
      return std::make_error_code(std::errc::file_too_large);
    return RetryOnSignal([&] { return ::ftruncate(fd, static_cast<off_t>(size)); }) == 0
               ? std::error_code()
               : Errno();
  }

  std::error_code SetPermissions(FileHandle file, std::uint32_t permissions) override {
    const int fd = Fd(file);
    if (fd < 0) return BadHandle();
    // Unlike the permissions given to an open, these are not filtered by the umask, which is what
    // lets ReplaceFileWith set them exactly.
    return ::fchmod(fd, static_cast<mode_t>(permissions & 07777)) == 0 ? std::error_code()
                                                                       : Errno();
  }

  std::error_code SetTimes(FileHandle file, const FileTimeNs* lastAccess,
                           const FileTimeNs* lastWrite) override {
    const int fd = Fd(file);
    if (fd < 0) return BadHandle();
    struct timespec times[2];
    for (int i = 0; i < 2; ++i) {
      // futimens expects the access time first and the write time second.
      const FileTimeNs* t = i == 0 ? lastAccess : lastWrite;
      if (t != nullptr) {
        times[i] = Timespec(*t);
      } else {
        times[i].tv_sec = 0;
        // A null pointer leaves that time as it is; with UTIME_OMIT the seconds are ignored.
        times[i].tv_nsec = UTIME_OMIT;
      }
    }
    return RetryOnSignal([&] { return ::futimens(fd, times); }) == 0 ? std::error_code() : Errno();
  }

  std::error_code CopyRange(FileHandle from, FileHandle to, std::size_t count,
                            std::size_t& copied) override {
    copied = 0;
    const int in = Fd(from);
    const int out = Fd(to);
    if (in < 0 || out < 0) return BadHandle();
    // The null offsets make the call use and advance both files' own positions, so repeated calls
    // carry on where the last one stopped. It may copy less than count, and 0 means the end of the
    // source.
    const ssize_t n =
        RetryOnSignal([&] { return ::copy_file_range(in, nullptr, out, nullptr, count, 0); });
    if (n < 0) return Errno();
    copied = static_cast<std::size_t>(n);
    return {};
  }

  std::error_code AdviseMemory(void* address, std::size_t length, MemoryAdvice advice) override {
    // A kernel that does not know an advice value refuses it with an error; PageReadiness ends its
    // helper thread at the first such refusal of kPopulateWrite.
    const int value = advice == MemoryAdvice::kHugePages ? MADV_HUGEPAGE : kPopulateWrite;
    return ::madvise(address, length, value) == 0 ? std::error_code() : Errno();
  }
};

}  // namespace

// Built on the first call, which the language makes safe from several threads at once; later calls
// return the same object.
FileSystem& SystemFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace kwfs
