// POSIX: starting and waiting for programs through the layer's own CreateProcessA and the
// waits: exit statuses, signals, handles, the ShellSystem seam, and children that are collected
// whatever happens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/Process.h"
#include "platform/shell/posix/ShellSystem.h"
#include "tests/platform/shell/posix/ShellTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using kwshelltest::GoneWithin;
using kwshelltest::ProcessState;

using namespace std::string_literals;

// Starts line; the handle is closed at the end of the scope.
struct Started {
  // Zeroed before the call, so hProcess is null unless a start stores a handle there; the test of
  // failing starts reads it.
  PROCESS_INFORMATION info{};
  bool ok = false;
  // The result goes into ok instead of an assertion, so the same type serves starts that must
  // fail, and the destructor knows whether there is a handle to close.
  explicit Started(const std::string& line, const char* application = nullptr,
                   const char* folder = nullptr) {
    STARTUPINFOA start{};
    start.cb = sizeof start;
    ok = CreateProcessA(application, line.c_str(), nullptr, nullptr, false, 0, nullptr, folder,
                        &start, &info);
  }
  ~Started() {
    if (ok) CloseHandle(info.hProcess);
  }
  // A copy would close the same handle a second time.
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  HANDLE h() const { return info.hProcess; }
  // Polls in 5 ms waits until the end; the number of rounds it took.
  int WaitEnd() const {
    // Starts at 1 because the round that sees the end counts too. Only WAIT_TIMEOUT keeps the loop
    // going, so WAIT_FAILED also ends it, and callers check the exit code or wait once more
    // afterwards.
    int rounds = 1;
    while (WaitForSingleObject(h(), 5) == WAIT_TIMEOUT) ++rounds;
    return rounds;
  }
};

DWORD ExitCode(HANDLE h) {
  // No program in these tests ends with 12345, so a call that leaves code unwritten shows up in
  // the comparison.
  DWORD code = 12345;
  EXPECT_TRUE(GetExitCodeProcess(h, &code));
  return code;
}

