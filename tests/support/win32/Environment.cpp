// Test helper, Windows: the C runtime's _putenv_s, which removes a variable given "".
#include <cstdlib>
#include <stdexcept>

#include "tests/support/Environment.h"

namespace kwtest {

void SetEnvironment(const std::string& name, const std::optional<std::string>& value) {
  if (_putenv_s(name.c_str(), value ? value->c_str() : "") != 0)
    throw std::runtime_error("cannot set the environment variable " + name);
}

}  // namespace kwtest
