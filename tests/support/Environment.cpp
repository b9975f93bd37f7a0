// Test helper: reading the environment, common to every system.
#include "tests/support/Environment.h"

#include <cstdlib>

namespace kwtest {

std::optional<std::string> GetEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return EnvValue(value);
}

}  // namespace kwtest
