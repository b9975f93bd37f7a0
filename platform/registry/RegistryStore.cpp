// The registry store's file handling: loading a root's file (with the process's copy of the last
// content seen), the crash-safe replacement and the locked read-modify-write commit. Common code;
// every file-system call goes through the file-system seam.
#include "platform/registry/RegistryStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/files/FileSystem.h"
#include "platform/files/ReplaceFile.h"

namespace kwreg {

namespace {

std::string ErrorText(std::error_code err) { return err.message(); }

void Diagnose(const std::string& message) {
  std::fprintf(stderr, "kwreg: %s\n", message.c_str());
  std::fflush(stderr);
}

std::string ParentFolder(const std::string& folder) {
  std::size_t cut = folder.find_last_of('/');
  if (cut == std::string::npos) return ".";
  if (cut == 0) return "/";
  return folder.substr(0, cut);
}

// The content last read or written by this process, per file, so that an unchanged file is not
// parsed again. Only ever used after comparing the file's bytes with the kept ones.
struct KeptContent {
  std::shared_ptr<const std::string> bytes;
  std::shared_ptr<RegHive> hive;
};

std::mutex keptMutex;
std::map<std::string, KeptContent>& Kept() {
  static std::map<std::string, KeptContent> kept;
  return kept;
}

enum class ReadResult { kRead, kMissing, kFailed };

// Reads a whole file. When same is given, the file is first compared with it as it is read, and
// while it matches nothing is copied: *matches then says whether the file is exactly same, and
// bytes is left empty in that case.
ReadResult ReadWholeFile(const std::string& path, std::string& bytes, std::error_code& err,
                         const std::string* same = nullptr, bool* matches = nullptr) {
  bytes.clear();
  if (matches != nullptr) *matches = false;
  kwfs::UniqueFile file;
  err = file.Open(path, kwfs::kOpenRead);
  if (err == std::errc::no_such_file_or_directory) return ReadResult::kMissing;
  if (err) return ReadResult::kFailed;
  kwfs::FileSystem& fs = file.Owner();
  constexpr std::size_t kChunk = 64 * 1024;
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  std::size_t matched = 0;  // bytes that equal the start of *same and were not copied
  bool matching = same != nullptr;
  for (;;) {
    std::size_t got = 0;
    err = fs.Read(file.Get(), chunk.get(), kChunk, got);
    if (err) return ReadResult::kFailed;
    if (got == 0) break;
    if (matching && matched + got <= same->size() &&
        std::memcmp(same->data() + matched, chunk.get(), got) == 0) {
      matched += got;
      continue;
    }
    if (matching) {
      bytes.assign(*same, 0, matched);
      matching = false;
    }
    bytes.append(chunk.get(), got);
  }
  file.Close();  // a read-only handle: nothing is lost when its close reports an error
  if (matching) {
    if (matched == same->size()) {
      *matches = true;
    } else {
      bytes.assign(*same, 0, matched);
    }
  }
  return ReadResult::kRead;
}

// The kept content of a file (its bytes and hive), or empty pointers.
KeptContent KeptCopy(const std::string& file) {
  std::lock_guard<std::mutex> guard(keptMutex);
  auto it = Kept().find(file);
  return it == Kept().end() ? KeptContent{} : it->second;
}

void DiagnoseUnreadable(const std::string& file, std::error_code err) {
  Diagnose("cannot read " + file + ": " + ErrorText(err) + "; the file is left as it is");
}

void DiagnoseCorrupt(const std::string& file, const RegParseError& error) {
  Diagnose(file + ":" + std::to_string(error.line) + ": " + error.what +
           "; the file is left as it is");
}

bool MakeFolders(const std::string& folder, unsigned mode, std::string& why, int depth) {
  kwfs::FileSystem& fs = kwfs::Fs();
  std::error_code err = fs.MakeFolder(folder, mode);
  if (err == std::errc::no_such_file_or_directory && depth < 64) {
    std::string parent = ParentFolder(folder);
    if (parent != folder && !MakeFolders(parent, mode, why, depth + 1)) return false;
    err = fs.MakeFolder(folder, mode);
  }
  if (err == std::errc::file_exists) return true;
  if (err) {
    why = "cannot make the folder " + folder + ": " + ErrorText(err);
    return false;
  }
  // The new folder's name must be on the disk before any file in it counts as written.
  err = fs.SyncFolder(ParentFolder(folder));
  if (err) {
    why = "cannot flush the folder " + ParentFolder(folder) + ": " + ErrorText(err);
    return false;
  }
  return true;
}

bool PrepareFolder(const RegStorePaths& paths, std::string& why) {
  if (paths.folder.empty()) {
    why = "no folder for the registry store: neither KWREG_HOME nor HOME is set";
    return false;
  }
  if (!MakeFolders(paths.folder, paths.folderMode, why, 0)) return false;
  std::error_code err = kwfs::Fs().CheckAccess(paths.folder, kwfs::AccessCheck::kWrite);
  if (err) {
    why = "the folder " + paths.folder + " takes no writes: " + ErrorText(err);
    return false;
  }
  return true;
}

}  // namespace

const char* RootName(RegRoot root) {
  return root == RegRoot::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

RegStorePaths StorePaths(RegRoot root) {
  RegStorePaths paths;
  paths.folder = StoreFolder(root);
  paths.folderMode = StoreFolderMode(root);
  paths.fileMode = StoreFileMode(root);
  if (paths.folder.empty()) return paths;
  paths.file = paths.folder + (paths.folder == "/" ? "" : "/") + RootName(root) + ".reg";
  paths.lock = paths.file + ".lock";
  return paths;
}

void ApplyChange(RegHive& hive, const RegChange& change) {
  switch (change.kind) {
    case RegChange::Kind::kCreateKey: hive.EnsureKey(change.path); break;
    case RegChange::Kind::kSetValue: hive.SetValue(change.path, change.value); break;
    case RegChange::Kind::kDeleteValue: hive.DeleteValue(change.path, change.value.name); break;
  }
}

std::shared_ptr<const RegHive> LoadHive(RegRoot root) {
  RegStorePaths paths = StorePaths(root);
  if (paths.folder.empty()) {
    Diagnose("no folder for the registry store: neither KWREG_HOME nor HOME is set");
    return nullptr;
  }
  KeptContent kept = KeptCopy(paths.file);
  std::string bytes;
  std::error_code err;
  bool same = false;
  ReadResult read = ReadWholeFile(paths.file, bytes, err, kept.bytes.get(), &same);
  if (read == ReadResult::kFailed) {
    DiagnoseUnreadable(paths.file, err);
    return nullptr;
  }
  if (read == ReadResult::kMissing) return std::make_shared<const RegHive>();
  if (same) return kept.hive;
  auto hive = std::make_shared<RegHive>();
  RegParseError error;
  if (!RegHive::Parse(bytes, RootName(root), *hive, error)) {
    DiagnoseCorrupt(paths.file, error);
    return nullptr;
  }
  std::lock_guard<std::mutex> guard(keptMutex);
  Kept()[paths.file] = KeptContent{std::make_shared<const std::string>(std::move(bytes)), hive};
  return hive;
}

bool PrepareStoreFolder(RegRoot root) {
  std::string why;
  if (PrepareFolder(StorePaths(root), why)) return true;
  Diagnose(why);
  return false;
}

bool ReplaceStoreFile(const RegStorePaths& paths, std::string_view bytes, std::string& why) {
  kwfs::ReplaceOptions options;
  options.permissions = paths.fileMode;
  return !kwfs::ReplaceFile(paths.file, bytes, options, &why);
}

bool CommitChanges(RegRoot root, const std::vector<RegChange>& changes) {
  RegStorePaths paths = StorePaths(root);
  std::string why;
  if (!PrepareFolder(paths, why)) {
    Diagnose(why);
    return false;
  }
  kwfs::UniqueFile lock;  // closing it, on every way out, releases the lock
  std::error_code err = lock.Open(
      paths.lock, kwfs::kOpenReadWrite | kwfs::kOpenCreate | kwfs::kOpenNoFollow, paths.fileMode);
  if (err) {
    Diagnose("cannot open the lock file " + paths.lock + ": " + ErrorText(err));
    return false;
  }
  err = lock.Owner().Lock(lock.Get(), kwfs::LockKind::kExclusive, kwfs::LockWait::kWait);
  if (err) {
    Diagnose("cannot lock " + paths.lock + ": " + ErrorText(err));
    return false;
  }

  // The file as it is now: another process may have changed it since this one last looked.
  std::shared_ptr<RegHive> hive;
  {
    KeptContent kept = KeptCopy(paths.file);
    std::string bytes;
    bool same = false;
    ReadResult read = ReadWholeFile(paths.file, bytes, err, kept.bytes.get(), &same);
    if (read == ReadResult::kFailed) {
      DiagnoseUnreadable(paths.file, err);
      return false;
    }
    {
      // The hive is about to change: no later load in this process may hand it out.
      std::lock_guard<std::mutex> guard(keptMutex);
      Kept().erase(paths.file);
    }
    if (read == ReadResult::kMissing) {
      hive = std::make_shared<RegHive>();
    } else if (same) {
      hive = std::move(kept.hive);
    } else {
      hive = std::make_shared<RegHive>();
      RegParseError error;
      if (!RegHive::Parse(bytes, RootName(root), *hive, error)) {
        DiagnoseCorrupt(paths.file, error);
        return false;
      }
    }
  }
  // A load in another thread may still read it; change a copy then.
  if (hive.use_count() > 1) hive = std::make_shared<RegHive>(*hive);
  for (const RegChange& change : changes) ApplyChange(*hive, change);
  std::string out = hive->Serialize(RootName(root));
  if (!ReplaceStoreFile(paths, out, why)) {
    Diagnose(why);
    return false;
  }
  std::lock_guard<std::mutex> guard(keptMutex);
  Kept()[paths.file] =
      KeptContent{std::make_shared<const std::string>(std::move(out)), std::move(hive)};
  return true;
}

}  // namespace kwreg
