// POSIX: the ArgsEcho program's arguments are its argument vector.
#include <string>
#include <vector>

#include "tests/platform/shell/ArgsEcho.h"

namespace kwshelltest {

std::vector<std::string> ReceivedArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace kwshelltest
