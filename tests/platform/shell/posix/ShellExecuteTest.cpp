// POSIX: ShellExecuteA's arguments and results through a recording seam, the real process start
// (no zombies, no waiting, no leaked descriptors), and the user's language from the environment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/LangId.h"
#include "platform/shell/Shell.h"
#include "platform/shell/posix/ShellSystem.h"
#include "tests/platform/shell/posix/ShellTestSupport.h"
#include "tests/support/Environment.h"

namespace {

using kwshelltest::GoneWithin;
using kwshelltest::ProcessState;

// Runs no process: Spawn notes the arguments and folder and returns result, and ReapWhenDone notes
// the pid. With result 0 the pid is 4242, which a test can follow from Spawn into reaped; any
// other result acts as an error number and gives pid -1. Tests put it behind the seam with
// ScopedOverride before they call ShellExecuteA, then compare what was recorded.
struct Recorder : kwshell::ShellSystem {
  std::vector<std::vector<std::string>> spawned;
  std::vector<std::string> folders;
  std::vector<int> reaped;
  int result = 0;
  int Spawn(const std::vector<std::string>& argv, const std::string& dir, int& pid) override {
    spawned.push_back(argv);
    folders.push_back(dir);
    pid = result == 0 ? 4242 : -1;
    return result;
  }
  void ReapWhenDone(int pid) override { reaped.push_back(pid); }
};

TEST(ShellExecute, EmptyOrMissingAddressStartsNothing) {
  Recorder r;
  kwbase::ScopedOverride<kwshell::ShellSystem> use(r);
  EXPECT_EQ(ShellExecuteA(nullptr, "", "", "", "", SW_SHOW), SE_ERR_FNF);
  EXPECT_EQ(ShellExecuteA(nullptr, nullptr, nullptr, nullptr, nullptr, SW_SHOW), SE_ERR_FNF);
  EXPECT_TRUE(r.spawned.empty());
  EXPECT_TRUE(r.reaped.empty());
}

TEST(ShellExecute, OpensTheAddressWithXdgOpenAsItsOnlyArgument) {
  struct Row {
    const char* verb;
    const char* file;
    const char* dir;
    std::vector<std::string> argv;
    std::string folder;
  };
  // Blanks and shell characters stay inside one argument because no shell reads them. A leading
  // dash gets "./" in front, so that xdg-open sees a file name and not an option. Bytes that are
  // not UTF-8 pass through unchanged, and a null verb or folder counts the same as an empty one.
  const Row rows[] = {
      {"", "https://quorvel.kr", "", {"xdg-open", "https://quorvel.kr"}, ""},
      {nullptr, "file:///opt/q/help.html", nullptr, {"xdg-open", "file:///opt/q/help.html"}, ""},
      {"open", "a b; rm -rf x $(y) `z`", "/tmp", {"xdg-open", "a b; rm -rf x $(y) `z`"}, "/tmp"},
      {"", "--help", "", {"xdg-open", "./--help"}, ""},
      {"", "\xB0\xA1.txt", "", {"xdg-open", "\xB0\xA1.txt"}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    Recorder r;
    kwbase::ScopedOverride<kwshell::ShellSystem> use(r);
    // By the Windows convention a result above 32 means success. The parameters text must not turn
    // up in the recorded arguments.
    EXPECT_GT(ShellExecuteA(nullptr, row.verb, row.file, "ignored", row.dir, SW_SHOW), 32);
    ASSERT_EQ(r.spawned.size(), 1u);
    EXPECT_EQ(r.spawned[0], row.argv);
    EXPECT_EQ(r.folders[0], row.folder);
    // The pid Spawn gave is handed over for collection exactly once.
    EXPECT_EQ(r.reaped, std::vector<int>{4242});
  }
}

TEST(ShellExecute, OtherVerbsAndRefusedStartsGiveErrors) {
  {
    Recorder r;
    kwbase::ScopedOverride<kwshell::ShellSystem> use(r);
    // The verb is refused before anything reaches Spawn.
    EXPECT_EQ(ShellExecuteA(nullptr, "print", "x.txt", "", "", SW_SHOW), SE_ERR_NOASSOC);
    EXPECT_TRUE(r.spawned.empty());
  }
  struct Row {
    int error;
    std::intptr_t result;
  };
  // Several error numbers share a result: ENOMEM and EAGAIN both count as out of memory, and
  // ENOENT and ENOEXEC both mean that nothing can open the address.
  for (Row row : {Row{ENOENT, SE_ERR_NOASSOC}, Row{ENOMEM, SE_ERR_OOM}, Row{EAGAIN, SE_ERR_OOM},
                  Row{EACCES, SE_ERR_ACCESSDENIED}, Row{ENOEXEC, SE_ERR_NOASSOC}}) {
    SCOPED_TRACE(row.error);
    Recorder r;
    r.result = row.error;
    kwbase::ScopedOverride<kwshell::ShellSystem> use(r);
    EXPECT_EQ(ShellExecuteA(nullptr, "", "https://x", "", "", SW_SHOW), row.result);
    EXPECT_TRUE(r.reaped.empty());  // nothing was started, nothing to collect
  }
}

TEST(ShellSystem, StartedProcessesAreCollectedWithoutWaiting) {
  // No override is in force in this test, so real processes are started.
  kwshell::ShellSystem& sys = kwshell::ShellSystem::TheSeam().System();
  int quick = -1;
  ASSERT_EQ(sys.Spawn({"true"}, "", quick), 0);
  ASSERT_GT(quick, 0);
  sys.ReapWhenDone(quick);
  EXPECT_TRUE(GoneWithin(quick, std::chrono::seconds(30)))
      << "left as state " << ProcessState(quick).value_or('?');

  // A long-running child: the call returns while it still runs, and it is collected once it ends.
  int slow = -1;
  ASSERT_EQ(sys.Spawn({"sleep", "60"}, "", slow), 0);
  sys.ReapWhenDone(slow);
  std::optional<char> state = ProcessState(slow);
  ASSERT_TRUE(state.has_value());
  // The child may be running or asleep here, but an uncollected end would show as Z.
  EXPECT_NE(*state, 'Z');
  ASSERT_EQ(::kill(slow, SIGKILL), 0);
  EXPECT_TRUE(GoneWithin(slow, std::chrono::seconds(30)));
}

// Collects the child itself, so it is only for pids that were not given to ReapWhenDone; otherwise
// two waits would compete for one status. An interrupted wait is repeated, and an end by signal
// gives -1.
int ExitStatusOf(int pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ShellSystem, ChildKeepsOnlyTheStandardDescriptors) {
  int fd = ::open("/dev/null", O_RDONLY);  // inheritable on purpose
  ASSERT_GE(fd, 3);
  kwshell::ShellSystem& sys = kwshell::ShellSystem::TheSeam().System();
  int pid = -1;
  // test -e exits with 1 when the path is missing, so 1 means the descriptor did not reach the
  // child. The same probe on descriptor 2 must give 0, which shows that the probe itself works.
  ASSERT_EQ(sys.Spawn({"test", "-e", "/proc/self/fd/" + std::to_string(fd)}, "", pid), 0);
  EXPECT_EQ(ExitStatusOf(pid), 1);
  ASSERT_EQ(sys.Spawn({"test", "-e", "/proc/self/fd/2"}, "", pid), 0);
  EXPECT_EQ(ExitStatusOf(pid), 0);
  ::close(fd);
}

TEST(ShellSystem, StartsInTheFolderGivenAndReportsFailures) {
  kwshell::ShellSystem& sys = kwshell::ShellSystem::TheSeam().System();
  int pid = -1;
  // The relative name is found only if the child really starts in /etc.
  ASSERT_EQ(sys.Spawn({"test", "-e", "passwd"}, "/etc", pid), 0);
  EXPECT_EQ(ExitStatusOf(pid), 0);
  EXPECT_EQ(sys.Spawn({"quorvel-no-such-program"}, "", pid), ENOENT);
  // A missing folder gives the same error as a missing program, so the number alone does not tell
  // them apart.
  EXPECT_EQ(sys.Spawn({"true"}, "/no/such/folder", pid), ENOENT);
  // Without arguments there is no program name to look up.
  EXPECT_EQ(sys.Spawn({}, "", pid), ENOENT);
}

TEST(LangId, UserLanguageComesFromLcAllThenLcMessagesThenLang) {
  struct Row {
    const char* all;
    const char* messages;
    const char* lang;
    LANGID id;
  };
  // The first variable with a non-empty value decides, so the empty strings in the third row fall
  // through to LANG. An identifier is the sublanguage times 1024 plus the language: ko_KR is 1024
  // + 18 = 1042 and ko_KP is 2048 + 18 = 2066. With nothing set the answer is US English, 1024 + 9
  // = 1033.
  const Row rows[] = {
      {"ko_KR.UTF-8", "en_GB.UTF-8", "ja_JP.UTF-8", 1042},
      {nullptr, "en_GB.UTF-8", "ko_KR.UTF-8", 2057},
      {"", "", "ko_KP.UTF-8", 2066},
      {nullptr, nullptr, nullptr, 1033},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << (row.all ? row.all : "-") << " " << (row.messages ? row.messages : "-"));
    kwtest::ScopedEnv all("LC_ALL", kwtest::EnvValue(row.all));
    kwtest::ScopedEnv messages("LC_MESSAGES", kwtest::EnvValue(row.messages));
    kwtest::ScopedEnv lang("LANG", kwtest::EnvValue(row.lang));
    EXPECT_EQ(GetUserDefaultLangID(), row.id);
  }
}

}  // namespace
