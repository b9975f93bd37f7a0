// The real program in a real X server: Xvfb starts, the program opens its window, xdotool clicks
// the five provider buttons and the close button, and the store file is read back.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::optional<std::string> FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// A child process started directly (no shell), optionally with its output on a pipe.
class Child {
 public:
  // passFd, when given, becomes the child's descriptor 3; capture puts the child's descriptor
  // captureFd (1, standard output, unless given) on the pipe that Output reads.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool capture,
        int passFd = -1, int captureFd = 1) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The caller's environment, with each NAME=value of env replacing the variable of that name
    // and each plain NAME removing it.
    std::vector<std::string> envText;
    auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
    for (char** e = environ; *e != nullptr; ++e) {
      std::string entry = *e;
      bool replaced = false;
      for (const std::string& mine : env) replaced = replaced || nameOf(mine) == nameOf(entry);
      if (!replaced) envText.push_back(entry);
    }
    for (const std::string& e : env)
      if (e.find('=') != std::string::npos) envText.push_back(e);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int out[2] = {-1, -1};
    if (capture && ::pipe2(out, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, out[1], captureFd);
      read_ = out[0];
    }
    if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
    pid_t pid = -1;
    if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    if (out[1] >= 0) ::close(out[1]);
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGTERM);
      if (!Wait(5s)) {
        ::kill(pid_, SIGKILL);
        Wait(5s);
      }
    }
    if (read_ >= 0) ::close(read_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  // Waits for the child to end; false when it still runs after limit.
  bool Wait(std::chrono::milliseconds limit) {
    auto end = Clock::now() + limit;
    while (!exited_) {
      int status = 0;
      pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        exited_ = true;
        status_ = status;
        break;
      }
      if (r < 0 && errno != EINTR) return false;
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }
  int ExitCode() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
  // All the child wrote (after it ended).
  std::string Output() {
    std::string text;
    char buf[4096];
    ssize_t n;
    while (read_ >= 0 && (n = ::read(read_, buf, sizeof buf)) > 0)
      text.append(buf, static_cast<size_t>(n));
    return text;
  }

 private:
  pid_t pid_ = -1;
  int read_ = -1;
  bool exited_ = false;
  int status_ = 0;
};

