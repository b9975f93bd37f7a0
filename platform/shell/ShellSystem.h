// ShellSystem: the one seam through which the shell service starts and collects processes, and
// the scoped installer tests use to put their own in front of it.
//
//   struct Recorder : kwshell::ShellSystem { ...record argv, return 0... };
//   Recorder r;
//   kwshell::ScopedShellSystem use(r);
//   ShellExecuteA(nullptr, "", "", "", "", SW_SHOW);   // r saw no Spawn
//
// The real one (posix/) calls posix_spawnp. Errors: Spawn returns 0 or the system's error number;
// nothing raises.
#pragma once

#include <string>
#include <vector>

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
};

// The system's own (posix/).
ShellSystem& SystemShellSystem();
// The one in use: installed with SetShellSystem, else the system's.
ShellSystem& CurrentShellSystem();
// Installs system (null: the system's again) and returns the one installed before.
ShellSystem* SetShellSystem(ShellSystem* system);

class ScopedShellSystem {
 public:
  explicit ScopedShellSystem(ShellSystem& system) : previous_(SetShellSystem(&system)) {}
  ~ScopedShellSystem() { SetShellSystem(previous_); }
  ScopedShellSystem(const ScopedShellSystem&) = delete;
  ScopedShellSystem& operator=(const ScopedShellSystem&) = delete;

 private:
  ShellSystem* previous_;
};

}  // namespace kwshell
