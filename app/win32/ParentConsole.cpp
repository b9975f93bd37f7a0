// Win32: a program built for the window attaches to its parent's console to write there.
#include <windows.h>

#include <cstdio>

#include "app/ParentConsole.h"

namespace {

// True when the parent handed this stream to a file, a pipe or the NUL device (anything that is
// a handle but no console): the output belongs there, not on the console.
bool RedirectedByParent(DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  if (::GetFileType(handle) == FILE_TYPE_UNKNOWN) return false;
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) == 0;
}

}  // namespace

void UseParentConsole() {
  // Asked before attaching: attaching may hand out the console's handles as standard ones.
  const bool outRedirected = RedirectedByParent(STD_OUTPUT_HANDLE);
  const bool errRedirected = RedirectedByParent(STD_ERROR_HANDLE);
  if (outRedirected && errRedirected) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started without a console
  // A failed re-open leaves the stream as it was: writing to it then goes nowhere.
  if (!outRedirected) (void)std::freopen("CONOUT$", "w", stdout);
  if (!errRedirected) (void)std::freopen("CONOUT$", "w", stderr);
}
