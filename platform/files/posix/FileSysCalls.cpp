// The POSIX system calls behind FileSysCalls, and the switch that installs another set.
#include "platform/files/posix/FileSysCalls.h"

#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

// mode is passed on every call, but the system uses it only when flags can create a file, and then
// filters it through the umask.
int FileSysCalls::Open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}

int FileSysCalls::Close(int fd) { return ::close(fd); }

ssize_t FileSysCalls::Read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }

ssize_t FileSysCalls::Write(int fd, const void* buffer, size_t count) {
  return ::write(fd, buffer, count);
}

int FileSysCalls::Fstat(int fd, struct stat& status) { return ::fstat(fd, &status); }

int FileSysCalls::Stat(const char* path, struct stat& status) { return ::stat(path, &status); }

int FileSysCalls::Lstat(const char* path, struct stat& status) { return ::lstat(path, &status); }

int FileSysCalls::Statx(int fd, unsigned mask, struct statx& status) {
  return ::statx(fd, "", AT_EMPTY_PATH, mask, &status);
}

int FileSysCalls::Flock(int fd, int operation) { return ::flock(fd, operation); }

int FileSysCalls::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int FileSysCalls::Futimens(int fd, const struct timespec times[2]) { return ::futimens(fd, times); }

int FileSysCalls::Mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }

int FileSysCalls::Unlink(const char* path) { return ::unlink(path); }

ssize_t FileSysCalls::CopyFileRange(int fdIn, int fdOut, size_t count) {
  return ::copy_file_range(fdIn, nullptr, fdOut, nullptr, count, 0);
}

int FileSysCalls::Madvise(void* address, size_t length, int advice) {
  return ::madvise(address, length, advice);
}

namespace {

// Built on the first call, so it is ready even for code that runs during static initialization.
FileSysCalls& SystemCalls() {
  static FileSysCalls calls;
  return calls;
}

// Not owned: whoever installs an object must keep it alive until another is installed. Null stands
// for the system's calls.
std::atomic<FileSysCalls*> gInstalled{nullptr};

}  // namespace

FileSysCalls& CurrentFileSysCalls() {
  // Pairs with the release in SetFileSysCalls, so a thread that sees the new pointer also sees the
  // object behind it fully built.
  FileSysCalls* installed = gInstalled.load(std::memory_order_acquire);
  return installed != nullptr ? *installed : SystemCalls();
}

FileSysCalls* SetFileSysCalls(FileSysCalls* calls) {
  // Swaps in one step and returns the old pointer, null included, so nested ScopedFileSysCalls
  // restore each other correctly when they end in reverse order.
  return gInstalled.exchange(calls, std::memory_order_acq_rel);
}
