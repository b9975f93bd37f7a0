// Per-OS primitives under the common file code (ForceDirectories, ReplaceFile); not for callers
// of the layer.
#pragma once

#include <string>
#include <system_error>

#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"

namespace kwfiles {

// True for a byte that separates folders in a path on this system ('/' on POSIX).
bool IsFolderSeparator(char c);

// True when path does not depend on the current folder: it begins with a separator, or on
// Windows with a drive and a separator ("C:\\", "D:/"); '\\' and '/' separate there.
bool IsAbsolutePath(const std::string& path);

// Makes the one folder path (its parent must exist). True when it was made; false otherwise,
// also when the name already exists.
bool MakeOneFolder(const std::string& path);

// The handle of this layer for a handle of the file-system seam (the same open file).
THandle HandleOfSeam(kwfs::FileHandle file);

// The C runtime's number (errno) for an error of the seam; 0 for none.
int ErrnoOf(std::error_code ec);

// Opens name as old's way of writing it would (FileReplace: kRewrite for reading and writing with
// full sharing, kRecreate for reading without sharing) and keeps it in held for as long as the
// replacement lasts where that is what holds other openers back (POSIX: the advisory lock). On
// Windows it is closed again at once: the system refuses the final rename itself while another
// opener holds the file, and so would it while held kept it. False (errno set) when name cannot
// be opened so.
bool HoldForReplacement(const std::string& name, TReplaceOld old, TFileHandle& held);

}  // namespace kwfiles
