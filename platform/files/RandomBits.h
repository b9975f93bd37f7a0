// kwfs::RandomBits: the process-wide source of unpredictable numbers for names others must not
// guess (temporary files): the system's own generator, which keeps no state in the process, so
// a forked child draws other numbers than its parent.
// Thread safety: thread-safe.
#pragma once

#include <cstdint>

namespace kwfs {

// 64 unpredictable bits.
std::uint64_t RandomBits();

}  // namespace kwfs
