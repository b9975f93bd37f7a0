// POSIX: the shortcut writer's file-system calls. Nothing else belongs here.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/shell/ShellLink.h"

namespace kwshell {

namespace {

class PosixLinkFileSystem final : public LinkFileSystem {
 public:
  int CreateNew(const std::string& path, int& handle) override {
    handle = -1;
    int fd;
    do {
      // O_EXCL makes an existing name, even a symbolic link, fail with EEXIST, so a file already
      // there is never truncated.
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    handle = fd;
    return 0;
  }
  // The system may take fewer bytes than size, so written can fall short although the result is 0;
  // the caller must go on from there.
  int Write(int handle, const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    for (;;) {
      ssize_t n = ::write(handle, data, size);
      if (n >= 0) {
        written = static_cast<std::size_t>(n);
        return 0;
      }
      if (errno != EINTR) return errno;
    }
  }
  int Sync(int handle) override { return ::fsync(handle) == 0 ? 0 : errno; }
  int Close(int handle) override { return ::close(handle) == 0 ? 0 : errno; }
  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }
  int Unlink(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }
  // Flushes the folder's entries, which fsync on a file need not do; without it a crash could undo
  // a finished rename.
  int SyncFolder(const std::string& folder) override {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // Read before close, which may overwrite errno.
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
  }
  int Exists(const std::string& path) override {
    struct stat status;
    // lstat looks at the name itself, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(path.c_str(), &status) == 0 ? 0 : errno;
  }
};

}  // namespace

LinkFileSystem& SystemLinkFileSystem() {
  static PosixLinkFileSystem fs;
  return fs;
}

}  // namespace kwshell
