// FileSysCalls: the one seam through which the POSIX file routines (platform/files/Files.h) make
// every system call, so short reads, short writes and refusals can be tested without a failing
// machine.
//
// The default members call the system. A test derives, overrides the calls it wants to change,
// and installs its object for a scope; everything it does not override still reaches the system:
//
//   struct ShortReads : FileSysCalls {
//     ssize_t Read(int fd, void* buf, size_t n) override { return FileSysCalls::Read(fd, buf, n < 7
//     ? n : 7); }
//   };
//   ShortReads calls;
//   ScopedFileSysCalls use(calls);
//   char* whole = ReadFileBuf(name, length);   // still the whole file, seven bytes per read
//
// Errors: every call behaves as the system call of its name: -1 with errno set on failure.
// Interrupted calls are not retried here (the callers retry EINTR).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>

class FileSysCalls {
 public:
  FileSysCalls() = default;
  FileSysCalls(const FileSysCalls&) = delete;
  FileSysCalls& operator=(const FileSysCalls&) = delete;
  virtual ~FileSysCalls() = default;

  virtual int Open(const char* path, int flags, mode_t mode);
  virtual int Close(int fd);
  virtual ssize_t Read(int fd, void* buffer, size_t count);
  virtual ssize_t Write(int fd, const void* buffer, size_t count);
  virtual int Fstat(int fd, struct stat& status);
  virtual int Stat(const char* path, struct stat& status);
  virtual int Lstat(const char* path, struct stat& status);
  // statx of the open file itself (AT_EMPTY_PATH) for the fields in mask.
  virtual int Statx(int fd, unsigned mask, struct statx& status);
  virtual int Flock(int fd, int operation);
  virtual int Ftruncate(int fd, off_t length);
  virtual int Futimens(int fd, const struct timespec times[2]);
  virtual int Mkdir(const char* path, mode_t mode);
  virtual int Unlink(const char* path);
  // copy_file_range with both file positions used and advanced (no explicit offsets).
  virtual ssize_t CopyFileRange(int fdIn, int fdOut, size_t count);
  // madvise of a range of this process's memory. FileReadFully calls it from a helper thread
  // too, so an override must be safe to call from two threads at once.
  virtual int Madvise(void* address, size_t length, int advice);
};

// The calls the file routines use now: the object installed with SetFileSysCalls, else the
// system's own.
FileSysCalls& CurrentFileSysCalls();

// Installs calls (null: the system's again) and returns the one installed before. Not meant to
// be changed while another thread uses the file routines.
FileSysCalls* SetFileSysCalls(FileSysCalls* calls);

// Installs a set of calls for the life of a scope.
class ScopedFileSysCalls {
 public:
  explicit ScopedFileSysCalls(FileSysCalls& calls) : previous_(SetFileSysCalls(&calls)) {}
  ~ScopedFileSysCalls() { SetFileSysCalls(previous_); }
  ScopedFileSysCalls(const ScopedFileSysCalls&) = delete;
  ScopedFileSysCalls& operator=(const ScopedFileSysCalls&) = delete;

 private:
  FileSysCalls* previous_;
};
