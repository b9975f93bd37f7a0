// POSIX: process handles over child process ids: starting through the ShellSystem seam, waiting
// with a process descriptor (or short sleeps where the system has none), collecting the child.
// Nothing else belongs here.
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/shell/Process.h"
#include "platform/shell/ShellSystem.h"

namespace {

struct ProcessRecord {
  pid_t pid = -1;
  int pidfd = -1;
  bool ended = false;
  DWORD exitCode = 0;
};

// Every handle given out and not yet closed, so a stale or foreign handle is refused.
std::unordered_set<const void*>& LiveHandles() {
  static auto* live = new std::unordered_set<const void*>();
  return *live;
}

ProcessRecord* RecordOf(HANDLE handle) {
  if (handle == nullptr || LiveHandles().count(handle) == 0) return nullptr;
  return static_cast<ProcessRecord*>(handle);
}

#if defined(SYS_pidfd_open)
int OpenProcessDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
#else
int OpenProcessDescriptor(pid_t) { return -1; }
#endif

// Collects the child when it has ended; true once it has. A child that cannot be waited for
// (collected elsewhere: ECHILD) counts as ended, with exit code 0.
bool Collect(ProcessRecord& record, bool block) {
  if (record.ended) return true;
  for (;;) {
    int status = 0;
    pid_t got = ::waitpid(record.pid, &status, block ? 0 : WNOHANG);
    if (got == 0) return false;
    if (got < 0 && errno == EINTR) continue;
    record.ended = true;
    if (got == record.pid) {
      if (WIFEXITED(status))
        record.exitCode = static_cast<DWORD>(WEXITSTATUS(status));
      else if (WIFSIGNALED(status))
        record.exitCode = 128u + static_cast<DWORD>(WTERMSIG(status));
    }
    return true;
  }
}

void SleepMilliseconds(DWORD milliseconds) {
  timespec pause{static_cast<time_t>(milliseconds / 1000),
                 static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {}
}

}  // namespace

bool CreateProcessA(const char* applicationName, const char* commandLine, void*, void*, bool, DWORD,
                    void* environment, const char* currentDirectory, const STARTUPINFOA*,
                    PROCESS_INFORMATION* info) {
  if (info == nullptr || environment != nullptr) return false;
  std::vector<std::string> args = CommandLineToArgs(commandLine != nullptr ? commandLine : "");
  if (applicationName != nullptr) {
    if (args.empty()) args.emplace_back();
    args[0] = applicationName;
  }
  if (args.empty() || args[0].empty()) return false;

  int pid = -1;
  kwshell::ShellSystem& system = kwshell::CurrentShellSystem();
  if (system.Spawn(args, currentDirectory != nullptr ? currentDirectory : "", pid) != 0 ||
      pid <= 0) {
    return false;
  }
  auto* record = new ProcessRecord;
  record->pid = static_cast<pid_t>(pid);
  record->pidfd = OpenProcessDescriptor(record->pid);
  LiveHandles().insert(record);
  info->hProcess = record;
  info->hThread = nullptr;
  info->dwProcessId = static_cast<DWORD>(pid);
  info->dwThreadId = 0;
  return true;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  ProcessRecord* record = RecordOf(handle);
  if (record == nullptr) return WAIT_FAILED;
  if (Collect(*record, false)) return WAIT_OBJECT_0;
  if (milliseconds == 0) return WAIT_TIMEOUT;
  if (milliseconds == INFINITE) {
    Collect(*record, true);
    return WAIT_OBJECT_0;
  }
  if (record->pidfd >= 0) {
    // The descriptor turns readable when the child ends: the pause ends early then.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      pollfd watch{record->pidfd, POLLIN, 0};
      int ready = ::poll(&watch, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
      if (ready < 0 && errno == EINTR && left.count() > 0) continue;
      break;
    }
  } else {
    SleepMilliseconds(milliseconds);
  }
  return Collect(*record, false) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

bool GetExitCodeProcess(HANDLE handle, DWORD* exitCode) {
  ProcessRecord* record = RecordOf(handle);
  if (record == nullptr || exitCode == nullptr) return false;
  *exitCode = Collect(*record, false) ? record->exitCode : STILL_ACTIVE;
  return true;
}

bool CloseHandle(HANDLE handle) {
  ProcessRecord* record = RecordOf(handle);
  if (record == nullptr) return false;
  LiveHandles().erase(handle);
  if (!Collect(*record, false))
    kwshell::CurrentShellSystem().ReapWhenDone(static_cast<int>(record->pid));
  if (record->pidfd >= 0) ::close(record->pidfd);
  delete record;
  return true;
}
