// Win32: a program built for the window attaches to its parent's console to write there.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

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

// Points the C runtime's descriptor and its stream at the console's output, so that the bytes
// written reach the console as they are and it shows them in its output code page (949 for a
// Korean user, the code page the program writes in). The descriptor is binary and the stream
// has its buffering set here: Wine's C runtime converts what a text-mode descriptor, or a
// stream it set up itself, writes to a console one byte at a time, which turns every Korean
// character into two Latin letters or question marks. On failure the stream stays as it was.
void WriteToConsole(int descriptor, std::FILE* stream, int buffering) {
  HANDLE console =
      ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  const int opened = ::_open_osfhandle(reinterpret_cast<intptr_t>(console), _O_BINARY);
  if (opened < 0) {
    ::CloseHandle(console);
    return;
  }
  const bool moved = ::_dup2(opened, descriptor) == 0;
  ::_close(opened);  // the duplicate keeps its own handle
  if (moved) std::setvbuf(stream, nullptr, buffering, buffering == _IONBF ? 0 : BUFSIZ);
}

}  // namespace

void UseParentConsole() {
  // Asked before attaching: attaching may hand out the console's handles as standard ones.
  const bool outRedirected = RedirectedByParent(STD_OUTPUT_HANDLE);
  const bool errRedirected = RedirectedByParent(STD_ERROR_HANDLE);
  if (outRedirected && errRedirected) return;
  // Refused as "access denied" when the process has a console already (Wine hands its parent's
  // to a window program started from cmd): that one is used as it is.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED) {
    return;  // started without a console
  }
  if (!outRedirected) WriteToConsole(1, stdout, _IOFBF);
  if (!errRedirected) WriteToConsole(2, stderr, _IONBF);
}
