// Windows: the running program's path from GetModuleFileNameW, in UTF-8. Nothing else belongs
// here.
#include "platform/ui/ProgramPath.h"

#include <vector>

#include <windows.h>

#include "platform/ui/win32/Utf16.h"

namespace kwui {

std::string ProgramPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int tries = 0; tries < 6; ++tries) {
    DWORD got = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (got == 0) return std::string();
    if (got < buffer.size()) return win32::Narrow(buffer.data(), static_cast<int>(got));
    buffer.resize(buffer.size() * 2);  // cut short: try again with more room
  }
  return std::string();
}

}  // namespace kwui
