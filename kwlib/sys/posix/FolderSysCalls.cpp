// POSIX: the folder listing's system calls and the installed seam. Nothing else belongs here.
#include "kwlib/sys/posix/FolderSysCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Calls go to the installed object when there is one and otherwise to this default one, which asks
// the system directly.
FolderSysCalls gSystemCalls;
// Not owned: an installed object must outlive its use here.
FolderSysCalls* gInstalled = nullptr;
}  // namespace

int FolderSysCalls::OpenFolder(int at, const char* name) {
  int fd;
  do {
    // A signal can interrupt the open, so EINTR alone is retried; O_DIRECTORY makes a non-folder
    // fail with ENOTDIR.
    fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int FolderSysCalls::FolderStatus(int fd, struct stat& status) { return ::fstat(fd, &status); }

DIR* FolderSysCalls::StartListing(int fd) { return ::fdopendir(fd); }

struct dirent* FolderSysCalls::NextEntry(DIR* listing) {
  // Null means both end and error, so the caller must zero errno beforehand to tell them apart.
  return ::readdir(listing);
}

int FolderSysCalls::EndListing(DIR* listing) { return ::closedir(listing); }

int FolderSysCalls::CloseFolder(int fd) { return ::close(fd); }

int FolderSysCalls::StatAt(int at, const char* name, struct stat& status) {
  return ::fstatat(at, name, &status, 0);
}

FolderSysCalls& CurrentFolderSysCalls() {
  return gInstalled != nullptr ? *gInstalled : gSystemCalls;
}

FolderSysCalls* SetFolderSysCalls(FolderSysCalls* calls) {
  // Null when none was installed; passing that back restores the system's calls, so scopes can
  // nest.
  FolderSysCalls* previous = gInstalled;
  gInstalled = calls;
  return previous;
}