TEST(Process, ExitCodesComeBackOnceTheProgramEnds) {
  struct Row {
    const char* line;
    DWORD code;
  };
  // The system keeps only the low eight bits of an exit status: 259 - 256 = 3, so a program cannot
  // end with the number STILL_ACTIVE stands for. In the last row the shell sends SIGTERM to
  // itself, and an end by signal is reported as 128 plus its number, here 128 + 15 = 143.
  const Row rows[] = {
      {"true", 0},
      {"false", 1},
      {"\"sh\" \"-c\" \"exit 7\"", 7},
      {"sh -c \"exit 259\"", 3},
      {"sh -c \"kill -TERM $$\"", 128 + SIGTERM},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Started p(row.line);
    ASSERT_TRUE(p.ok);
    EXPECT_NE(p.info.dwProcessId, 0u);
    // No thread handle is given out, so hProcess is the one handle a caller has to close.
    EXPECT_EQ(p.info.hThread, nullptr);
    EXPECT_EQ(WaitForSingleObject(p.h(), INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(p.h(), 0), WAIT_OBJECT_0);  // and stays ended
    // The status must outlast two successful waits, although the system hands out a child's status
    // only once when it is collected.
    EXPECT_EQ(ExitCode(p.h()), row.code);
  }
}

TEST(Process, ARunningProgramIsStillActiveUntilItEnds) {
  // Long enough to be still running at the polls below; the test kills it rather than sitting out
  // the minute.
  Started p("sleep 60");
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(WaitForSingleObject(p.h(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(p.h(), 5), WAIT_TIMEOUT);
  EXPECT_EQ(ExitCode(p.h()), STILL_ACTIVE);
  ASSERT_EQ(::kill(static_cast<pid_t>(p.info.dwProcessId), SIGKILL), 0);
  p.WaitEnd();
  EXPECT_EQ(ExitCode(p.h()), 128u + SIGKILL);
}

TEST(Process, ProgramsThatCannotStartGiveFalse) {
  // The lines fail for different reasons: a name not found in PATH, a path that does not exist,
  // and three lines that name no program at all (empty, an empty quoted argument, only blanks).
  for (const char* line :
       {"quorvel-no-such-program", "\"/no/such/dir/prog\" a", "", "\"\" x", "   "}) {
    SCOPED_TRACE(line);
    Started p(line);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.info.hProcess, nullptr);
  }
  STARTUPINFOA start{};
  // Any non-null environment argument is refused, whatever it points to. The second call below
  // leaves out the place for the results and must fail too.
  int env = 0;
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(
      CreateProcessA(nullptr, "true", nullptr, nullptr, false, 0, &env, nullptr, &start, &info));
  EXPECT_FALSE(CreateProcessA(nullptr, "true", nullptr, nullptr, false, 0, nullptr, nullptr, &start,
                              nullptr));
}

TEST(Process, TheApplicationNameAndTheFolderAreUsed) {
  // A new folder, so created.txt can only come from this touch, and its relative name shows which
  // folder the program was started in.
  TempFolder dir;
  // applicationName replaces the line's first argument; the rest are its arguments.
  Started touch("ignored-name created.txt", "touch", dir.Path().c_str());
  ASSERT_TRUE(touch.ok);
  touch.WaitEnd();
  EXPECT_EQ(ExitCode(touch.h()), 0u);
  EXPECT_TRUE(std::filesystem::exists(dir / "created.txt"));
  // An empty line is fine when the application name supplies the program; without one it fails, as
  // the test above shows.
  Started alone("", "true");
  ASSERT_TRUE(alone.ok);
  alone.WaitEnd();
  EXPECT_EQ(ExitCode(alone.h()), 0u);
}

TEST(Process, ForeignHandlesAreRefused) {
  int local = 0;
  // The address is non-null and readable, so a check for null alone would not refuse it.
  HANDLE bogus = &local;
  DWORD code = 0;
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(bogus, 5), WAIT_FAILED);
  EXPECT_FALSE(GetExitCodeProcess(bogus, &code));
  EXPECT_FALSE(CloseHandle(bogus));
  EXPECT_FALSE(CloseHandle(nullptr));
  // Started is not used here, because its destructor would close the handle again after the test
  // has done so.
  STARTUPINFOA start{};
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(
      CreateProcessA(nullptr, "true", nullptr, nullptr, false, 0, nullptr, nullptr, &start, &info));
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_FALSE(CloseHandle(info.hProcess));  // closed handles are no handles
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_FAILED);
}

TEST(Process, AChildWhoseHandleIsClosedEarlyIsStillCollected) {
  STARTUPINFOA start{};
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessA(nullptr, "sleep 60", nullptr, nullptr, false, 0, nullptr, nullptr,
                             &start, &info));
  DWORD pid = info.dwProcessId;
  EXPECT_TRUE(CloseHandle(info.hProcess));
  // Closing the handle must not end the program, so it is still listed before the kill.
  ASSERT_TRUE(ProcessState(pid).has_value());
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
  // An ended but uncollected child stays in /proc as state Z, so its disappearance shows both the
  // end and the collection.
  EXPECT_TRUE(GoneWithin(pid, std::chrono::seconds(30)))
      << "left as state " << ProcessState(pid).value_or('?');
}

TEST(Process, AWaitEndsEvenWhenTheChildIsCollectedElsewhere) {
  // With SIGCHLD ignored the system collects children itself; the wait must still see the end.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  // The handling of SIGCHLD belongs to the whole process, so the earlier setting is kept for
  // putting back.
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
  {
    // The system discards the exit status in this mode, so only the end of the wait is checked and
    // not the code.
    Started p("true");
    ASSERT_TRUE(p.ok);
    p.WaitEnd();
    EXPECT_EQ(WaitForSingleObject(p.h(), 0), WAIT_OBJECT_0);
  }
  ::sigaction(SIGCHLD, &previous, nullptr);
}

