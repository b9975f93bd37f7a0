// Test helpers for the file routines on POSIX: files that are no regular files (FIFOs, sockets),
// for the tests that every routine refuses them at once, and a guard that turns a hang in such a
// test into a failure. (The names in a folder: FileTestSupport.h.)
//
//   MakeFifo(dir / "fifo");
//   HangGuard guard;                           // a call that blocks ends the test process
//   EXPECT_EQ(ReadFileBuf(dir / "fifo", length), nullptr);
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace kwfstest {

// Makes a FIFO named name (owner-only).
inline void MakeFifo(const std::string& name) {
  if (::mkfifo(name.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + name);
}

// A socket bound to name, listening, for as long as this lives (the name stays afterwards).
class BoundSocket {
 public:
  explicit BoundSocket(const std::string& name) {
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof address.sun_path) throw std::runtime_error("socket name too long");
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 1) != 0) {
      if (fd_ >= 0) ::close(fd_);
      throw std::runtime_error("cannot bind a socket to " + name);
    }
  }
  ~BoundSocket() { ::close(fd_); }
  BoundSocket(const BoundSocket&) = delete;
  BoundSocket& operator=(const BoundSocket&) = delete;

 private:
  int fd_ = -1;
};

// While it lives, a call that blocks for good (an open or a read of a FIFO that nobody writes)
// ends the test process with SIGALRM after a minute, instead of holding the run up for ever.
// It asserts nothing about time: a routine that does not block returns long before.
class HangGuard {
 public:
  HangGuard() { ::alarm(60); }
  ~HangGuard() { ::alarm(0); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

// True when name is (still) a FIFO.
inline bool IsFifo(const std::string& name) {
  struct stat status {};
  return ::lstat(name.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

}  // namespace kwfstest
