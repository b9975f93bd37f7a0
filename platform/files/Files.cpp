// The system-independent part of the file routines: the owning handle, the folder chain and the
// crash-safe replacement of a whole file.
#include "platform/files/Files.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FilesOs.h"
#include "platform/files/ReplaceFile.h"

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

bool FileReplace(const std::string& name, TReplaceOld old,
                 const std::function<bool(THandle)>& write) {
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  // The file being replaced is held as the old way of writing it held it, so that openers of
  // this layer hold each other back as before and a file held by one is refused.
  TFileHandle held;
  const std::uint32_t mode = old == TReplaceOld::kRewrite ? fmOpenReadWrite | fmShareDenyNone
                                                          : fmOpenRead | fmShareExclusive;
  if (!kwfiles::HoldForReplacement(name, mode, held)) {
    const bool missing = errno == ENOENT;  // no file yet (or a link to none): one is made
    const bool unreadable = errno == EACCES && old == TReplaceOld::kRecreate;
    if (!missing && !unreadable) return false;
  }
  kwfs::ReplaceOptions options;
  options.newFilePermissions = 0666;
  options.keepPermissions = old == TReplaceOld::kRewrite;
  std::error_code ec = kwfs::ReplaceFileWith(
      name,
      [&write](kwfs::FileHandle file) -> std::error_code {
        errno = 0;
        if (write(kwfiles::HandleOfSeam(file))) return {};
        return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
      },
      options);
  held.Close();  // before errno is set: closing sets it too
  errno = kwfiles::ErrnoOf(ec);
  return !ec;
}
