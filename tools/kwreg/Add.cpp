// kwreg add: creates a key, and sets a value in it, as reg add does. Common code.
#include <cstdint>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"
#include "platform/text/CodePage.h"
#include "tools/kwreg/Commands.h"
#include "tools/kwreg/Console.h"
#include "tools/kwreg/ValueText.h"

namespace kwregtool {

int RunAdd(const CommandLine& cmd, const KeyName& key) {
  std::uint32_t type = REG_SZ;
  if (cmd.type) {
    const std::optional<std::uint32_t> given = ParseType(*cmd.type);
    if (!given) return Fail("Unsupported registry data type [" + *cmd.type + "].");
    type = *given;
  }
  std::string raw;
  switch (ParseData(type, cmd.data, cmd.separator, raw)) {
    case DataError::kOk: break;
    case DataError::kBadNumber:
      return Fail("The option [/d] must be followed by a valid numeric value.");
    case DataError::kBadHex:
      return Fail("The option [/d] must be followed by a valid hexadecimal value.");
    case DataError::kBadString: return Fail("The option [/d] must be followed by a valid string.");
  }
  if (!key.path.empty() && !kwreg::IsValidKeyPath(AnsiToUtf8(key.path))) {
    return FailKeyName(cmd.op);
  }
  // Without /v or /ve, as reg add does, the default value is set (to "" without /d).
  const std::string name = cmd.valueName.value_or(std::string());

  TRegistry reg;
  reg.SetRootKey(key.root);
  const std::string path = RegistryPath(key);
  // Asked before anything is gathered, so that a no leaves no new key behind either.
  if (!cmd.force && reg.OpenKey(path, false) && reg.ValueExists(name)) {
    switch (Ask("Value " + ShownName(name) + " exists, overwrite")) {
      case Answer::kYes: break;
      case Answer::kNo: return Cancelled();
      case Answer::kNoTerminal: return FailNoTerminal("/f");
    }
  }
  if (!reg.OpenKey(path, true)) return Fail("Access is denied.");
  reg.WriteRawData(name, type, raw);
  reg.CloseKey();
  return Done();
}

}  // namespace kwregtool
