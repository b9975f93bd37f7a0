// Support code for the registry tests: a temporary store folder, environment and file routines.
// (The failing file system is the tests' one: tests/platform/files/FaultyFileSystem.h.)
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Diagnostics.h"
#include "platform/registry/RegistryHive.h"

namespace kwregtest {

// Sets (or, with nullopt, removes) an environment variable for the life of a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A fresh folder under the temporary folder, made the store folder (KWREG_HOME) while it lives,
// removed with everything in it afterwards.
class TempStore {
 public:
  TempStore();
  ~TempStore();
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  const std::string& Folder() const { return folder_; }
  std::string UserFile() const { return folder_ + "/HKEY_CURRENT_USER.reg"; }
  std::string MachineFile() const { return folder_ + "/HKEY_LOCAL_MACHINE.reg"; }
  // Points KWREG_HOME at a folder inside this one that does not exist yet.
  std::string UseMissingSubfolder(const std::string& name);

 private:
  std::string folder_;
  std::optional<ScopedEnv> env_;
};

// Collects the diagnostic lines for the life of a scope.
class Diagnostics {
 public:
  Diagnostics() : handler_([this](std::string_view line) { lines_ += std::string(line) + "\n"; }) {}
  const std::string& Text() const { return lines_; }
  bool Has(const std::string& part) const { return lines_.find(part) != std::string::npos; }
  // How often part stands in the lines.
  int Count(const std::string& part) const;

 private:
  std::string lines_;
  kwbase::ScopedDiagnosticHandler handler_;
};

bool FileExists(const std::string& path);
// The temporary files of replacements (kwfs::kTemporaryPrefix...) in folder.
int Temporaries(const std::string& folder);
// The whole file; "" when it does not exist.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Runs fn in a child process and returns its pid. The child never returns into the test
// framework: it ends with _exit (0 when fn returned true, 1 when it returned false or raised).
template <class Fn>
pid_t StartChild(Fn fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    bool ok = false;
    try {
      ok = fn();
    } catch (...) {
      ok = false;
    }
    ::_exit(ok ? 0 : 1);
  }
  return pid;
}

// The wait status of a child.
int WaitFor(pid_t pid);

// One value in its own commit: opens key (with create) under the current user's root, writes
// the text value and closes. False when the key cannot be opened; raises as TRegistry does.
bool WriteOne(const std::string& key, const std::string& name, const std::string& value);

// Parses a user-root store text; a parse fault is reported as a test failure.
kwreg::RegHive ParseUserHive(const std::string& text);
// The value of a parsed hive, or nullopt.
std::optional<kwreg::RegValue> ValueIn(const kwreg::RegHive& hive, const std::string& key,
                                       const std::string& name);

}  // namespace kwregtest
