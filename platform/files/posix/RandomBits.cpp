// POSIX: the process-wide random source, the system's getentropy (the kernel's generator: no
// state in the process, safe from any thread, other numbers in a forked child). Nothing else
// belongs here.
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <random>

#include "platform/files/RandomBits.h"

namespace kwfs {

std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  if (::getentropy(&bits, sizeof bits) == 0) return bits;
  // getentropy fails only without the system call (a kernel older than 3.17): the library's
  // random device then, one at a time.
  static std::random_device device;
  static std::mutex mutex;
  std::lock_guard<std::mutex> guard(mutex);
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace kwfs
