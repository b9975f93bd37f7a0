// Test helper: reading the environment, common to every system.
#include "tests/support/Environment.h"

#include "platform/base/Environment.h"

namespace kwtest {

std::optional<std::string> GetEnvironment(const std::string& name) {
  return kwbase::Environment::TheSeam().System().Get(name);
}

}  // namespace kwtest
