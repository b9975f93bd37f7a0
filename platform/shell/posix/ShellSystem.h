// POSIX: ShellSystem, the one seam through which the shell service starts and collects
// processes (the desktop's handler for ShellExecuteA, the programs of CreateProcessA), in the
// shape of every seam (platform/base/Seam.h).
//
//   struct Recorder : kwshell::ShellSystem { ...record argv, return 0... };
//   Recorder r;
//   kwbase::ScopedOverride<kwshell::ShellSystem> use(r);
//   ShellExecuteA(nullptr, "", "", "", "", SW_SHOW);   // r saw no Spawn
//
// The system's one calls posix_spawnp. Windows has no such seam: its processes and handler are
// the system's own (Process.h, Shell.h).
// Errors: Spawn returns 0 or the system's error number; nothing raises.
// Thread safety: the seam is thread-safe (Seam.h); the system's object may be used from any
// thread at once.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Seam.h"

namespace kwshell {

class ShellSystem {
 public:
  ShellSystem() = default;
  ShellSystem(const ShellSystem&) = delete;
  ShellSystem& operator=(const ShellSystem&) = delete;
  virtual ~ShellSystem() = default;

  // Starts the program argv[0] (looked up in PATH) with argv as its argument vector, in folder
  // directory ("" keeps the current one), with the caller's environment. The child gets no
  // descriptor of the caller's beyond standard input, output and error, and default signal
  // handling. pid receives the child's process id.
  virtual int Spawn(const std::vector<std::string>& argv, const std::string& directory,
                    int& pid) = 0;
  // Collects the child pid once it ends, without making the caller wait.
  virtual void ReapWhenDone(int pid) = 0;

  // The one in use: an installed one, else the system's.
  static kwbase::Seam<ShellSystem>& TheSeam();
};

}  // namespace kwshell
