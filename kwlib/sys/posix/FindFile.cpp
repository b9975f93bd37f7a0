// POSIX: _FindFileFunc, the depth-first listing of every file under a folder, through the
// file-system seam. Nothing else belongs here.
#include <string>
#include <utility>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/files/FileSystem.h"
#include "platform/text/StringList.h"

namespace {

// One folder being listed: its handle (the names inside it are opened from it, so no path grows
// longer than one name), its entries, the next one to look at, the length of its path, and its
// identity.
struct Level {
  kwfs::FileHandle folder;
  std::vector<kwfs::FolderEntry> entries;
  std::size_t next;
  std::size_t pathLength;
  kwfs::FileStatus status;
};

// The open folders, innermost last; all closed on every way out.
class Levels {
 public:
  explicit Levels(kwfs::FileSystem& fs) : fs_(fs) {}
  ~Levels() {
    while (!levels_.empty()) Leave();
  }
  Levels(const Levels&) = delete;
  Levels& operator=(const Levels&) = delete;

  bool Empty() const { return levels_.empty(); }
  Level& Innermost() { return levels_.back(); }
  void Leave() {
    fs_.Close(levels_.back().folder);
    levels_.pop_back();
  }
  // Opens folder name inside at and makes it the innermost level; false (nothing changed) when
  // it cannot be listed or is already being listed further out.
  bool Enter(kwfs::FileHandle at, const std::string& name, std::size_t pathLength) {
    kwfs::FileHandle folder = kwfs::kNoFile;
    if (fs_.OpenAt(at, name, kwfs::kOpenRead | kwfs::kOpenFolder, 0, folder)) return false;
    Level level{folder, {}, 0, pathLength, {}};
    if (fs_.Status(folder, level.status) || Listed(level.status) ||
        fs_.ListFolder(folder, level.entries)) {
      fs_.Close(folder);
      return false;
    }
    levels_.push_back(std::move(level));
    return true;
  }

 private:
  bool Listed(const kwfs::FileStatus& status) const {
    for (const Level& level : levels_) {
      if (level.status.SameFileAs(status)) return true;
    }
    return false;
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
  if (!levels.Enter(kwfs::kCurrentFolder, folder, path.size())) return;
  while (!levels.Empty()) {
    Level& level = levels.Innermost();
    if (level.next == level.entries.size()) {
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
      levels.Enter(level.folder, entry.name, path.size());  // level may move: not used after this
    } else {
      list->Add(path);
    }
  }
}
