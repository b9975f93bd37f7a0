// A user of kwlib on Windows: the library's chief headers and the platform headers first, then
// <windows.h> and the shell, network and known-folder headers, whose declarations of the same
// names must agree with the library's.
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

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

static_assert(std::is_same_v<DWORD, unsigned long> && std::is_same_v<HRESULT, long>);
static_assert(std::is_same_v<decltype(&InternetGetConnectedState), BOOL(WINAPI*)(LPDWORD, DWORD)>);
static_assert(std::is_same_v<decltype(&ShellExecuteA),
                             HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)>);
static_assert(KEY_ALL_ACCESS == 0xF003F && REG_MULTI_SZ == 7);

// Uses both in one function.
int KwConsumerWindowsLast() {
  TItemIdList folder;
  return SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, folder.Receive()) == S_OK ? 1 : 0;
}
