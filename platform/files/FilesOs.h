// Per-OS primitives under the common file code (ForceDirectories, ReplaceFile); not for callers
// of the layer.
#pragma once

#include <string>

namespace kwfiles {

// True for a byte that separates folders in a path on this system ('/' on POSIX).
bool IsFolderSeparator(char c);

// True when path does not depend on the current folder: it begins with a separator, or on
// Windows with a drive and a separator ("C:\\", "D:/"); '\\' and '/' separate there.
bool IsAbsolutePath(const std::string& path);

// Makes the one folder path (its parent must exist). True when it was made; false otherwise,
// also when the name already exists.
bool MakeOneFolder(const std::string& path);

}  // namespace kwfiles
