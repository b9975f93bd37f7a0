// Windows: the process-wide random source, the system's preferred generator (BCryptGenRandom:
// no state in the process, safe from any thread). Nothing else belongs here.
#include <windows.h>

#include <bcrypt.h>

#include <cstdint>
#include <mutex>
#include <random>

#include "platform/files/RandomBits.h"

namespace kwfs {

std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&bits), sizeof bits,
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0) {
    return bits;
  }
  // The system's generator is always there on the systems this runs on; should it still fail,
  // the library's random device, one at a time.
  static std::random_device device;
  static std::mutex mutex;
  std::lock_guard<std::mutex> guard(mutex);
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace kwfs
