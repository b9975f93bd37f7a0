// Test helper, Windows: the reference walk over the system's ANSI FindFirstFileA and
// FindNextFileA of folder + "\*", entries joined with "\".
#include "tests/kwlib/sys/FolderTestSupport.h"

#include <windows.h>

namespace kwsystest {

void ReferenceWalk(std::vector<std::string>& out, const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + "\\" + name;
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      ReferenceWalk(out, path);
    } else {
      out.push_back(path);
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

}  // namespace kwsystest
