// The user's own folders, common to every system: trimming a path's trailing slashes.
#include "platform/base/UserFolders.h"

namespace kwbase {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace kwbase
