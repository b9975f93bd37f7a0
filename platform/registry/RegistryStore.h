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
// Where the files are: the folder is $KWREG_HOME when it is set and not empty; else
// ${XDG_DATA_HOME:-$HOME/.local/share}/kwreg for the current user's root (XDG_DATA_HOME only
// when it is an absolute path; the password database when HOME is not set) and /var/lib/kwreg
// for the machine-wide root. In it: HKEY_CURRENT_USER.reg or HKEY_LOCAL_MACHINE.reg, the lock
// file (.reg.lock) and, while a replacement runs, its temporary file (kwfs::ReplaceFile).
// The current user's files are made readable by their owner only (folder 0700, files 0600),
// the machine-wide root's readable by all (0755, 0644).
//
// Durability: CommitChanges returns true only when the new file has been flushed, renamed over
// the old one and the folder flushed. A crash at any moment leaves the old file or the new one.
// A file that cannot be read or parsed is never written over: loading and committing fail.
//
// Errors: nothing here raises except std::bad_alloc. Every failure writes one line to standard
// error, beginning "kwreg: " and naming the file (and for a parse fault the line), and is
// reported by the result.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryHive.h"

namespace kwreg {

enum class RegRoot { kCurrentUser, kLocalMachine };

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
const char* RootName(RegRoot root);

struct RegStorePaths {
  std::string folder;  // "" when no folder can be found
  std::string file;    // folder/HKEY_CURRENT_USER.reg
  std::string lock;    // file + ".lock"
  unsigned folderMode = 0700;
  unsigned fileMode = 0600;
};

// The folder of a root's file, by the rules above, without trailing slashes ("" when there is
// none). Reads the environment on every call. (posix/)
std::string StoreFolder(RegRoot root);
// The permission bits for a root's folder and files. (posix/)
unsigned StoreFolderMode(RegRoot root);
unsigned StoreFileMode(RegRoot root);

RegStorePaths StorePaths(RegRoot root);

struct RegChange {
  enum class Kind { kCreateKey, kSetValue, kDeleteValue };
  Kind kind = Kind::kCreateKey;
  std::string path;  // the key, from the root (UTF-8)
  RegValue value;    // kSetValue: the value; kDeleteValue: only its name is used
};

// Applies one change to a hive: a key is created with its parents; a value is set (creating its
// key) or deleted.
void ApplyChange(RegHive& hive, const RegChange& change);

// The root's content as the file holds it now (an empty hive when there is no file), read
// without the lock. Unchanged files are not parsed again: the last content read or written in
// this process is kept and compared byte for byte. Null when the file cannot be read or parsed.
std::shared_ptr<const RegHive> LoadHive(RegRoot root);

// Makes the root's folder where missing (with the missing folders above it) and checks that it
// takes writes. False, with a diagnostic, when it cannot be made or takes no writes.
bool PrepareStoreFolder(RegRoot root);

// Under the root's lock: reads the file as it is now, applies the changes in order and replaces
// the file. False, with a diagnostic, when any step fails; the file then holds what it held.
// (When only the final flush of the folder fails the new file is in place but may not survive a
// power loss; the result is false too.)
bool CommitChanges(RegRoot root, const std::vector<RegChange>& changes);

// The crash-safe replacement on its own (kwfs::ReplaceFile, with the root's file permissions):
// takes no lock. On failure why says what failed; no temporary file is left.
bool ReplaceStoreFile(const RegStorePaths& paths, std::string_view bytes, std::string& why);

}  // namespace kwreg