// Runs a command to its end and returns its output and exit code.
std::pair<int, std::string> RunToEnd(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& env) {
  Child c(argv, env, true);
  if (!c.Started()) return {-1, ""};
  std::string out = c.Output();
  c.Wait(30s);
  return {c.ExitCode(), out};
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EndToEnd, WithoutADisplayTheProgramSaysSoInOneLineAndExitsWithOne) {
  struct Row {
    const char* what;
    std::vector<std::string> env;
  };
  const Row rows[] = {
      {"no display at all", {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}},
      {"a display nobody serves", {"DISPLAY=:4093", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Child program({QUORVEL_PROGRAM}, row.env, true, -1, 2);
    ASSERT_TRUE(program.Started());
    std::string errors = program.Output();
    ASSERT_TRUE(program.Wait(30s));
    EXPECT_EQ(program.ExitCode(), 1);
    EXPECT_EQ(errors,
              "no display: set DISPLAY (an X display) or WAYLAND_DISPLAY to show the window\n");
  }
}

TEST(EndToEnd, ButtonsClickedInARealWindowWriteTheStore) {
  std::optional<std::string> xvfb = FindInPath("Xvfb");
  std::optional<std::string> xdotool = FindInPath("xdotool");
  if (!xvfb || !xdotool) GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool)";

  const TempFolder folder;
  const std::string home = folder.Path();

  // Xvfb picks a free display and writes its number to the descriptor handed to it.
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  Child server({*xvfb, "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
               false, fds[1]);
  ::close(fds[1]);
  ASSERT_TRUE(server.Started());
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  auto serverDeadline = Clock::now() + 30s;
  while (number.find('\n') == std::string::npos && Clock::now() < serverDeadline) {
    if (::poll(&p, 1, 100) > 0) {
      char buf[32];
      ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fds[0]);
  ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb reported no display";
  const std::string display = "DISPLAY=:" + number.substr(0, number.find('\n'));
  // The server has said its number; the program starts once a client is taken as well.
  bool serverTakesClients = false;
  for (auto deadline = Clock::now() + 30s; !serverTakesClients && Clock::now() < deadline;) {
    serverTakesClients = RunToEnd({*xdotool, "getdisplaygeometry"}, {display}).first == 0;
    if (!serverTakesClients) std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(serverTakesClients) << "Xvfb on " << display << " takes no clients";

  std::vector<std::string> env = {display,   "KWREG_HOME=" + home, "LANG=ko_KR.UTF-8",
                                  "LC_ALL=", "LC_MESSAGES=",       "QT_QPA_PLATFORM=xcb"};
  // In a sanitizer build: the X keyboard set-up of the system's xkbcommon hands strndup counted
  // names that are not zero-terminated, which strict_string_checks takes for an overflow. The
  // check stays on everywhere else; for the program's own code nothing changes.
  if (const char* asan = std::getenv("ASAN_OPTIONS")) {
    env.push_back(std::string("ASAN_OPTIONS=") + asan + ":strict_string_checks=0");
  }
  Child program({QUORVEL_PROGRAM}, env, false);
  ASSERT_TRUE(program.Started());

  std::string window;
  auto windowDeadline = Clock::now() + 60s;
  while (window.empty() && Clock::now() < windowDeadline) {
    auto [code, out] =
        RunToEnd({*xdotool, "search", "--onlyvisible", "--name", "^Quorvel 0\\.9\\.1$"}, {display});
    if (code == 0 && !out.empty())
      window = out.substr(0, out.find('\n'));
    else
      std::this_thread::sleep_for(100ms);
  }
  ASSERT_FALSE(window.empty()) << "the window did not appear";

  struct Button {
    int y;  // middle of the button in the window's client area
    const char* key;
    const char* displayName;
  };
  const Button buttons[] = {{37, "{ABE0A63D-9849-4061-A92B-5F8974ACE8FB}", "Google"},
                            {68, "{78D20D64-E609-46DE-B094-702EB1ACC75E}", "NAVER"},
                            {99, "{3D68F8BC-3AB2-45A4-AB04-4D6F075B6B2A}", "Daum"},
                            {130, "{ACF3B605-A1D1-45A4-ADE1-14F2D1C83C7C}", "Yahoo!"},
                            {161, "{5DD18C86-2ECD-40AB-8DFE-4DA97FAD0B23}", "Bing"}};
  const std::string store = home + "/HKEY_CURRENT_USER.reg";
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.displayName);
    auto [code, out] = RunToEnd(
        {*xdotool, "mousemove", "--window", window, "105", std::to_string(b.y), "click", "1"},
        {display});
    ASSERT_EQ(code, 0) << out;
    const std::string section =
        std::string("[HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes\\") +
        b.key + "]\n\"DisplayName\"=\"" + b.displayName + "\"\n";
    auto deadline = Clock::now() + 30s;
    while (ReadFile(store).find(section) == std::string::npos && Clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_NE(ReadFile(store).find(section), std::string::npos) << ReadFile(store);
  }

  auto [code, out] =
      RunToEnd({*xdotool, "mousemove", "--window", window, "286", "210", "click", "1"}, {display});
  ASSERT_EQ(code, 0) << out;
  ASSERT_TRUE(program.Wait(60s)) << "the close button did not end the program";
  EXPECT_EQ(program.ExitCode(), 0);

  std::string text = ReadFile(store);
  EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
  for (const char* sort :
       {"dword:00000001", "dword:00000002", "dword:00000003", "dword:00000004", "dword:00000005"}) {
    EXPECT_NE(text.find(std::string("\"SortIndex\"=") + sort), std::string::npos) << sort;
  }
  EXPECT_NE(text.find("\"URL\"=\"https://www.bing.com/search?q={searchTerms}&form=IESR02\""),
            std::string::npos);
}

}  // namespace
