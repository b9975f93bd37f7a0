// kwreg query: a key's values and subkeys, or one value, in reg query's layout. Common code.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/text/StringList.h"
#include "tools/kwreg/Commands.h"
#include "tools/kwreg/Console.h"
#include "tools/kwreg/ValueText.h"

namespace kwregtool {

namespace {

struct Place {
  std::string path;    // for OpenKey, from the root
  std::string shown;   // as printed
  bool below = false;  // reached by /s from the key asked for
};

// The path of subkey sub below path ("\\" is the root key).
std::string Below(const std::string& path, const std::string& sub) {
  return path == "\\" ? path + sub : path + "\\" + sub;
}

std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

// "    name    TYPE    data" and the line end, for the open key's value name; "" when it is gone.
std::string ValueLine(TRegistry& reg, const std::string& name) {
  std::uint32_t type = 0;
  std::string data;
  if (!reg.ReadRawData(name, type, data)) return std::string();
  return "    " + ShownName(name) + "    " + TypeName(type) + "    " + DataText(type, data) + "\n";
}

// Calls visit(place) for the key asked for and, with recurse, every key below it, depth first in
// the registry's order, each opened in reg. Keys that cannot be opened (gone meanwhile, or named
// with characters the code page lacks) are passed over. No recursion per level.
template <class Visit>
void Walk(TRegistry& reg, const Place& start, bool recurse, Visit visit) {
  std::vector<Place> todo{start};
  while (!todo.empty()) {
    Place place = std::move(todo.back());
    todo.pop_back();
    if (!reg.OpenKey(place.path, false)) continue;
    std::vector<std::string> subkeys;
    visit(place, subkeys);
    if (!recurse) continue;
    for (auto it = subkeys.rbegin(); it != subkeys.rend(); ++it) {
      todo.push_back(Place{Below(place.path, *it), place.shown + "\\" + *it, true});
    }
  }
}

int QueryAll(TRegistry& reg, const Place& start, bool recurse) {
  Print("\n");
  Walk(reg, start, recurse, [&](const Place& place, std::vector<std::string>& subkeys) {
    TStringList names;
    reg.GetValueNames(names);
    std::string out;
    std::string values;
    for (const std::string& name : Items(names)) values += ValueLine(reg, name);
    if (!values.empty() || place.below) out += place.shown + "\n" + values + "\n";
    TStringList keys;
    reg.GetKeyNames(keys);
    subkeys = Items(keys);
    if (!recurse) {
      for (const std::string& sub : subkeys) out += place.shown + "\\" + sub + "\n";
    }
    Print(out);
  });
  return 0;
}

int QueryValue(TRegistry& reg, const Place& start, const std::string& name, bool recurse) {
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
  Walk(reg, start, true, [&](const Place& place, std::vector<std::string>& subkeys) {
    const std::string line = ValueLine(reg, name);
    if (!line.empty()) {
      Print(place.shown + "\n" + line + "\n");
      ++found;
    }
    TStringList keys;
    reg.GetKeyNames(keys);
    subkeys = Items(keys);
  });
  Print("End of search: " + std::to_string(found) + " match(es) found.\n");
  return 0;
}

}  // namespace

int RunQuery(const CommandLine& cmd, const KeyName& key) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(key.root);
  const Place start{RegistryPath(key), key.shown, false};
  if (!reg.OpenKey(start.path, false)) return FailNotFound();
  if (cmd.valueName) return QueryValue(reg, start, *cmd.valueName, cmd.recurse);
  return QueryAll(reg, start, cmd.recurse);
}

}  // namespace kwregtool
