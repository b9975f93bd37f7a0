// The system-independent part of the file routines: the owning handle and the folder chain.
#include "platform/files/Files.h"

#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/files/FilesOs.h"

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.Release();
  }
  return *this;
}

THandle TFileHandle::Release() {
  THandle handle = handle_;
  handle_ = kInvalidHandle;
  return handle;
}

bool TFileHandle::Close() {
  if (handle_ == kInvalidHandle) return false;
  return FileClose(Release());
}

namespace {

// path without its trailing separators; a path made only of separators keeps one.
std::string WithoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && kwfiles::IsFolderSeparator(path.back())) path.pop_back();
  return path;
}

}  // namespace

bool ForceDirectories(const std::string& dir) {
  if (dir.empty()) throw EInOutError("Cannot create a folder: the folder name is empty");
  std::string path = WithoutTrailingSeparators(dir);

  // Walk up to the first folder that exists, remembering the missing ones.
  std::vector<std::string> missing;
  while (!path.empty() && !DirectoryExists(path)) {
    missing.push_back(path);
    std::string parent = WithoutTrailingSeparators(ExtractFilePath(path));
    if (parent.empty() || parent == path) break;
    path = std::move(parent);
  }
  // Then make them from the top down. A folder that appears meanwhile (another process making
  // the same chain) is as good as one made here.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!kwfiles::MakeOneFolder(*it) && !DirectoryExists(*it)) return false;
  }
  return true;
}
