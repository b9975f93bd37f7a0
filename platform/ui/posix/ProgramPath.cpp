// POSIX: the running program's path from /proc/self/exe. Nothing else belongs here.
#include "platform/ui/ProgramPath.h"

#include <climits>
#include <vector>

#include <unistd.h>

namespace kwui {

std::string ProgramPath() {
  std::vector<char> buffer(PATH_MAX);
  for (int tries = 0; tries < 4; ++tries) {
    ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got < 0) return std::string();
    if (static_cast<std::size_t>(got) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(got));
    buffer.resize(buffer.size() * 2);
  }
  return std::string();
}

}  // namespace kwui
