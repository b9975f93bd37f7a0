// A key named on kwreg's command line, as the platform's reg command takes it: a root
// (HKEY_CURRENT_USER or HKCU, HKEY_LOCAL_MACHINE or HKLM, without regard to case), then
// optionally '\' and a path below it.
//
//   kwregtool::KeyName name;
//   kwregtool::ParseKeyName("hkcu\\Software\\Kw\\", name);
//   // name.root == HKEY_CURRENT_USER, name.path == "Software\\Kw",
//   // name.shown == "HKEY_CURRENT_USER\\Software\\Kw"
//
// One '\' at the end of the path is dropped; a root followed by '\' alone, a path ending in two,
// anything before the root and other roots (HKCR, HKU, HKCC, remote machines) are refused. An
// empty step inside the path is left for the registry to refuse (it names no key). Texts are in
// the ANSI code page. Thread safety: no state.
#pragma once

#include <string>

#include "platform/registry/Registry.h"

namespace kwregtool {

struct KeyName {
  HKEY root = nullptr;
  std::string rootName;  // "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE"
  std::string path;      // below the root as given ("" for the root itself)
  std::string shown;     // the root's full name, then '\' and path when there is one
};

// False when text names no key of the two roots.
bool ParseKeyName(const std::string& text, KeyName& name);

// The path from the root that TRegistry::OpenKey takes for name ("\" and the path).
std::string RegistryPath(const KeyName& name);

}  // namespace kwregtool
