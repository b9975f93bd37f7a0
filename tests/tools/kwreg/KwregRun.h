// Test helpers: running the built kwreg program as a process, with standard input on /dev/null
// (no terminal) or on a pseudo-terminal that answers its questions, and a store folder of its
// own in a temporary folder.
//
//   KwregSession session;                          // KWREG_HOME and LC_ALL for the child
//   KwregRun run = session.Run({"query", "HKCU"});  // status, out, err
//   KwregRun asked = session.RunOnTerminal({"delete", "HKCU\\Kw"}, "n\n");
//
// Thread safety: one test thread; the environment is the process's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

struct KwregRun {
  int status = -1;  // the exit code; -1 when the program did not start or did not exit
  std::string out;  // standard output
  std::string err;  // standard error (on a terminal: empty; both arrive in out)
};

class KwregSession {
 public:
  // A store folder that kwreg makes itself (0700) inside a fresh temporary folder; locale gives
  // the child's LC_ALL, and with it the ANSI code page of its command line and output.
  explicit KwregSession(const std::string& locale = "C.UTF-8");

  // Runs kwreg with args; standard input is /dev/null.
  KwregRun Run(const std::vector<std::string>& args) const;
  // Runs kwreg with args on a pseudo-terminal; each time the output has grown by a question
  // ("(Yes/No)? "), the next line of answers is typed. Standard output and error both arrive in
  // out as the terminal shows them (line ends as CR LF).
  KwregRun RunOnTerminal(const std::vector<std::string>& args,
                         const std::vector<std::string>& answers) const;

  const TempFolder& Folder() const { return folder_; }
  std::string StoreFile() const { return folder_ / "store/HKEY_CURRENT_USER.reg"; }

 private:
  TempFolder folder_;
  kwtest::ScopedEnv home_;
  kwtest::ScopedEnv locale_;
};