TEST(Process, StartsGoThroughTheShellSystemSeam) {
  struct Refusing : kwshell::ShellSystem {
    std::vector<std::vector<std::string>> seen;
    int Spawn(const std::vector<std::string>& argv, const std::string&, int& pid) override {
      seen.push_back(argv);
      pid = -1;
      return EACCES;
    }
    void ReapWhenDone(int) override {}
  } refusing;
  // Must be in place before the start below. It is declared after refusing and so is destroyed
  // first, which keeps the fake alive as long as it is in use.
  kwbase::ScopedOverride<kwshell::ShellSystem> use(refusing);
  Started p("\"/bin/prog\" \"a b\" \"c\\\"d\"");
  EXPECT_FALSE(p.ok);
  ASSERT_EQ(refusing.seen.size(), 1u);
  // The quotes group blanks into one argument and are dropped, and a backslash before a quote
  // leaves the plain quote, so the third argument is c"d.
  EXPECT_EQ(refusing.seen[0], (std::vector<std::string>{"/bin/prog", "a b", "c\"d"}));
}

TEST(Process, AnArgumentWithAZeroByteStartsNothing) {
  int pid = 12345;
  // The s suffix keeps the zero byte, giving a string of three bytes. Programs receive zero-ended
  // arguments, so this one would arrive cut to "a"; it is refused instead.
  EXPECT_EQ(kwshell::ShellSystem::TheSeam().System().Spawn({"true", "a\0b"s}, "", pid), EINVAL);
  EXPECT_EQ(pid, -1);
  EXPECT_EQ(kwshell::ShellSystem::TheSeam().System().Spawn({"true\0x"s}, "", pid), EINVAL);
}

TEST(Process, HandlesCanBeUsedFromManyThreadsAtOnce) {
  // Each thread starts, waits for, reads and closes its own children while the others do the
  // same, so the set of handles changes under every call.
  constexpr int kThreads = 8;
  constexpr int kRounds = 20;
  // One slot for each thread and no resizing while they run, so the counts need no lock.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < kRounds; ++round) {
        STARTUPINFOA start{};
        PROCESS_INFORMATION info{};
        // Alternating statuses 0 and 1 reveal a code read from another child's handle.
        const char* line = round % 2 == 0 ? "true" : "false";
        if (!CreateProcessA(nullptr, line, nullptr, nullptr, false, 0, nullptr, nullptr, &start,
                            &info)) {
          ++failures[static_cast<std::size_t>(t)];
          continue;
        }
        DWORD code = 99;
        // The steps run left to right and stop at the first that fails, so a bad round counts
        // once. The last close must fail, which also demands that the closed value is not handed
        // to another thread in between.
        const bool ok = WaitForSingleObject(info.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                        GetExitCodeProcess(info.hProcess, &code) &&
                        code == (round % 2 == 0 ? 0u : 1u) && CloseHandle(info.hProcess) &&
                        !CloseHandle(info.hProcess);
        if (!ok) ++failures[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

TEST(Process, AHandleClosedFromTwoThreadsIsClosedOnce) {
  for (int round = 0; round < 20; ++round) {
    STARTUPINFOA start{};
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessA(nullptr, "true", nullptr, nullptr, false, 0, nullptr, nullptr,
                               &start, &info));
    bool closed[2] = {false, false};
    std::thread other([&] { closed[1] = CloseHandle(info.hProcess); });
    closed[0] = CloseHandle(info.hProcess);
    other.join();
    // Exactly one of the two calls may succeed; both true or both false fails. The join comes
    // first, so both results are written by now.
    EXPECT_NE(closed[0], closed[1]) << "round " << round;
  }
}

TEST(Process, AWaitOnAnotherThreadOutlivesTheClose) {
  STARTUPINFOA start{};
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessA(nullptr, "sleep 0.3", nullptr, nullptr, false, 0, nullptr, nullptr,
                             &start, &info));
  DWORD waited = WAIT_FAILED;
  std::thread waiter([&] { waited = WaitForSingleObject(info.hProcess, INFINITE); });
  // Gives the waiter time to enter its wait while the program, which runs for 0.3 seconds, is
  // still going.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(CloseHandle(info.hProcess));
  waiter.join();
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_FAILED);  // the handle is gone now
}

}  // namespace
