// Keys named on kwreg's command line. Common code.
#include "tools/kwreg/KeyName.h"

#include <string_view>

#include "platform/base/Ascii.h"

namespace kwregtool {

namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  // Equal lengths are what keep b[i] in range below, and they stop a mere beginning such as "HK"
  // from matching.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (kwbase::ToUpperAscii(a[i]) != kwbase::ToUpperAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

bool ParseKeyName(const std::string& text, KeyName& name) {
  // Clears what an earlier call left. A refusal further down can still leave root and rootName
  // set, so name counts only when the result is true.
  name = KeyName{};
  const std::size_t slash = text.find('\\');
  // Without a '\' slash is npos, and substr then takes the whole text.
  const std::string_view root = std::string_view(text).substr(0, slash);
  if (SameNoCase(root, "HKEY_CURRENT_USER") || SameNoCase(root, "HKCU")) {
    name.root = HKEY_CURRENT_USER;
    name.rootName = "HKEY_CURRENT_USER";
  } else if (SameNoCase(root, "HKEY_LOCAL_MACHINE") || SameNoCase(root, "HKLM")) {
    name.root = HKEY_LOCAL_MACHINE;
    name.rootName = "HKEY_LOCAL_MACHINE";
  } else {
    return false;
  }
  name.shown = name.rootName;
  if (slash == std::string::npos) return true;
  std::string path = text.substr(slash + 1);
  if (path.empty()) return false;  // "HKCU\"
  if (path.back() == '\\') path.pop_back();
  if (path.empty() || path.back() == '\\') return false;  // "HKCU\\\" or "...\\"
  name.path = path;
  name.shown += "\\" + path;
  return true;
}

// For a root key this gives "\" alone, the form WalkKeys checks for so that it does not double the
// '\' before a subkey.
std::string RegistryPath(const KeyName& name) { return "\\" + name.path; }

}  // namespace kwregtool
