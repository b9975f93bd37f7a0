// RetryOnSignal: the one loop that repeats a system call interrupted by a signal.
//
//   ssize_t n = kwbase::RetryOnSignal([&] { return ::read(fd, buffer, size); });
//
// f is called again while it returns -1 with errno EINTR; its last result is returned with errno
// as f left it. Not for close(), whose descriptor is gone after EINTR on Linux.
// Thread safety: none needed (errno is per thread).
#pragma once

#include <cerrno>

namespace kwbase {

template <class F>
auto RetryOnSignal(F&& f) -> decltype(f()) {
  auto result = f();
  while (result == -1 && errno == EINTR) result = f();
  return result;
}

}  // namespace kwbase
