// POSIX: _FindFileFunc, the depth-first listing of every file under a folder. Nothing else
// belongs here.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "kwlib/sys/posix/FolderSysCalls.h"
#include "platform/text/StringList.h"

namespace {

// One folder being listed: its listing, the length of its path, and its identity.
struct Level {
  DIR* listing;
  int fd;
  std::size_t pathLength;
  dev_t device;
  ino_t inode;
};

// The open listings, innermost last; all closed on every way out.
class Levels {
 public:
  explicit Levels(FolderSysCalls& calls) : calls_(calls) {}
  ~Levels() {
    while (!levels_.empty()) Leave();
  }
  Levels(const Levels&) = delete;
  Levels& operator=(const Levels&) = delete;

  bool Empty() const { return levels_.empty(); }
  Level& Innermost() { return levels_.back(); }
  void Leave() {
    calls_.EndListing(levels_.back().listing);
    levels_.pop_back();
  }
  // Opens folder name inside at and makes it the innermost listing; false (nothing changed)
  // when it cannot be listed or is already being listed further out.
  bool Enter(int at, const char* name, std::size_t pathLength) {
    int fd = calls_.OpenFolder(at, name);
    if (fd < 0) return false;
    struct stat status;
    if (calls_.FolderStatus(fd, status) != 0 || Listed(status)) {
      calls_.CloseFolder(fd);
      return false;
    }
    DIR* listing = calls_.StartListing(fd);
    if (listing == nullptr) {
      calls_.CloseFolder(fd);
      return false;
    }
    levels_.push_back(Level{listing, fd, pathLength, status.st_dev, status.st_ino});
    return true;
  }

 private:
  bool Listed(const struct stat& status) const {
    for (const Level& level : levels_) {
      if (level.device == status.st_dev && level.inode == status.st_ino) return true;
    }
    return false;
  }

  FolderSysCalls& calls_;
  std::vector<Level> levels_;
};

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

void _FindFileFunc(TStrings* list, std::string folder) {
  if (list == nullptr) return;
  FolderSysCalls& calls = CurrentFolderSysCalls();
  Levels levels(calls);
  std::string path = folder;
  if (!levels.Enter(AT_FDCWD, folder.c_str(), path.size())) return;
  while (!levels.Empty()) {
    Level& level = levels.Innermost();
    struct dirent* entry = calls.NextEntry(level.listing);
    if (entry == nullptr) {
      levels.Leave();
      continue;
    }
    const char* name = entry->d_name;
    if (IsDotOrDotDot(name)) continue;
    path.resize(level.pathLength);
    path += '/';
    path += name;

    bool isFolder = false;
    if (entry->d_type == DT_REG) {
      isFolder = false;
    } else if (entry->d_type == DT_DIR) {
      isFolder = true;
    } else {
      struct stat status;
      if (calls.StatAt(level.fd, name, status) != 0) continue;
      isFolder = S_ISDIR(status.st_mode);
    }
    if (isFolder) {
      levels.Enter(level.fd, name, path.size());  // level may move: not used after this
    } else {
      list->Add(path);
    }
  }
}
