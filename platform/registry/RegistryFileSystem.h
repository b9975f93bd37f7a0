// RegFileSystem: the one seam through which the registry store makes every file-system call
// (open, read, write, flush, close, lock, rename, unlink, make and flush a folder, check that a
// folder takes writes), and RegHandle, the owning wrapper of a handle it opens.
//
// The store calls CurrentRegFileSystem(); the real implementation (posix/) calls the system.
// Tests put their own in front of it to fail a chosen call and so reach a full disk, a refused
// rename or a crash at any step without a failing machine:
//
//   struct FullDisk : kwreg::RegFileSystem { ...Write returns ENOSPC, the rest forwards... };
//   FullDisk fs;
//   kwreg::ScopedRegFileSystem use(fs);
//   reg.WriteString("a", "b");
//   reg.CloseKey();                       // raises ERegistryException
//
// Errors: every call returns 0 on success or the system's error number (errno values); none
// raises. Handles are small non-negative integers; -1 is no handle.
#pragma once

#include <cstddef>
#include <string>

namespace kwreg {

enum class RegOpenMode {
  kRead,     // an existing file, for reading
  kReplace,  // for writing: created when missing, emptied when present; a link is not followed
  kLock,     // the lock file, read-write, created when missing
};

class RegFileSystem {
 public:
  RegFileSystem() = default;
  RegFileSystem(const RegFileSystem&) = delete;
  RegFileSystem& operator=(const RegFileSystem&) = delete;
  virtual ~RegFileSystem() = default;

  // mode is the permission of a file that is created (kReplace, kLock).
  virtual int Open(const std::string& path, RegOpenMode how, unsigned mode, int& handle) = 0;
  // Reads up to size bytes; got 0 at the end of the file.
  virtual int Read(int handle, char* buffer, std::size_t size, std::size_t& got) = 0;
  // Writes up to size bytes; written may be less than size.
  virtual int Write(int handle, const char* data, std::size_t size, std::size_t& written) = 0;
  // Flushes the file's data and size to the disk.
  virtual int Sync(int handle) = 0;
  virtual int Close(int handle) = 0;
  // Takes the exclusive advisory lock of an open file, waiting while another holder has it.
  // Closing the handle releases it.
  virtual int Lock(int handle) = 0;
  // Renames from over to, replacing to as one step.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // Makes one folder (its parent must exist); EEXIST when the name exists.
  virtual int MakeFolder(const std::string& path, unsigned mode) = 0;
  // Flushes a folder's entries (new, renamed and removed names) to the disk.
  virtual int SyncFolder(const std::string& path) = 0;
  // 0 when files can be made in the folder.
  virtual int CheckWritable(const std::string& folder) = 0;
};

// The system's own file system (posix/).
RegFileSystem& SystemRegFileSystem();

// The one the store uses now: the one installed with SetRegFileSystem, else the system's.
RegFileSystem& CurrentRegFileSystem();

// Installs fs (null: the system's again) and returns the one installed before. Not meant to be
// changed while another thread uses the store.
RegFileSystem* SetRegFileSystem(RegFileSystem* fs);

// Installs a file system for the life of a scope.
class ScopedRegFileSystem {
 public:
  explicit ScopedRegFileSystem(RegFileSystem& fs) : previous_(SetRegFileSystem(&fs)) {}
  ~ScopedRegFileSystem() { SetRegFileSystem(previous_); }
  ScopedRegFileSystem(const ScopedRegFileSystem&) = delete;
  ScopedRegFileSystem& operator=(const ScopedRegFileSystem&) = delete;

 private:
  RegFileSystem* previous_;
};

// Owns one handle of the current file system and closes it when it goes.
class RegHandle {
 public:
  RegHandle() = default;
  RegHandle(const RegHandle&) = delete;
  RegHandle& operator=(const RegHandle&) = delete;
  ~RegHandle() { Close(); }

  // Opens path; on failure the handle stays empty and the error number is returned.
  int Open(const std::string& path, RegOpenMode how, unsigned mode);
  bool IsOpen() const { return handle_ >= 0; }
  int Get() const { return handle_; }
  // Closes the handle now and returns the close's result (0 when there was none).
  int Close();

 private:
  RegFileSystem* fs_ = nullptr;
  int handle_ = -1;
};

}  // namespace kwreg
