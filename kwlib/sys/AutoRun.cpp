// AutoRun_Reg and AutoRun_Del: a program's auto-run entry in the registry's Run key.
#include <string>

#include "kwlib/sys/Shell.h"
#include "platform/registry/Registry.h"

namespace {

// Opens SOFTWARE\Microsoft\Windows\CurrentVersion\Run step by step, creating what is missing,
// under the root of scope. False when a step cannot be opened: no key is open then, so nothing
// can land in the key above it.
bool OpenRunKey(TRegistry& registry, std::int32_t scope) {
  registry.SetRootKey(scope == 1 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
  for (const char* step : {"SOFTWARE", "Microsoft", "Windows", "CurrentVersion", "Run"}) {
    if (!registry.OpenKey(step, true)) {
      registry.CloseKey();
      return false;
    }
  }
  return true;
}

}  // namespace

bool AutoRun_Reg(std::string name, std::string command, std::int32_t scope) {
  TRegistry registry(KEY_ALL_ACCESS);  // destroyed on every way out
  OpenRunKey(registry, scope);
  registry.WriteString(name, command);  // raises when it cannot be written (or no key is open)
  registry.CloseKey();
  return true;
}

bool AutoRun_Del(std::string name, std::int32_t scope) {
  TRegistry registry(KEY_ALL_ACCESS);
  if (OpenRunKey(registry, scope)) registry.DeleteValue(name);
  registry.CloseKey();
  return true;
}
