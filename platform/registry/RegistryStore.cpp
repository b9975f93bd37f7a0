// The registry store's file handling: the checks of the store's folder and file, loading a
// root's file (with the process's copy of the last content seen), the lock on the store's
// folder and the locked read-modify-write commit. Common code; every file-system call goes
// through the file-system seam.
#include "platform/registry/RegistryStore.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/base/Diagnostics.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ReplaceFile.h"
#include "platform/text/CodePage.h"

namespace kwreg {

namespace {

constexpr const char* kNoFolder =
    "no folder for the registry store: neither KWREG_HOME nor HOME is set";

std::string ErrorText(std::error_code err) { return err.message(); }

void Diagnose(const std::string& message) { kwbase::Diagnose("kwreg: " + message); }

std::string ParentFolder(const std::string& folder) { return kwfs::FolderOf(folder); }

std::string Octal(std::uint32_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

std::atomic<std::int64_t> lockWaitMs{5000};

// Why a folder may not hold a store ("" when it may): it must be a folder, belong to this user
// or root, and be writable by no one else. missing is set (and "" returned) when it does not
// exist.
std::string FolderFault(const std::string& folder, bool* missing = nullptr) {
  if (missing != nullptr) *missing = false;
  kwfs::FileStatus status;
  std::error_code ec = kwfs::Fs().StatusOf(folder, true, status);
  if (ec == std::errc::no_such_file_or_directory && missing != nullptr) {
    *missing = true;
    return std::string();
  }
  if (ec) return "cannot examine the store folder " + folder + ": " + ErrorText(ec);
  if (status.kind != kwfs::FileKind::kFolder) {
    return "the store folder " + folder + " is " + kwfs::KindText(status.kind) + ", not a folder";
  }
  if (!IsTrustedOwner(status.owner)) {
    return "the store folder " + folder + " belongs to user " + std::to_string(status.owner) +
           ", neither to this user nor to root; the store is not used";
  }
  if ((status.permissions & 022) != 0) {
    return "the store folder " + folder + " can be written by others (mode " +
           Octal(status.permissions) + "); the store is not used: make it 0700 (chmod go-w " +
           folder + ")";
  }
  return std::string();
}

// What this process last read or wrote of a file: its bytes, their hive, and the file's status
// as it was then, so that an unchanged file is neither read nor parsed again
// (docs/registry-store.md, "Known unchanged"). trusted: the status alone shows that the file is
// unchanged (its last change lies further back than the file system's clock can blur); else its
// bytes are compared before the snapshot is used.
struct KeptContent {
  std::shared_ptr<const std::string> bytes;
  std::shared_ptr<RegHive> hive;
  kwfs::FileStatus status;
  bool trusted = false;
};

std::mutex keptMutex;
std::map<std::string, KeptContent>& Kept() {
  static std::map<std::string, KeptContent> kept;
  return kept;
}

// How long after a file's last change a change made in place could still leave its times as
// they are: file systems stamp times from a clock that moves in steps (a few milliseconds here;
// whole seconds where the times hold no fraction of a second).
std::int64_t RacyWindowNs(const kwfs::FileStatus& status) {
  const bool wholeSeconds =
      status.lastWrite % 1000000000 == 0 && status.lastChange % 1000000000 == 0;
  return wholeSeconds ? 2000000000 : 50000000;
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// True when a is the file b was: the same file, size, and times of the last write and change.
bool SameStatus(const kwfs::FileStatus& a, const kwfs::FileStatus& b) {
  return a.SameFileAs(b) && a.size == b.size && a.lastWrite == b.lastWrite &&
         a.lastChange == b.lastChange && a.kind == b.kind;
}

// Whether the status of a file as it was read shows, by itself, every later change.
bool Trusted(const kwfs::FileStatus& status) {
  return NowNs() - status.lastChange >= RacyWindowNs(status);
}

enum class ReadResult { kRead, kMissing, kFailed };

// Reads a whole regular file; on failure why says what is wrong. When same is given, the file is
// first compared with it as it is read, and while it matches nothing is copied: *matches then
// says whether the file is exactly same, and bytes is left empty in that case. The file is opened
// without waiting (a FIFO or a device in its place would block) and refused unless it is a
// regular file.
ReadResult ReadWholeFile(const std::string& path, std::string& bytes, std::string& why,
                         const std::string* same = nullptr, bool* matches = nullptr,
                         kwfs::FileStatus* read = nullptr) {
  bytes.clear();
  if (matches != nullptr) *matches = false;
  kwfs::UniqueFile file;
  std::error_code err = file.Open(path, kwfs::kOpenRead | kwfs::kOpenNonBlocking);
  if (err == std::errc::no_such_file_or_directory) return ReadResult::kMissing;
  auto fail = [&](const std::string& what) {
    why = what + "; the file is left as it is";
    return ReadResult::kFailed;
  };
  if (err) return fail("cannot read " + path + ": " + ErrorText(err));
  kwfs::FileSystem& fs = file.Owner();
  kwfs::FileStatus status;
  if ((err = fs.Status(file.Get(), status))) {
    return fail("cannot read " + path + ": " + ErrorText(err));
  }
  if (status.kind != kwfs::FileKind::kRegular) {
    return fail(path + " is " + kwfs::KindText(status.kind) + ", not a regular file");
  }
  constexpr std::size_t kChunk = 64 * 1024;
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  std::size_t matched = 0;  // bytes that equal the start of *same and were not copied
  bool matching = same != nullptr;
  for (;;) {
    std::size_t got = 0;
    err = fs.Read(file.Get(), chunk.get(), kChunk, got);
    if (err) return fail("cannot read " + path + ": " + ErrorText(err));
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
  if (read != nullptr) {
    // The status after the read: a file changed in place while it was read shows other times
    // than before, and is not taken as known.
    kwfs::FileStatus after;
    if ((err = fs.Status(file.Get(), after))) {
      return fail("cannot read " + path + ": " + ErrorText(err));
    }
    *read = SameStatus(status, after) ? after : kwfs::FileStatus{};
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

// The most lines a load names one by one; the rest are counted.
constexpr std::size_t kNamedLines = 20;

// Parses the bytes of a store file; says once, for this load, which lines are kept as they
// stand and in which encoding the file was read when it is not the store's own. False (with a
// diagnostic) when the file cannot be read at all.
bool ParseStoreFile(const std::string& file, const std::shared_ptr<const std::string>& bytes,
                    RegRoot root, RegHive& hive) {
  RegParseError error;
  RegReadReport report;
  if (!RegHive::Parse(bytes, RootName(root), hive, error, &report)) {
    Diagnose(file + ":" + std::to_string(error.line) + ": " + error.what +
             "; the file is left as it is");
    return false;
  }
  switch (report.encoding) {
    case RegEncoding::kUtf8:
    case RegEncoding::kUtf8Bom: break;
    case RegEncoding::kUtf16Le:
      Diagnose(file + ": UTF-16 text, read as such; the next change stores it as UTF-8");
      break;
    case RegEncoding::kAnsi:
      Diagnose(file + ": a REGEDIT4 file, read in code page " + std::to_string(GetACP()) +
               "; the next change stores it as UTF-8 in the version 5 form");
      break;
    case RegEncoding::kAnsiFallback:
      Diagnose(file + ": not UTF-8 text, read in code page " + std::to_string(GetACP()) +
               " and converted; the next change stores it as UTF-8");
      break;
  }
  for (std::size_t i = 0; i < report.skipped.size() && i < kNamedLines; ++i) {
    const RegLineNote& note = report.skipped[i];
    Diagnose(file + ":" + std::to_string(note.line) + ": " + note.what +
             "; kept as it stands, not read");
  }
  if (report.skipped.size() > kNamedLines) {
    Diagnose(file + ": " + std::to_string(report.skipped.size() - kNamedLines) +
             " more lines are kept as they stand and not read");
  }
  return true;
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
    why = kNoFolder;
    return false;
  }
  if (!MakeFolders(paths.folder, paths.folderMode, why, 0)) return false;
  why = FolderFault(paths.folder);
  if (!why.empty()) return false;
  std::error_code err = kwfs::Fs().CheckAccess(paths.folder, kwfs::AccessCheck::kWrite);
  if (err) {
    why = "the folder " + paths.folder + " takes no writes: " + ErrorText(err);
    return false;
  }
  return true;
}

// The hive of the file as it is now (an empty one when it is missing), reusing the process's
// snapshot when the file is known unchanged: at once when its status is the snapshot's and the
// snapshot is trusted; else after comparing the file's bytes with the snapshot's. Otherwise the
// file is parsed, and becomes the snapshot. status is the file's status just taken (null when it
// could not be taken). forCommit: the hive is taken out of the snapshots, to be changed. False,
// with a diagnostic, when the file cannot be read or parsed.
bool CurrentHive(const RegStorePaths& paths, RegRoot root, const kwfs::FileStatus* status,
                 std::shared_ptr<RegHive>& hive, bool& trusted, bool forCommit) {
  KeptContent kept = KeptCopy(paths.file);
  auto take = [&](KeptContent content) {
    std::lock_guard<std::mutex> guard(keptMutex);
    if (forCommit) {
      Kept().erase(paths.file);
    } else {
      Kept()[paths.file] = std::move(content);
    }
  };
  if (status != nullptr && kept.hive != nullptr && kept.trusted &&
      SameStatus(*status, kept.status)) {
    hive = kept.hive;
    trusted = true;
    if (forCommit) take(KeptContent{});
    return true;
  }
  std::string bytes;
  std::string why;
  bool same = false;
  kwfs::FileStatus read;
  const ReadResult result = ReadWholeFile(paths.file, bytes, why, kept.bytes.get(), &same, &read);
  if (result == ReadResult::kFailed) {
    Diagnose(why);
    return false;
  }
  if (result == ReadResult::kMissing) {
    hive = std::make_shared<RegHive>();
    trusted = false;
    if (forCommit) take(KeptContent{});
    return true;
  }
  trusted = read.inode != 0 && Trusted(read);
  if (same) {
    hive = kept.hive;
    kept.status = read;
    kept.trusted = trusted;
    take(std::move(kept));
    return true;
  }
  auto parsed = std::make_shared<RegHive>();
  auto shared = std::make_shared<const std::string>(std::move(bytes));
  if (!ParseStoreFile(paths.file, shared, root, *parsed)) return false;
  hive = parsed;
  take(KeptContent{std::move(shared), std::move(parsed), read, trusted});
  return true;
}

// Takes the store's lock: an exclusive lock on the store folder's own handle. A folder cannot
// be removed while it holds the store file, so the lock cannot be taken from under a writer by
// deleting a file; after locking, the folder's name is checked to still name the locked folder.
// Waits while another holds it, up to the lock wait (SetLockWait), trying again every
// millisecond or two: the same short pause for every waiter, since a pause that grew with the
// wait would hand the lock to the newest waiters and let the oldest run out of time.
bool LockStore(const RegStorePaths& paths, kwfs::UniqueFile& lock, std::string& why) {
  const auto limit = std::chrono::milliseconds(lockWaitMs.load(std::memory_order_relaxed));
  const auto start = std::chrono::steady_clock::now();
  const auto pause = std::chrono::microseconds(1500);
  for (;;) {
    std::error_code err = lock.Open(paths.folder, kwfs::kOpenRead | kwfs::kOpenFolder);
    if (err) {
      why = "cannot open the store folder " + paths.folder + " to lock it: " + ErrorText(err);
      return false;
    }
    kwfs::FileSystem& fs = lock.Owner();
    err = fs.Lock(lock.Get(), kwfs::LockKind::kExclusive, kwfs::LockWait::kTry);
    if (!err) {
      kwfs::FileStatus locked;
      kwfs::FileStatus named;
      if ((err = fs.Status(lock.Get(), locked)) || (err = fs.StatusOf(paths.folder, true, named))) {
        why = "cannot lock the store folder " + paths.folder + ": " + ErrorText(err);
        return false;
      }
      if (locked.SameFileAs(named)) return true;
      // The folder was replaced under its name meanwhile: lock the one there now.
    } else if (err != std::errc::resource_unavailable_try_again) {
      why = "cannot lock the store folder " + paths.folder + ": " + ErrorText(err);
      return false;
    }
    lock.Close();
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= limit) {
      why = "the store folder " + paths.folder + " is locked by another process; gave up after " +
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()) +
            " ms";
      return false;
    }
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, limit - waited));
  }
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
  return paths;
}

void ApplyChange(RegHive& hive, const RegChange& change) {
  switch (change.kind) {
    case RegChange::Kind::kCreateKey: hive.EnsureKey(change.path); break;
    case RegChange::Kind::kSetValue: hive.SetValue(change.path, change.value); break;
    case RegChange::Kind::kDeleteValue: hive.DeleteValue(change.path, change.value.name); break;
    case RegChange::Kind::kDeleteKey:
      // The root key is never deleted: a deletion of "" changes nothing.
      if (!change.path.empty()) hive.DeleteKey(change.path);
      break;
  }
}

std::chrono::milliseconds SetLockWait(std::chrono::milliseconds wait) {
  return std::chrono::milliseconds(lockWaitMs.exchange(wait.count()));
}

std::shared_ptr<const RegHive> LoadHive(RegRoot root) {
  RegStoreView view;
  return LoadHive(root, view);
}

std::shared_ptr<const RegHive> LoadHive(RegRoot root, RegStoreView& view) {
  RegStorePaths paths = StorePaths(root);
  if (paths.folder.empty()) {
    Diagnose(kNoFolder);
    return nullptr;
  }
  bool missing = false;
  std::string why = FolderFault(paths.folder, &missing);
  if (missing) return std::make_shared<const RegHive>();
  if (!why.empty()) {
    Diagnose(why);
    return nullptr;
  }
  // What this batch saw, when the file still has the status it had then: known as read for the
  // rest of the batch (within the window of the file system's clock; past it, the snapshot is
  // checked once more below, which makes it trusted).
  kwfs::FileStatus now;
  const std::error_code statusError = kwfs::Fs().StatusOf(paths.file, true, now);
  if (!statusError && view.hive_ != nullptr && view.file_ == paths.file &&
      SameStatus(now, view.status_) &&
      (view.trusted_ || NowNs() - now.lastChange < RacyWindowNs(now))) {
    return view.hive_;
  }
  view = RegStoreView();
  if (statusError == std::errc::no_such_file_or_directory) return std::make_shared<const RegHive>();
  std::shared_ptr<RegHive> hive;
  bool trusted = false;
  if (!CurrentHive(paths, root, statusError ? nullptr : &now, hive, trusted, false)) return nullptr;
  view.file_ = paths.file;
  view.hive_ = hive;
  view.status_ = now;
  view.trusted_ = trusted;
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
  RegStoreView view;
  return CommitChanges(root, changes, view);
}

bool CommitChanges(RegRoot root, const std::vector<RegChange>& changes, RegStoreView& view) {
  view = RegStoreView();  // the batch ends here; its hive is no longer shared with it
  RegStorePaths paths = StorePaths(root);
  std::string why;
  kwfs::UniqueFile lock;  // closing it, on every way out, releases the lock
  if (!PrepareFolder(paths, why) || !LockStore(paths, lock, why)) {
    Diagnose(why);
    return false;
  }

  // The file as it is now, under the lock: another process may have changed it since this one
  // last looked. The hive is about to change, so no later load in this process may hand it out.
  std::shared_ptr<RegHive> hive;
  {
    kwfs::FileStatus now;
    const std::error_code statusError = kwfs::Fs().StatusOf(paths.file, true, now);
    bool trusted = false;
    if (statusError == std::errc::no_such_file_or_directory) {
      std::lock_guard<std::mutex> guard(keptMutex);
      Kept().erase(paths.file);
      hive = std::make_shared<RegHive>();
    } else if (!CurrentHive(paths, root, statusError ? nullptr : &now, hive, trusted, true)) {
      return false;
    }
  }
  // A store file that is a symbolic link has the file it leads to replaced, in that file's
  // folder, which must be as sound as the store's own.
  std::string target;
  std::error_code err = kwfs::ReplaceTarget(paths.file, target);
  if (err) {
    Diagnose("cannot follow " + paths.file + ": " + ErrorText(err));
    return false;
  }
  if (target != paths.file) {
    why = FolderFault(kwfs::FolderOf(target));
    if (!why.empty()) {
      Diagnose(paths.file + " leads to " + target + ", but " + why);
      return false;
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
  // The new file as this process wrote it, for the next load and commit. Taken under the lock, so
  // no writer of the store can have replaced it; a program writing it in place at this very
  // moment is found by the bytes compared before this snapshot is trusted.
  kwfs::FileStatus written;
  if (kwfs::Fs().StatusOf(target, true, written)) written = kwfs::FileStatus{};
  std::lock_guard<std::mutex> guard(keptMutex);
  Kept()[paths.file] = KeptContent{std::make_shared<const std::string>(std::move(out)),
                                   std::move(hive), written, false};
  return true;
}

}  // namespace kwreg
