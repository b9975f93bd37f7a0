// Per-OS primitives under the common file code (ForceDirectories); not for callers of the layer.
#pragma once

#include <string>

#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"

namespace kwfiles {

// True for a byte that separates folders in a path on this system ('/' on POSIX).
bool IsFolderSeparator(char c);

// Makes the one folder path (its parent must exist). True when it was made; false otherwise,
// also when the name already exists.
bool MakeOneFolder(const std::string& path);

// The handle of this layer for a handle of the file-system seam (the same open file).
THandle HandleOfSeam(kwfs::FileHandle file);

}  // namespace kwfiles
