// The environment service: the C library's getenv behind the seam. Common to every system.
#include "platform/base/Environment.h"

#include <cstdlib>

namespace kwbase {

namespace {

Environment& SystemEnvironment() {
  static Environment system;
  return system;
}

}  // namespace

std::optional<std::string> Environment::Get(std::string_view name) {
  if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos) {
    return std::nullopt;
  }
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

Seam<Environment>& Environment::TheSeam() {
  static Seam<Environment> seam(&SystemEnvironment);
  return seam;
}

}  // namespace kwbase
