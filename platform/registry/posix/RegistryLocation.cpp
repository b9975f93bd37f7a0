// POSIX: where the store's files are (KWREG_HOME, the XDG data folder, /var/lib/kwreg), the
// permission bits they are made with and the owners a store folder may have. Nothing else
// belongs here.
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/base/Environment.h"
#include "platform/base/UserFolders.h"
#include "platform/registry/RegistryStore.h"

namespace kwreg {

namespace {

using kwbase::WithoutTrailingSlashes;

// folder + "/" + name, without a doubled slash when folder is "/".
std::string Join(std::string folder, const char* name) {
  folder = WithoutTrailingSlashes(std::move(folder));
  if (folder != "/") folder += '/';
  return folder + name;
}

}  // namespace

std::string StoreFolder(RegRoot root) {
  const std::optional<std::string> own = kwbase::GetEnv("KWREG_HOME");
  if (own && !own->empty() && (*own)[0] == '/') {
    return WithoutTrailingSlashes(*own);  // a relative one counts as unset
  }
  if (root == RegRoot::kLocalMachine) return "/var/lib/kwreg";
  const std::string data = kwbase::DataHome(kwbase::HomeFolder());
  if (data.empty()) return std::string();
  return Join(data, "kwreg");
}

unsigned StoreFolderMode(RegRoot root) { return root == RegRoot::kLocalMachine ? 0711u : 0700u; }

unsigned StoreFileMode(RegRoot root) { return root == RegRoot::kLocalMachine ? 0644u : 0600u; }

bool IsTrustedOwner(std::uint32_t owner) { return owner == ::geteuid() || owner == 0; }

}  // namespace kwreg
