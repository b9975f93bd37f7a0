// The registry store: one file per root in the registry editor's text form, read without a
// lock, changed under an advisory lock by re-reading the file as it is now, applying a batch of
// changes and replacing the file whole and crash-safely. Used by TRegistry; tests and the
// benchmarks reach the pieces directly.
//
//   std::vector<kwreg::RegChange> batch;
//   batch.push_back({kwreg::RegChange::Kind::kSetValue, "SOFTWARE\\Kw",
//                    kwreg::RegValue::Dword("Count", 12)});
//   if (!kwreg::CommitChanges(kwreg::RegRoot::kCurrentUser, batch)) { ...nothing was changed... }
//   auto hive = kwreg::LoadHive(kwreg::RegRoot::kCurrentUser);   // null: unreadable or corrupt
//
// Where the files are: the folder is $KWREG_HOME when it is an absolute path; else
// ${XDG_DATA_HOME:-$HOME/.local/share}/kwreg for the current user's root (each only when it is
// an absolute path; the password database when HOME is not) and /var/lib/kwreg for the
// machine-wide root. In it: HKEY_CURRENT_USER.reg or HKEY_LOCAL_MACHINE.reg and, while a
// replacement runs, its temporary file. The store folder must belong to this user or root and
// be writable by no one else; otherwise loads fail and commits are refused, saying why. Folders
// are made 0700 (machine-wide: 0711, so that others reach the files but cannot open the folder
// itself); files are 0600 (machine-wide: 0644). Only regular files are read. docs/registry-store.md
// gives the reasons.
//
// Locking: a commit holds an exclusive lock on the store folder's own handle, waiting at most the
// lock wait (SetLockWait, 5 s at start) for another holder, then fails naming the folder.
//
// Durability: CommitChanges returns true only when the new file has been flushed, renamed over
// the old one and the folder flushed (kwfs::ReplaceFile). A file that cannot be read or parsed
// is never written over: loading and committing fail.
//
// Errors: nothing here raises except std::bad_alloc. Every failure sends one line beginning
// "kwreg: " and naming the file or folder (for a parse fault also the line) to the diagnostic
// handler (kwbase::Diagnose) and is reported by the result.
// Thread safety: thread-safe; commits of one root are serialised by the lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/registry/RegistryHive.h"

namespace kwreg {

enum class RegRoot { kCurrentUser, kLocalMachine };

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
const char* RootName(RegRoot root);

struct RegStorePaths {
  std::string folder;  // "" when no folder can be found
  std::string file;    // folder/HKEY_CURRENT_USER.reg
  unsigned folderMode = 0700;
  unsigned fileMode = 0600;
};

// The folder of a root's file, by the rules above, without trailing slashes ("" when there is
// none). Reads the environment on every call. (posix/)
std::string StoreFolder(RegRoot root);
// The permission bits for a root's folder and files. (posix/)
unsigned StoreFolderMode(RegRoot root);
unsigned StoreFileMode(RegRoot root);
// True for the owner a store folder may have: this process's effective user, or root. (posix/)
bool IsTrustedOwner(std::uint32_t owner);

// Sets the longest a commit waits for the store's lock; returns the wait set before.
std::chrono::milliseconds SetLockWait(std::chrono::milliseconds wait);

RegStorePaths StorePaths(RegRoot root);

struct RegChange {
  enum class Kind { kCreateKey, kSetValue, kDeleteValue, kDeleteKey };
  Kind kind = Kind::kCreateKey;
  std::string path;  // the key, from the root (UTF-8)
  RegValue value;    // kSetValue: the value; kDeleteValue: only its name is used
};

// Applies one change to a hive: a key is created with its parents; a value is set (creating its
// key) or deleted; a key is deleted with every key and value below it, the lines those keys kept
// going to its parent (RegHive::DeleteKey; kDeleteKey of "", the root key, and of a key that is
// not there change nothing). A key deletion costs only the deleted subtree.
void ApplyChange(RegHive& hive, const RegChange& change);

// What one batch of changes (one TRegistry between two commits) has seen of a root's file: the
// hive it was handed and the file's status then, so that the batch reads and parses the file at
// most once while it is unchanged. Empty at first; CommitChanges empties it. Thread-compatible.
class RegStoreView {
 public:
  RegStoreView() = default;

 private:
  friend std::shared_ptr<const RegHive> LoadHive(RegRoot, RegStoreView&);
  std::string file_;
  std::shared_ptr<const RegHive> hive_;
  kwfs::FileStatus status_;
  bool trusted_ = false;
};

// The root's content as the file holds it now (an empty hive when there is no file or folder),
// read without the lock. An unchanged file is neither read nor parsed again: the last content
// read or written in this process is kept with the file's status (its identity, size and the
// times of its last write and change, in nanoseconds), and used at once while the file has that
// status and its last change lies further back than the file system's clock can blur; else it is
// used after the file's bytes are found to be the same (docs/registry-store.md, "Known
// unchanged"). With a view, a file with the status the view saw is not even compared again
// within the batch. Null when the folder fails its checks or the file is no regular file or
// cannot be read or parsed.
std::shared_ptr<const RegHive> LoadHive(RegRoot root);
std::shared_ptr<const RegHive> LoadHive(RegRoot root, RegStoreView& view);

// Makes the root's folder where missing (with the missing folders above it) and checks it (see
// above) and that it takes writes. False, with a diagnostic, when it cannot be made or fails.
bool PrepareStoreFolder(RegRoot root);

// Under the root's lock: reads the file as it is now, applies the changes in order and replaces
// the file (for a symbolic link: the file it leads to, whose folder must pass the store folder's
// checks). False, with a diagnostic, when any step fails; the file then holds what it held.
// (When only the final flush of the folder fails the new file is in place but may not survive a
// power loss; the result is false too.)
bool CommitChanges(RegRoot root, const std::vector<RegChange>& changes);
// The same at the end of a batch: the view is emptied first. The file under the lock is taken as
// the one the batch read by the same rule as LoadHive's (without the view).
bool CommitChanges(RegRoot root, const std::vector<RegChange>& changes, RegStoreView& view);

// The crash-safe replacement on its own (kwfs::ReplaceFile, with the root's file permissions):
// takes no lock. On failure why says what failed; no temporary file is left.
bool ReplaceStoreFile(const RegStorePaths& paths, std::string_view bytes, std::string& why);

}  // namespace kwreg
