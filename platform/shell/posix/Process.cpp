// POSIX: process handles over child process ids: starting through the ShellSystem seam (also from
// a whole command line), waiting with a process descriptor (or short sleeps where the system has
// none), collecting the child.
// Nothing else belongs here.
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Retry.h"
#include "platform/shell/Process.h"
#include "platform/shell/posix/ShellSystem.h"

namespace {

class ProcessRecord {
 public:
  ProcessRecord(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
  ~ProcessRecord() {
    if (pidfd_ >= 0) ::close(pidfd_);
  }
  ProcessRecord(const ProcessRecord&) = delete;
  ProcessRecord& operator=(const ProcessRecord&) = delete;

  pid_t Pid() const { return pid_; }
  int Descriptor() const { return pidfd_; }

  // Collects the child when it has ended, without blocking; true once it has. A child that
  // cannot be waited for (collected elsewhere: ECHILD) counts as ended, with exit code 0.
  bool Collect() {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (ended_) return true;
    int status = 0;
    const pid_t got = kwbase::RetryOnSignal([&] { return ::waitpid(pid_, &status, WNOHANG); });
    if (got == 0) return false;
    ended_ = true;
    if (got == pid_) {
      if (WIFEXITED(status))
        exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
      else if (WIFSIGNALED(status))
        exitCode_ = 128u + static_cast<DWORD>(WTERMSIG(status));
    }
    return true;
  }

  // Blocks until the child has ended (it is then collected).
  void AwaitEnd() {
    while (!Collect()) {
      // Wait without collecting, so that the collection stays in Collect, under the lock.
      siginfo_t info{};
      if (kwbase::RetryOnSignal([&] {
            return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
          }) != 0) {
        return;  // no such child any more: Collect sees it as ended
      }
    }
  }

  DWORD ExitCode() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return exitCode_;
  }

 private:
  const pid_t pid_;
  const int pidfd_;
  std::mutex mutex_;  // guards ended_ and exitCode_, and makes one collection of the child
  bool ended_ = false;
  DWORD exitCode_ = 0;
};

// Every handle given out and not yet closed, so that a stale or foreign handle is refused. A
// record lives while its handle is open or a call on it still runs.
class LiveHandles {
 public:
  void Add(const std::shared_ptr<ProcessRecord>& record) {
    const std::lock_guard<std::mutex> hold(mutex_);
    records_.emplace(record.get(), record);
  }
  std::shared_ptr<ProcessRecord> Find(HANDLE handle) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto found = records_.find(handle);
    return found == records_.end() ? nullptr : found->second;
  }
  // Takes the handle out; null when it was not there (also when another thread took it first).
  std::shared_ptr<ProcessRecord> Remove(HANDLE handle) {
    const std::lock_guard<std::mutex> hold(mutex_);
    const auto found = records_.find(handle);
    if (found == records_.end()) return nullptr;
    std::shared_ptr<ProcessRecord> record = std::move(found->second);
    records_.erase(found);
    return record;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<const void*, std::shared_ptr<ProcessRecord>> records_;
};

LiveHandles& Live() {
  static auto* live = new LiveHandles();  // never destroyed: handles may be closed at exit
  return *live;
}

#if defined(SYS_pidfd_open)
int OpenProcessDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }
#else
int OpenProcessDescriptor(pid_t) { return -1; }
#endif

void SleepMilliseconds(DWORD milliseconds) {
  timespec pause{static_cast<time_t>(milliseconds / 1000),
                 static_cast<long>(milliseconds % 1000) * 1000000L};
  kwbase::RetryOnSignal([&] { return ::nanosleep(&pause, &pause); });
}

// Waits up to milliseconds for the child's descriptor to turn readable, which it does when the
// child ends; a signal does not cut the pause short.
void PollDescriptor(int descriptor, DWORD milliseconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd watch{descriptor, POLLIN, 0};
    const int ready = ::poll(&watch, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (ready < 0 && errno == EINTR && left.count() > 0) continue;
    return;
  }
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
  kwshell::ShellSystem& system = kwshell::ShellSystem::TheSeam().Current();
  if (system.Spawn(args, currentDirectory != nullptr ? currentDirectory : "", pid) != 0 ||
      pid <= 0) {
    return false;
  }
  const auto child = static_cast<pid_t>(pid);
  auto record = std::make_shared<ProcessRecord>(child, OpenProcessDescriptor(child));
  Live().Add(record);
  info->hProcess = record.get();
  info->hThread = nullptr;
  info->dwProcessId = static_cast<DWORD>(pid);
  info->dwThreadId = 0;
  return true;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  const std::shared_ptr<ProcessRecord> record = Live().Find(handle);
  if (record == nullptr) return WAIT_FAILED;
  if (record->Collect()) return WAIT_OBJECT_0;
  if (milliseconds == 0) return WAIT_TIMEOUT;
  if (milliseconds == INFINITE) {
    record->AwaitEnd();
    return WAIT_OBJECT_0;
  }
  if (record->Descriptor() >= 0) {
    PollDescriptor(record->Descriptor(), milliseconds);
  } else {
    SleepMilliseconds(milliseconds);
  }
  return record->Collect() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

bool GetExitCodeProcess(HANDLE handle, DWORD* exitCode) {
  const std::shared_ptr<ProcessRecord> record = Live().Find(handle);
  if (record == nullptr || exitCode == nullptr) return false;
  *exitCode = record->Collect() ? record->ExitCode() : STILL_ACTIVE;
  return true;
}

bool CloseHandle(HANDLE handle) {
  const std::shared_ptr<ProcessRecord> record = Live().Remove(handle);
  if (record == nullptr) return false;
  if (!record->Collect())
    kwshell::ShellSystem::TheSeam().Current().ReapWhenDone(static_cast<int>(record->Pid()));
  return true;  // the record goes with the last call that still uses it
}

HANDLE kwshell::StartCommandLine(const std::string& commandLine, WORD show) {
  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = show;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, commandLine.c_str(), nullptr, nullptr, false, 0, nullptr, nullptr,
                      &start, &info)) {
    return nullptr;
  }
  return info.hProcess;
}
