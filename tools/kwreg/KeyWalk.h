// Inside kwreg: walking a key and every key below it through TRegistry, depth first in the
// registry's order, without recursion per level; and reading the names of a key. Not for use
// outside tools/kwreg.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/Registry.h"

namespace kwregtool {

struct KeyPlace {
  std::string path;    // for OpenKey, from the root ("\" is the root key)
  std::string shown;   // as printed
  bool below = false;  // reached from the key asked for, not that key itself
};

// The names of the open key's subkeys and values (TRegistry::GetKeyNames, GetValueNames).
std::vector<std::string> SubkeyNames(TRegistry& reg);
std::vector<std::string> ValueNames(TRegistry& reg);

// Opens start in reg and calls visit(place, subkeys) with subkeys (initially empty) to be filled
// with the names of the subkeys to go on with; with recurse, then every key below it the same
// way, each opened in reg before its visit. Returns how many keys named by visit could not be
// opened: gone meanwhile, or named with characters the ANSI code page lacks.
template <class Visit>
int WalkKeys(TRegistry& reg, const KeyPlace& start, bool recurse, Visit visit) {
  int missed = 0;
  std::vector<KeyPlace> todo{start};
  while (!todo.empty()) {
    KeyPlace place = std::move(todo.back());
    todo.pop_back();
    if (!reg.OpenKey(place.path, false)) {
      ++missed;
      continue;
    }
    std::vector<std::string> subkeys;
    visit(place, subkeys);
    if (!recurse) continue;
    for (auto it = subkeys.rbegin(); it != subkeys.rend(); ++it) {
      const std::string path = place.path == "\\" ? place.path + *it : place.path + "\\" + *it;
      todo.push_back(KeyPlace{path, place.shown + "\\" + *it, true});
    }
  }
  return missed;
}

// The message for names that could not be read in the ANSI code page.
std::string UnreadableNamesMessage(int count);

}  // namespace kwregtool
