// POSIX: _FindFileFunc, the depth-first listing of every file under a folder, through the
// file-system seam, with a bounded number of open folders whatever the depth. Nothing else
// belongs here.
#include <cstddef>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/files/FileSystem.h"
#include "platform/text/StringList.h"

namespace {

// Folders held open at once: the innermost levels of the walk. An outer level is closed when a
// deeper one would pass this, and opened again when the walk comes back up to it.
constexpr std::size_t kOpenLevels = 8;

constexpr std::uint32_t kFolder = kwfs::kOpenRead | kwfs::kOpenFolder;

bool OutOfDescriptors(std::error_code ec) {
  return ec == std::errc::too_many_files_open || ec == std::errc::too_many_files_open_in_system;
}

// One folder being listed: its handle while it is open (the names inside it are opened from it,
// so no path grows longer than one name), the name it was opened by from the level above (the
// folder text for the first), its entries, the next one to look at, the length of its path, and
// its identity.
struct Level {
  kwfs::FileHandle folder;
  std::string name;
  std::vector<kwfs::FolderEntry> entries;
  std::size_t next;
  std::size_t pathLength;
  kwfs::FileStatus status;
};

// The folders being listed, innermost last; the open ones are always the innermost few (at most
// kOpenLevels), and all are closed on every way out.
class Levels {
 public:
  explicit Levels(kwfs::FileSystem& fs) : fs_(fs) {}
  ~Levels() {
    for (Level& level : levels_) CloseLevel(level);
  }
  Levels(const Levels&) = delete;
  Levels& operator=(const Levels&) = delete;

  bool Empty() const { return levels_.empty(); }
  // The innermost level; its folder is open unless it could not be opened again (see Leave).
  Level& Innermost() { return levels_.back(); }

  // Opens folder name inside the innermost level (from the current folder for the first) and
  // makes it the innermost level; false (nothing changed) when it cannot be opened or listed,
  // or is already being listed further out. When the process runs out of descriptors, the
  // outer levels are closed and the folder is tried once more.
  bool Enter(const std::string& name, std::size_t pathLength) {
    const kwfs::FileHandle at = levels_.empty() ? kwfs::kCurrentFolder : levels_.back().folder;
    Level level{kwfs::kNoFile, name, {}, 0, pathLength, {}};
    std::error_code ec =
        WithDescriptors([&] { return fs_.OpenAt(at, name, kFolder, 0, level.folder); });
    if (ec) return false;
    if (fs_.Status(level.folder, level.status) || Listed(level.status) ||
        WithDescriptors([&] { return fs_.ListFolder(level.folder, level.entries); })) {
      CloseLevel(level);
      return false;
    }
    levels_.push_back(std::move(level));
    KeepFewOpen();
    return true;
  }

  // Closes the innermost level and goes back to the one above it, opening that again if it was
  // closed: as ".." of the level left where that is the same folder (it is unless a link led
  // down), else name by name from the first level. A level that cannot be opened again (the
  // tree was moved meanwhile) is left closed, and the walk passes over its remaining entries.
  void Leave() {
    Level left = std::move(levels_.back());
    levels_.pop_back();
    const bool closedAbove = !levels_.empty() && levels_.back().folder == kwfs::kNoFile;
    const bool openedAgain = closedAbove && OpenAgainAbove(left.folder);
    CloseLevel(left);
    if (closedAbove && !openedAgain) OpenAgainFromTheTop();
  }

 private:
  void CloseLevel(Level& level) {
    if (level.folder != kwfs::kNoFile) fs_.Close(std::exchange(level.folder, kwfs::kNoFile));
  }

  bool Listed(const kwfs::FileStatus& status) const {
    for (const Level& level : levels_) {
      if (level.status.SameFileAs(status)) return true;
    }
    return false;
  }

  // Closes the outermost open levels until at most kOpenLevels are open.
  void KeepFewOpen() {
    std::size_t open = 0;
    for (auto it = levels_.rbegin(); it != levels_.rend() && it->folder != kwfs::kNoFile; ++it) {
      if (++open > kOpenLevels) CloseLevel(*it);
    }
  }

  // call(); when it fails for want of descriptors, once more after closing every open level but
  // the innermost.
  template <class Call>
  std::error_code WithDescriptors(Call call) {
    std::error_code ec = call();
    if (!OutOfDescriptors(ec) || levels_.size() < 2) return ec;
    bool closed = false;
    for (std::size_t i = 0; i + 1 < levels_.size(); ++i) {
      closed = closed || levels_[i].folder != kwfs::kNoFile;
      CloseLevel(levels_[i]);
    }
    return closed ? call() : ec;
  }

  // Opens the innermost level again as ".." of below (the level just left); false when below is
  // closed or its ".." is another folder.
  bool OpenAgainAbove(kwfs::FileHandle below) {
    if (below == kwfs::kNoFile) return false;
    Level& level = levels_.back();
    kwfs::FileHandle up = kwfs::kNoFile;
    if (fs_.OpenAt(below, "..", kFolder, 0, up)) return false;
    kwfs::FileStatus status;
    if (fs_.Status(up, status) || !status.SameFileAs(level.status)) {
      fs_.Close(up);
      return false;
    }
    level.folder = up;
    return true;
  }

  // Opens the innermost level again by the names of the levels, from the first one down, with
  // two folders open at a time; each must still be the folder it was. Left closed when not.
  void OpenAgainFromTheTop() {
    kwfs::FileHandle at = kwfs::kCurrentFolder;
    for (Level& level : levels_) {
      kwfs::FileHandle folder = kwfs::kNoFile;
      kwfs::FileStatus status;
      const bool same = !fs_.OpenAt(at, level.name, kFolder, 0, folder) &&
                        !fs_.Status(folder, status) && status.SameFileAs(level.status);
      if (at != kwfs::kCurrentFolder) fs_.Close(at);
      if (!same) {
        if (folder != kwfs::kNoFile) fs_.Close(folder);
        return;
      }
      at = folder;
    }
    levels_.back().folder = at;
  }

  kwfs::FileSystem& fs_;
  std::vector<Level> levels_;
};

}  // namespace

void _FindFileFunc(TStrings* list, std::string folder) {
  if (list == nullptr) return;
  kwfs::FileSystem& fs = kwfs::Fs();
  Levels levels(fs);
  std::string path = folder;
  if (!levels.Enter(folder, path.size())) return;
  while (!levels.Empty()) {
    Level& level = levels.Innermost();
    if (level.next == level.entries.size() || level.folder == kwfs::kNoFile) {
      levels.Leave();
      continue;
    }
    const kwfs::FolderEntry& entry = level.entries[level.next++];
    path.resize(level.pathLength);
    path += '/';
    path += entry.name;

    bool isFolder = false;
    if (entry.kind == kwfs::FileKind::kRegular) {
      isFolder = false;
    } else if (entry.kind == kwfs::FileKind::kFolder) {
      isFolder = true;
    } else {
      kwfs::FileStatus status;
      if (fs.StatusAt(level.folder, entry.name, true, status)) continue;
      isFolder = status.kind == kwfs::FileKind::kFolder;
    }
    if (isFolder) {
      levels.Enter(entry.name, path.size());  // level may move: not used after this
    } else {
      list->Add(path);
    }
  }
}
