// A user of kwlib on Windows: <windows.h> (and the shell, network and known-folder headers)
// first, then the library's chief headers and the platform headers they name the system's
// types and constants from. Compiles only when both agree; the checks below say on what.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

#include <type_traits>

#include "kwlib/Kwbuf.h"
#include "kwlib/Kwhash.h"
#include "kwlib/Kwlib.h"
#include "kwlib/Kwstrtok.h"
#include "platform/base/HostWindow.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Connection.h"
#include "platform/shell/LangId.h"
#include "platform/ui/WindowHandle.h"

static_assert(std::is_same_v<decltype(&UpdateWindow), BOOL(WINAPI*)(HWND)>);
static_assert(std::is_same_v<decltype(&GetUserDefaultLangID), LANGID(WINAPI*)()>);
static_assert(SW_SHOW == 5 && SE_ERR_NOASSOC == 31 && CSIDL_APPDATA == 0x1a);
static_assert(INTERNET_CONNECTION_LAN == 2 && S_OK == 0);
static_assert(KEY_SET_VALUE == 2 && REG_QWORD == 11 && std::is_same_v<HKEY, HKEY__*>);

// Uses both in one function.
int KwConsumerWindowsFirst() {
  TPoint at;
  at.x = GetSystemMetrics(SM_CXSCREEN);
  return static_cast<int>(ConvertComma64(at.x, 0).size());
}
