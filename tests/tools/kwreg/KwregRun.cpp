// Test helpers: kwreg as a process, with and without a terminal.
#include "KwregRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/Retry.h"

// Runs kwreg as a child process and gathers its exit code and output into a KwregRun. Run sends
// the output to files and reads them once the child has ended, while RunOnTerminal talks with it
// over a pseudo-terminal, counting the questions in the output and typing one reply for each. Both
// build the argument list with Argv and collect the child with ExitCode. The child takes over this
// process's environment, so the session's KWREG_HOME and LC_ALL must be in place before it starts.
extern char** environ;

namespace {

// The pointers lead into program and args, so both must outlive the use of the vector; program
// belongs to the caller so that argv[0] stays valid after the return.
std::vector<char*> Argv(const std::vector<std::string>& args, std::string& program) {
  program = KWREG_PROGRAM;
  std::vector<char*> argv{program.data()};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

int ExitCode(pid_t pid) {
  int status = 0;
  if (kwbase::RetryOnSignal([&] { return ::waitpid(pid, &status, 0); }) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// folder_ is declared before home_, so it exists by the time its path is needed here.
KwregSession::KwregSession(const std::string& locale)
    : home_("KWREG_HOME", folder_ / "store"), locale_("LC_ALL", locale) {}

KwregRun KwregSession::Run(const std::vector<std::string>& args) const {
  KwregRun run;
  const std::string outFile = folder_ / "stdout", errFile = folder_ / "stderr";
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  ::posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  std::string program;
  std::vector<char*> argv = Argv(args, program);
  pid_t pid = -1;
  const int err = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  // A failed spawn leaves status at -1, and there is no child to wait for.
  if (err != 0) return run;
  run.status = ExitCode(pid);
  run.out = ReadBytes(outFile);
  run.err = ReadBytes(errFile);
  return run;
}

KwregRun KwregSession::RunOnTerminal(const std::vector<std::string>& args,
                                     const std::vector<std::string>& answers) const {
  KwregRun run;
  std::string program;
  std::vector<char*> argv = Argv(args, program);
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) return run;
  if (pid == 0) {
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  std::size_t next = 0;   // the next answer
  std::size_t asked = 0;  // questions seen
  const std::string question = "(Yes/No)? ";
  for (;;) {
    char block[4096];
    const ssize_t got =
        kwbase::RetryOnSignal([&] { return ::read(terminal, block, sizeof block); });
    if (got <= 0) break;  // EIO once the program has ended and closed the terminal
    run.out.append(block, static_cast<std::size_t>(got));
    // Counting over all the output so far, not just the new block, finds a question split between
    // two reads: after "(Yes/" seen is 0, and once "No)? " follows it is 1.
    std::size_t seen = 0;
    for (std::size_t at = run.out.find(question); at != std::string::npos;
         at = run.out.find(question, at + 1)) {
      ++seen;
    }
    while (asked < seen) {
      ++asked;
      if (next < answers.size()) {
        const std::string line = answers[next++];
        (void)!::write(terminal, line.data(), line.size());
      } else {
        const char eof = 4;  // Ctrl-D on an empty line: the end of the input
        (void)!::write(terminal, &eof, 1);
      }
    }
  }
  ::close(terminal);
  run.status = ExitCode(pid);
  return run;
}
