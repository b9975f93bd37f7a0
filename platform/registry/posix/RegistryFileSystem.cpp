// POSIX: the system's file system behind the store's seam, with open, read, write, fsync, close,
// flock, rename, unlink, mkdir, a folder fsync and access. Nothing else belongs here.
#include "platform/registry/RegistryFileSystem.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwreg {

namespace {

// A failed call that left errno at 0 is reported as EIO, since 0 means success to callers.
int Errno() { return errno != 0 ? errno : EIO; }

// Methods return 0 or an errno value, and set their out parameters only on success.
class PosixRegFileSystem final : public RegFileSystem {
 public:
  int Open(const std::string& path, RegOpenMode how, unsigned mode, int& handle) override {
    // A descriptor inherited across exec would keep a flock held after Close here.
    int flags = O_CLOEXEC;
    switch (how) {
      case RegOpenMode::kRead: flags |= O_RDONLY; break;
      // O_NOFOLLOW refuses a symbolic link only as the path's last part; links in the folders
      // above are followed.
      case RegOpenMode::kReplace: flags |= O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW; break;
      // Without O_TRUNC, an existing file keeps its content.
      case RegOpenMode::kLock: flags |= O_RDWR | O_CREAT | O_NOFOLLOW; break;
    }
    int fd = -1;
    do {
      // mode matters only when the file is created, and the umask still clears bits from it.
      fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Errno();
    handle = fd;
    return 0;
  }

  // got may be less than size; 0 for a nonzero size means end of file.
  int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override {
    ssize_t n = -1;
    do {
      n = ::read(handle, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Errno();
    got = static_cast<std::size_t>(n);
    return 0;
  }

  // May write less than size, so the caller goes on from data + written.
  int Write(int handle, const char* data, std::size_t size, std::size_t& written) override {
    ssize_t n = -1;
    do {
      n = ::write(handle, data, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Errno();
    written = static_cast<std::size_t>(n);
    return 0;
  }

  int Sync(int handle) override { return ::fsync(handle) == 0 ? 0 : Errno(); }

  int Close(int handle) override {
    // The descriptor is gone after close even when it reports an error; never retried.
    return ::close(handle) == 0 ? 0 : Errno();
  }

  // Blocks until the exclusive lock is granted.
  int Lock(int handle) override {
    int r = -1;
    do {
      r = ::flock(handle, LOCK_EX);
    } while (r < 0 && errno == EINTR);
    return r == 0 ? 0 : Errno();
  }

  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : Errno();
  }

  int Unlink(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : Errno(); }

  // Makes one level only; an existing folder gives EEXIST.
  int MakeFolder(const std::string& path, unsigned mode) override {
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 ? 0 : Errno();
  }

  int SyncFolder(const std::string& path) override {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Errno();
    // The error is taken before close can change errno.
    int err = ::fsync(fd) == 0 ? 0 : Errno();
    ::close(fd);
    return err;
  }

  // access tests the real user ID, not the effective one.
  int CheckWritable(const std::string& folder) override {
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : Errno();
  }
};

}  // namespace

RegFileSystem& SystemRegFileSystem() {
  static PosixRegFileSystem fs;
  return fs;
}

}  // namespace kwreg
