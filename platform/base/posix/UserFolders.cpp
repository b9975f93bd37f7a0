// POSIX: the home folder from the environment (kwbase::Environment) or the user database, and
// the XDG base folders.
#include "platform/base/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "platform/base/Environment.h"

namespace kwbase {

namespace {

// The value of an environment variable when it is an absolute path, else "".
std::string AbsoluteEnv(const char* name) {
  const std::optional<std::string> value = GetEnv(name);
  if (!value || value->empty() || (*value)[0] != '/') return std::string();
  return WithoutTrailingSlashes(*value);
}

// home + rest ("/..."), or "" when there is no home folder.
std::string Below(const std::string& home, const char* rest) {
  if (home.empty()) return std::string();
  return home == "/" ? std::string(rest) : home + rest;
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");  // a relative $HOME counts as unset
  if (!home.empty()) return home;
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    return WithoutTrailingSlashes(found->pw_dir);
  }
  return std::string();
}

std::string ConfigHome(const std::string& home) {
  std::string own = AbsoluteEnv("XDG_CONFIG_HOME");
  return own.empty() ? Below(home, "/.config") : own;
}

std::string DataHome(const std::string& home) {
  std::string own = AbsoluteEnv("XDG_DATA_HOME");
  return own.empty() ? Below(home, "/.local/share") : own;
}

}  // namespace kwbase
