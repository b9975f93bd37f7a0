// POSIX: program paths are '/' paths already, and an absolute path follows "file://".
#include "app/HelpPagePaths.h"
#include "app/HelpPage.h"

std::string SlashedPath(const std::string& path) { return path; }

std::string FileAddress(const std::string& path) {
  if (path.empty()) return std::string();
  return "file://" + PercentEscaped(path);
}
