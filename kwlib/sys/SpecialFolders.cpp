// GetSpecialFolderName: a special folder's path, ending in one folder separator.
#include <string>

#include "kwlib/sys/Folders.h"
#include "platform/base/HostWindow.h"
#include "platform/shell/SpecialFolder.h"

std::string GetSpecialFolderName(std::int32_t id) {
  TItemIdList folder;  // released on every way out
  if (SHGetSpecialFolderLocation(kwbase::HostWindow::TheSeam().Current().MainWindow(), id,
                                 folder.Receive()) != S_OK)
    return std::string();
  char path[2048];
  if (!SHGetPathFromIDListA(folder.Get(), path, sizeof path)) return std::string();
  std::string result = path;
  if (result.empty()) return result;
  if (result.back() != kwshell::kFolderSeparator) result += kwshell::kFolderSeparator;
  return result;
}
