// Support code for the registry tests: a temporary store folder, environment and file routines, and
// a file system for the store that fails (or runs a hook at) a chosen call.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry/RegistryFileSystem.h"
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

bool FileExists(const std::string& path);
// The whole file; "" when it does not exist.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Parses a user-root store text; a parse fault is reported as a test failure.
kwreg::RegHive ParseUserHive(const std::string& text);
// The value of a parsed hive, or nullopt.
std::optional<kwreg::RegValue> ValueIn(const kwreg::RegHive& hive, const std::string& key,
                                       const std::string& name);

// Forwards every call to the system's file system, counting them. FailAt(n, ...) makes the n-th
// call (1-based) fail with a fitting error number (ENOSPC for writes, EACCES for a rename, EIO
// otherwise), once or from then on. Refuse(name, err) makes every call of that name fail with
// err. onCall runs before each call with its number and name. Names: "Open(read)",
// "Open(replace)", "Open(lock)", "Read", "Write", "Sync", "Close", "Lock", "Rename", "Unlink",
// "MakeFolder", "SyncFolder", "CheckWritable".
class FaultFileSystem : public kwreg::RegFileSystem {
 public:
  enum class Mode { kOnce, kFromThenOn };

  void FailAt(int n, Mode mode) {
    failAt_ = n;
    mode_ = mode;
  }
  void Refuse(std::string name, int err) {
    refused_ = std::move(name);
    refusedErr_ = err;
  }
  int Calls() const { return calls_; }
  const std::vector<std::string>& Names() const { return names_; }
  // The name of the first call that was made to fail ("" when none was).
  const std::string& FirstFailed() const { return firstFailed_; }
  std::function<void(int, const std::string&)> onCall;

  int Open(const std::string& path, kwreg::RegOpenMode how, unsigned mode, int& handle) override;
  int Read(int handle, char* buffer, std::size_t size, std::size_t& got) override;
  int Write(int handle, const char* data, std::size_t size, std::size_t& written) override;
  int Sync(int handle) override;
  int Close(int handle) override;
  int Lock(int handle) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Unlink(const std::string& path) override;
  int MakeFolder(const std::string& path, unsigned mode) override;
  int SyncFolder(const std::string& path) override;
  int CheckWritable(const std::string& folder) override;

 private:
  // Counts a call; returns the error it must fail with, or 0 to forward it.
  int Enter(const std::string& name, int err);

  int calls_ = 0;
  int failAt_ = 0;
  Mode mode_ = Mode::kOnce;
  std::vector<std::string> names_;
  std::string firstFailed_;
  std::string refused_;
  int refusedErr_ = 0;
};

}  // namespace kwregtest
