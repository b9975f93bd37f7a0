// kwreg delete: a key with everything below it, one value, or every value of a key, as reg
// delete does. Common code.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "tools/kwreg/Commands.h"
#include "tools/kwreg/Console.h"
#include "tools/kwreg/KeyWalk.h"

namespace kwregtool {

namespace {

// Asks question unless /f was given; the exit code to leave with when the answer is not yes.
bool Confirmed(const CommandLine& cmd, const std::string& question, int& exitCode) {
  if (cmd.force) return true;
  switch (Ask(question)) {
    case Answer::kYes: return true;
    case Answer::kNo: exitCode = Cancelled(); return false;
    case Answer::kNoTerminal: exitCode = FailNoTerminal("/f"); return false;
  }
  return false;
}

}  // namespace

int RunDelete(const CommandLine& cmd, const KeyName& key) {
  TRegistry reg;
  reg.SetRootKey(key.root);
  const std::string path = RegistryPath(key);
  if (!reg.OpenKey(path, false)) return FailNotFound();
  int exitCode = 0;

  if (!cmd.valueName && !cmd.allValues) {
    if (key.path.empty()) {
      return Fail("A root key cannot be deleted; name a key below " + key.rootName +
                  ", or delete its values with /va.");
    }
    if (!Confirmed(cmd, "Permanently delete the registry key " + key.shown + " ", exitCode)) {
      return exitCode;
    }
    reg.CloseKey();
    if (!reg.DeleteKey(path)) return Fail("Access is denied.");
    reg.CloseKey();
    return Done();
  }

  if (cmd.allValues) {
    if (!Confirmed(cmd, "Delete all values under the registry key " + key.shown + " ", exitCode)) {
      return exitCode;
    }
    const std::vector<std::string> names = ValueNames(reg);
    int unreadable = 0;
    for (const std::string& name : names) unreadable += reg.ValueExists(name) ? 0 : 1;
    if (unreadable > 0) return Fail(UnreadableNamesMessage(unreadable));  // before any deletion
    for (const std::string& name : names) {
      if (!reg.DeleteValue(name)) return Fail("Access is denied.");
    }
    reg.CloseKey();
    return Done();
  }

  const std::string& name = *cmd.valueName;
  if (!reg.ValueExists(name)) return FailNotFound();
  if (!Confirmed(cmd, "Delete the registry value " + ShownName(name) + " ", exitCode)) {
    return exitCode;
  }
  if (!reg.DeleteValue(name)) return Fail("Access is denied.");
  reg.CloseKey();
  return Done();
}

}  // namespace kwregtool
