// POSIX: where the store's files are (KWREG_HOME, the XDG data folder, /var/lib/kwreg) and the
// permission bits they are made with. Nothing else belongs here.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "platform/registry/RegistryStore.h"

namespace kwreg {

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// folder + "/" + name, without a doubled slash when folder is "/".
std::string Join(std::string folder, const char* name) {
  folder = WithoutTrailingSlashes(std::move(folder));
  if (folder != "/") folder += '/';
  return folder + name;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    return found->pw_dir;
  }
  return std::string();
}

}  // namespace

std::string StoreFolder(RegRoot root) {
  const char* own = std::getenv("KWREG_HOME");
  if (own != nullptr && *own != '\0') return WithoutTrailingSlashes(own);
  if (root == RegRoot::kLocalMachine) return "/var/lib/kwreg";
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return Join(data, "kwreg");
  std::string home = HomeFolder();
  if (home.empty()) return std::string();
  return Join(home, ".local/share/kwreg");
}

unsigned StoreFolderMode(RegRoot root) { return root == RegRoot::kLocalMachine ? 0755u : 0700u; }

unsigned StoreFileMode(RegRoot root) { return root == RegRoot::kLocalMachine ? 0644u : 0600u; }

}  // namespace kwreg
