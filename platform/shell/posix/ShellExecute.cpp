// POSIX: ShellExecuteA checks its arguments and starts the desktop's handler (xdg-open) through
// the ShellSystem seam.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/shell/Shell.h"
#include "platform/shell/posix/ShellSystem.h"

// Refuses a missing file or a verb other than open, then spawns the handler with the target as its
// one argument and turns spawn errors into SE_ERR codes.
std::intptr_t ShellExecuteA(HWND, const char* operation, const char* file, const char*,
                            const char* directory, int) {
  if (file == nullptr || file[0] == '\0') return SE_ERR_FNF;
  if (operation != nullptr && operation[0] != '\0' && std::strcmp(operation, "open") != 0) {
    return SE_ERR_NOASSOC;
  }
  std::string target = file;
  // A leading dash would read as an option, so "-a.txt" becomes "./-a.txt", the same file.
  if (target[0] == '-') target = "./" + target;
  std::vector<std::string> argv = {"xdg-open", target};
  kwshell::ShellSystem& sys = kwshell::ShellSystem::TheSeam().Current();
  int pid = -1;
  int err = sys.Spawn(argv, directory != nullptr ? directory : "", pid);
  if (err != 0) {
    if (err == ENOMEM || err == EAGAIN) return SE_ERR_OOM;
    if (err == EACCES || err == EPERM) return SE_ERR_ACCESSDENIED;
    return SE_ERR_NOASSOC;
  }
  // Nothing here waits for the child, so without this it would stay a zombie after ending.
  sys.ReapWhenDone(pid);
  return kShellExecuteStarted;
}
