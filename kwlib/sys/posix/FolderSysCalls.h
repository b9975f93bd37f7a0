// FolderSysCalls: the one seam through which the folder listing (_FindFileFunc) makes its system
// calls, so folders that cannot be opened or listed and entries whose status cannot be read can
// be tested without a failing machine (as root, permissions refuse nothing).
//
//   struct NoSub : FolderSysCalls {
//     int OpenFolder(int at, const char* name) override {
//       if (std::string(name) == "sub") { errno = EACCES; return -1; }
//       return FolderSysCalls::OpenFolder(at, name);
//     }
//   };
//   NoSub calls;
//   ScopedFolderSysCalls use(calls);
//   _FindFileFunc(&list, dir);             // everything but what lies under sub
//
// The default members call the system. Errors: as the system call of each name: -1 (or null)
// with errno set on failure.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

class FolderSysCalls {
 public:
  FolderSysCalls() = default;
  FolderSysCalls(const FolderSysCalls&) = delete;
  FolderSysCalls& operator=(const FolderSysCalls&) = delete;
  virtual ~FolderSysCalls() = default;

  // openat(at, name) of a folder for listing, links followed; the descriptor, or -1.
  virtual int OpenFolder(int at, const char* name);
  // fstat of an open folder.
  virtual int FolderStatus(int fd, struct stat& status);
  // fdopendir: the listing takes the descriptor over (EndListing closes it).
  virtual DIR* StartListing(int fd);
  // readdir: the next entry, or null at the end (errno set on an error).
  virtual struct dirent* NextEntry(DIR* listing);
  virtual int EndListing(DIR* listing);
  // close of a descriptor no listing took over.
  virtual int CloseFolder(int fd);
  // fstatat(at, name), links followed.
  virtual int StatAt(int at, const char* name, struct stat& status);
};

// The calls in use: installed with SetFolderSysCalls, else the system's.
FolderSysCalls& CurrentFolderSysCalls();
// Installs calls (null: the system's again) and returns the one installed before.
FolderSysCalls* SetFolderSysCalls(FolderSysCalls* calls);

class ScopedFolderSysCalls {
 public:
  explicit ScopedFolderSysCalls(FolderSysCalls& calls) : previous_(SetFolderSysCalls(&calls)) {}
  ~ScopedFolderSysCalls() { SetFolderSysCalls(previous_); }
  ScopedFolderSysCalls(const ScopedFolderSysCalls&) = delete;
  ScopedFolderSysCalls& operator=(const ScopedFolderSysCalls&) = delete;

 private:
  FolderSysCalls* previous_;
};
