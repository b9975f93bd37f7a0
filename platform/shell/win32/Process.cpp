// Windows: a program started from a whole command line through CreateProcessW. The waits and
// handles are the system's own. Nothing else belongs here.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/shell/Process.h"
#include "platform/shell/win32/WideText.h"

HANDLE kwshell::StartCommandLine(const std::string& commandLine, WORD show) {
  const std::wstring wide = kwshell::win32::WideFromAnsi(commandLine);
  if (wide.empty()) return nullptr;
  // CreateProcessW may write into the line while it looks for the program: give it a copy.
  std::vector<wchar_t> line(wide.begin(), wide.end());
  line.push_back(L'\0');
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = show;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                      &info)) {
    return nullptr;
  }
  CloseHandle(info.hThread);
  return info.hProcess;
}
