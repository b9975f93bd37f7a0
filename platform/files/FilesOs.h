// Per-OS primitives under the common file code (the file routines, ForceDirectories,
// FileReplace, ReplaceFile); not for callers of the layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/files/FileSystem.h"
#include "platform/files/Files.h"
#include "platform/files/PageReadiness.h"

namespace kwfiles {

// True for a byte that separates folders in a path on this system ('/' on POSIX).
bool IsFolderSeparator(char c);

// True when path does not depend on the current folder: it begins with a separator, or on
// Windows with a drive and a separator ("C:\\", "D:/"); '\\' and '/' separate there.
bool IsAbsolutePath(const std::string& path);

// Makes the one folder path (its parent must exist). True when it was made; false otherwise,
// also when the name already exists.
bool MakeOneFolder(const std::string& path);

// The handle of this layer for a handle of the file-system seam (the same open file), and the
// seam's handle behind one of this layer (kNoFile for a value that cannot be one: POSIX takes
// descriptors 0 to INT_MAX, Windows refuses every negative value, its pseudo-handles included).
THandle HandleOfSeam(kwfs::FileHandle file);
kwfs::FileHandle SeamHandle(THandle handle);

// FileOpen and FileCreate after their modes are checked: opens name with flags (kOpenRead,
// kOpenWrite, kOpenCreate) as a regular file only, held back and holding other openers back as
// share (one of the fmShare... constants) says (see Files.h, Sharing), and empties it when empty
// is set, only once it is held. kInvalidHandle (errno set) on failure.
THandle OpenShared(const std::string& name, std::uint32_t flags, std::uint32_t share, bool empty);

// The C runtime's number (errno) for an error of the seam; 0 for none.
int ErrnoOf(std::error_code ec);

// Opens name with FileOpen's mode, as the old way of writing it would (FileReplace), and keeps it
// in held for as long as the replacement lasts where that is what holds other openers back
// (POSIX: the advisory lock). On Windows it is closed again at once: the system refuses the
// final rename itself while another opener holds the file, and so would it while held kept it.
// False (errno set) when name cannot be opened so.
bool HoldForReplacement(const std::string& name, std::uint32_t mode, TFileHandle& held);

}  // namespace kwfiles
