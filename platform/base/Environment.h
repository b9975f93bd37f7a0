// kwbase::Environment: the process's environment variables as a service in the seam shape
// (Seam.h), so that code reading a variable is tested with values a test gives it, without
// changing the process's environment.
//
//   std::optional<std::string> lang = kwbase::GetEnv("LANG");   // std::nullopt: not set
//
//   kwtest::FakeEnvironment env({{"LANG", "ko_KR.UTF-8"}});      // in a test
//   kwbase::ScopedOverride<kwbase::Environment> use(env);
//
// The system's object reads the C library's environment (getenv). Errors: nothing raises.
// Thread safety: the seam is thread-safe (Seam.h). The system's Get may run on several threads
// at once, but not while the process's environment is being changed (setenv, putenv): the C
// library's rule. The library itself never changes the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Seam.h"

namespace kwbase {

class Environment {
 public:
  Environment() = default;
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;
  virtual ~Environment() = default;

  // The value of the variable name, byte for byte (bytes above 127 kept; on Windows in the ANSI
  // code page), "" when it is set to the empty text (the Windows C runtime keeps no such
  // variable); std::nullopt when it is not set, and for a name that no variable can have (empty,
  // or holding '=' or a zero byte).
  virtual std::optional<std::string> Get(std::string_view name);

  // The environment in use: the installed one, else the system's.
  static Seam<Environment>& TheSeam();
};

// Environment::TheSeam().Current().Get(name).
inline std::optional<std::string> GetEnv(std::string_view name) {
  return Environment::TheSeam().Current().Get(name);
}

}  // namespace kwbase
