// POSIX: the ShellSystem seam, and the system's one: starting a process with posix_spawnp and
// collecting it on a background thread. Nothing else belongs here.
#include "platform/shell/posix/ShellSystem.h"

#include <cerrno>
#include <csignal>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/Retry.h"

extern char** environ;

namespace kwshell {

namespace {

// Owns a spawn attribute set and file-action list for the life of one Spawn call.
class SpawnSetup {
 public:
  SpawnSetup() {
    attrOk_ = ::posix_spawnattr_init(&attr_) == 0;
    actionsOk_ = ::posix_spawn_file_actions_init(&actions_) == 0;
  }
  ~SpawnSetup() {
    if (actionsOk_) ::posix_spawn_file_actions_destroy(&actions_);
    if (attrOk_) ::posix_spawnattr_destroy(&attr_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  int Prepare(const std::string& directory) {
    if (!attrOk_ || !actionsOk_) return ENOMEM;
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) {
      sigaddset(&defaults, sig);
    }
    int err = ::posix_spawnattr_setsigmask(&attr_, &none);
    if (err == 0) err = ::posix_spawnattr_setsigdefault(&attr_, &defaults);
    if (err == 0)
      err = ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The handler (and a browser it starts) must not keep the program's files or locks open.
    if (err == 0) err = ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    if (err == 0 && !directory.empty()) {
      err = ::posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str());
    }
    return err;
  }

  posix_spawnattr_t* Attr() { return &attr_; }
  posix_spawn_file_actions_t* Actions() { return &actions_; }

 private:
  posix_spawnattr_t attr_{};
  posix_spawn_file_actions_t actions_{};
  bool attrOk_ = false;
  bool actionsOk_ = false;
};

class PosixShellSystem final : public ShellSystem {
 public:
  int Spawn(const std::vector<std::string>& argv, const std::string& directory, int& pid) override {
    pid = -1;
    if (argv.empty() || argv[0].empty()) return ENOENT;
    // An argument is a zero-terminated string: one that holds a zero byte would arrive cut short.
    for (const std::string& a : argv) {
      if (a.find('\0') != std::string::npos) return EINVAL;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    SpawnSetup setup;
    int err = setup.Prepare(directory);
    if (err != 0) return err;
    pid_t child = -1;
    err = ::posix_spawnp(&child, args[0], setup.Actions(), setup.Attr(), args.data(), environ);
    if (err != 0) return err;
    pid = static_cast<int>(child);
    return 0;
  }

  void ReapWhenDone(int pid) override {
    if (pid <= 0) return;
    // A thread per child waits for exactly that child, so a wait elsewhere in the program for
    // its own children is never disturbed, and the caller never blocks.
    try {
      std::thread([pid] {
        int status = 0;
        kwbase::RetryOnSignal([&] { return ::waitpid(static_cast<pid_t>(pid), &status, 0); });
      }).detach();
    } catch (...) {
      // No thread could be had: collect it now if it is already done; otherwise it stays until
      // the program ends, the one way left that cannot block.
      int status = 0;
      ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    }
  }
};

ShellSystem& SystemShellSystem() {
  static PosixShellSystem system;
  return system;
}

}  // namespace

kwbase::Seam<ShellSystem>& ShellSystem::TheSeam() {
  static kwbase::Seam<ShellSystem> seam(SystemShellSystem);
  return seam;
}

}  // namespace kwshell
