// Test helper, POSIX: the reference walk over opendir, readdir and stat of folder + "/" + name.
#include "tests/kwlib/sys/FolderTestSupport.h"

#include <dirent.h>
#include <sys/stat.h>

namespace kwsystest {

void ReferenceWalk(std::vector<std::string>& out, const std::string& folder) {
  DIR* d = ::opendir(folder.c_str());
  if (d == nullptr) return;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = folder + "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      ReferenceWalk(out, path);
    else
      out.push_back(path);
  }
  ::closedir(d);
}

}  // namespace kwsystest
