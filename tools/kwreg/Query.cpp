// kwreg query: a key's values and subkeys, or one value, in reg query's layout. Common code.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "tools/kwreg/Commands.h"
#include "tools/kwreg/Console.h"
#include "tools/kwreg/KeyWalk.h"
#include "tools/kwreg/ValueText.h"

namespace kwregtool {

namespace {

// "    name    TYPE    data" and the line end, for the open key's value name; "" when it cannot
// be read (gone meanwhile, or a name the ANSI code page cannot write).
std::string ValueLine(TRegistry& reg, const std::string& name) {
  std::uint32_t type = 0;
  std::string data;
  if (!reg.ReadRawData(name, type, data)) return std::string();
  return "    " + ShownName(name) + "    " + TypeName(type) + "    " + DataText(type, data) + "\n";
}

// What the walk could not read ends the query with an error, after what it could.
int Finish(int missed) { return missed == 0 ? 0 : Fail(UnreadableNamesMessage(missed)); }

int QueryAll(TRegistry& reg, const KeyPlace& start, bool recurse) {
  Print("\n");
  int missed = 0;
  missed +=
      WalkKeys(reg, start, recurse, [&](const KeyPlace& place, std::vector<std::string>& subkeys) {
        std::string values;
        for (const std::string& name : ValueNames(reg)) {
          const std::string line = ValueLine(reg, name);
          if (line.empty()) ++missed;
          values += line;
        }
        std::string out;
        if (!values.empty() || place.below) out += place.shown + "\n" + values + "\n";
        subkeys = SubkeyNames(reg);
        if (!recurse) {
          for (const std::string& sub : subkeys) out += place.shown + "\\" + sub + "\n";
        }
        Print(out);
      });
  return Finish(missed);
}

int QueryValue(TRegistry& reg, const KeyPlace& start, const std::string& name, bool recurse) {
  if (!recurse) {
    const std::string line = ValueLine(reg, name);
    if (!line.empty()) {
      Print("\n" + start.shown + "\n" + line + "\n");
      return 0;
    }
    if (!name.empty()) return FailNotFound();
    Print("\n" + start.shown + "\n    (Default)    REG_SZ    (value not set)\n");
    return 0;
  }
  Print("\n");
  int found = 0;
  const int missed =
      WalkKeys(reg, start, true, [&](const KeyPlace& place, std::vector<std::string>& subkeys) {
        const std::string line = ValueLine(reg, name);
        if (!line.empty()) {
          Print(place.shown + "\n" + line + "\n");
          ++found;
        }
        subkeys = SubkeyNames(reg);
      });
  Print("End of search: " + std::to_string(found) + " match(es) found.\n");
  return Finish(missed);
}

}  // namespace

int RunQuery(const CommandLine& cmd, const KeyName& key) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(key.root);
  const KeyPlace start{RegistryPath(key), key.shown, false};
  if (!reg.OpenKey(start.path, false)) return FailNotFound();
  if (cmd.valueName) return QueryValue(reg, start, *cmd.valueName, cmd.recurse);
  return QueryAll(reg, start, cmd.recurse);
}

}  // namespace kwregtool
