// Windows: program paths with '\' made '/', and the file:// forms of drive and network paths.
#include <algorithm>

#include "app/HelpPage.h"
#include "app/HelpPagePaths.h"
#include "platform/base/Ascii.h"

std::string SlashedPath(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// "C:/Apps/help.html" is "file:///C:/Apps/help.html" (the drive's ":" kept as it stands),
// "//server/share/help.html" is "file://server/share/help.html".
std::string FileAddress(const std::string& path) {
  if (path.empty()) return std::string();
  const std::string slashed = SlashedPath(path);
  const bool drive = slashed.size() >= 2 && kwbase::IsLetter(slashed[0]) && slashed[1] == ':';
  if (drive) return "file:///" + slashed.substr(0, 2) + PercentEscaped(slashed.substr(2));
  if (slashed.rfind("//", 0) == 0) return "file:" + PercentEscaped(slashed);
  return "file://" + PercentEscaped(slashed);
}
