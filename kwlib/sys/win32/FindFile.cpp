// Windows: _FindFileFunc, the depth-first listing of every file under a folder, through the
// file-system seam (whose listings are FindFirstFileExW's). Each folder is listed whole and
// closed before its subfolders are entered, so at most one folder and one search are open at a
// time, whatever the depth. Nothing else belongs here.
#include <string>
#include <utility>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/files/FileSystem.h"
#include "platform/text/StringList.h"

namespace {

constexpr char kSeparator = '\\';

// One folder being walked: its entries, the next one to look at, the length of its path, and
// its identity (volume and file index), which tells a loop through a link or junction.
struct Level {
  std::vector<kwfs::FolderEntry> entries;
  std::size_t next = 0;
  std::size_t pathLength = 0;
  kwfs::FileStatus status;
};

class Walk {
 public:
  explicit Walk(kwfs::FileSystem& fs) : fs_(fs) {}

  bool Empty() const { return levels_.empty(); }
  Level& Innermost() { return levels_.back(); }
  void Leave() { levels_.pop_back(); }

  // Lists the folder path whole and makes it the innermost level; false (nothing changed) when
  // it cannot be listed or is already being walked further out.
  bool Enter(const std::string& path) {
    kwfs::UniqueFile folder;
    if (folder.Open(path, kwfs::kOpenRead | kwfs::kOpenFolder)) return false;
    Level level;
    level.pathLength = path.size();
    if (fs_.Status(folder.Get(), level.status) || Walked(level.status) ||
        fs_.ListFolder(folder.Get(), level.entries)) {
      return false;
    }
    levels_.push_back(std::move(level));
    return true;  // the folder's handle closes here: its entries are all in
  }

 private:
  bool Walked(const kwfs::FileStatus& status) const {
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
  Walk walk(fs);
  std::string path = folder;
  if (!walk.Enter(path)) return;
  while (!walk.Empty()) {
    Level& level = walk.Innermost();
    if (level.next == level.entries.size()) {
      walk.Leave();
      continue;
    }
    const kwfs::FolderEntry& entry = level.entries[level.next++];
    path.resize(level.pathLength);
    path += kSeparator;
    path += entry.name;

    bool isFolder = false;
    if (entry.kind == kwfs::FileKind::kRegular) {
      isFolder = false;
    } else if (entry.kind == kwfs::FileKind::kFolder) {
      isFolder = true;
    } else {
      kwfs::FileStatus status;
      if (fs.StatusOf(path, true, status)) continue;
      isFolder = status.kind == kwfs::FileKind::kFolder;
    }
    if (isFolder) {
      walk.Enter(path);  // level may move: not used after this
    } else {
      list->Add(path);
    }
  }
}
