// POSIX: the item-identifier lists of special folders (each holds its folder's path): making,
// reading and releasing them.
#include "platform/shell/SpecialFolder.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/shell/posix/XdgUserDirs.h"

// Carries a folder's path from lookup to caller in a heap object: the lookup allocates it, the
// caller owns it and must release it with ILFree.
struct ITEMIDLIST {
  std::string path;
};

HRESULT SHGetSpecialFolderLocation(HWND /*owner*/, std::int32_t csidl, LPITEMIDLIST* list) {
  if (list == nullptr) return E_INVALIDARG;
  *list = nullptr;
  bool known = false;
  std::string path = kwshell::SpecialFolderPath(csidl, known);
  if (!known) return E_INVALIDARG;
  // A known folder without a path, not a bad csidl.
  if (path.empty()) return E_FAIL;
  *list = new ITEMIDLIST{std::move(path)};
  return S_OK;
}

bool SHGetPathFromIDListA(LPCITEMIDLIST list, char* path, std::size_t size) {
  if (path == nullptr) return false;
  if (size > 0) path[0] = '\0';
  // size must also cover the closing zero: a 5-character path needs 6.
  if (list == nullptr || list->path.size() >= size) return false;
  std::memcpy(path, list->path.c_str(), list->path.size() + 1);
  return true;
}

void ILFree(LPITEMIDLIST list) { delete list; }
