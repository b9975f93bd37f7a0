// Windows: the file-system path of an item-identifier list, which the system's shell gives
// (SHGetPathFromIDListEx), in the ANSI code page. The lists themselves are the system's. Nothing
// else belongs here.
#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/shell/SpecialFolder.h"
#include "platform/shell/win32/WideText.h"

bool SHGetPathFromIDListA(LPCITEMIDLIST list, char* path, std::size_t size) {
  if (path == nullptr) return false;
  if (size > 0) path[0] = '\0';
  if (list == nullptr) return false;
  std::vector<wchar_t> wide(32768, L'\0');  // the longest path the system has
  if (!SHGetPathFromIDListEx(list, wide.data(), static_cast<DWORD>(wide.size()), GPFIDL_DEFAULT))
    return false;
  // The path without a trailing "\", as SpecialFolder.h has it: the system gives one for some
  // folders, a drive's root ("C:\") keeps it.
  std::wstring found = wide.data();
  while (found.size() > 3 && found.back() == L'\\') found.pop_back();
  std::string ansi;
  if (!kwshell::win32::AnsiFromWide(found, ansi) || ansi.empty() || ansi.size() >= size)
    return false;
  std::memcpy(path, ansi.c_str(), ansi.size() + 1);
  return true;
}
