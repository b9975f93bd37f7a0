// POSIX test helpers for the shell service and the library's shell routines: running a program
// and capturing what it prints, watching a child process from /proc, and reading a shortcut file
// back with lnkinfo (Debian's liblnk-utils).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kwshelltest {

struct RunResult {
  bool started = false;
  int status = -1;  // the exit status, -1 when it did not exit normally
  std::string output;
};

// Runs argv (looked up in PATH) and gathers its standard output.
inline RunResult Run(const std::vector<std::string>& argv) {
  RunResult result;
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int err = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (err == 0) {
    result.started = true;
    char block[4096];
    for (;;) {
      ssize_t got = ::read(pipeEnds[0], block, sizeof block);
      if (got > 0)
        result.output.append(block, static_cast<std::size_t>(got));
      else if (got == 0 || errno != EINTR)
        break;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(pipeEnds[0]);
  return result;
}

// The state letter of process pid from /proc ('R', 'S', 'Z', ...), or nothing once it is gone
// (collected).
inline std::optional<char> ProcessState(long pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (f == nullptr) return std::nullopt;
  char buf[512] = {};
  std::size_t got = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  std::string stat(buf, got);
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size()) return std::nullopt;
  return stat[close + 2];
}

// Whether process pid is gone (collected) within limit.
inline bool GoneWithin(long pid, std::chrono::seconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (!ProcessState(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

inline bool LnkInfoAvailable() {
  RunResult r = Run({"lnkinfo", "-V"});
  return r.started && r.status == 0;
}

// The "name : value" lines of lnkinfo's report on file (names such as "Local path" and
// "Description", without the surrounding blanks and tabs); empty when it cannot read the file.
inline std::map<std::string, std::string> LnkInfo(const std::string& file) {
  std::map<std::string, std::string> fields;
  RunResult r = Run({"lnkinfo", file});
  if (!r.started || r.status != 0) return fields;
  std::size_t start = 0;
  while (start < r.output.size()) {
    std::size_t end = r.output.find('\n', start);
    if (end == std::string::npos) end = r.output.size();
    std::string line = r.output.substr(start, end - start);
    start = end + 1;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    auto trim = [](std::string s) {
      std::size_t a = s.find_first_not_of(" \t");
      std::size_t b = s.find_last_not_of(" \t\r");
      return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    std::string value = line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    fields[trim(line.substr(0, colon))] = value;
  }
  return fields;
}

}  // namespace kwshelltest
