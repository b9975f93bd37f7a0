// The file-system seam's common part: the seam itself, kind names and the owning handle.
#include "platform/files/FileSystem.h"

#include <utility>

namespace kwfs {

// Holds the process-wide access point to the file system and the handle owner built on it. Opening
// a UniqueFile takes the file system in use at that moment and stores it beside the handle; moving
// passes both on, and closing goes back to that same one, even if another has been installed
// since.
kwbase::Seam<FileSystem>& FileSystem::TheSeam() {
  static kwbase::Seam<FileSystem> seam(&SystemFileSystem);
  return seam;
}

const char* KindText(FileKind kind) {
  switch (kind) {
    case FileKind::kRegular: return "a regular file";
    case FileKind::kFolder: return "a folder";
    case FileKind::kLink: return "a symbolic link";
    case FileKind::kFifo: return "a FIFO";
    case FileKind::kOther: return "a device or socket";
    // Shares the final return with values outside the enumeration.
    case FileKind::kUnknown: break;
  }
  return "unknown";
}

std::error_code FileSystem::SetCreationTime(FileHandle /*file*/, FileTimeNs /*creation*/) {
  return std::make_error_code(std::errc::function_not_supported);
}

UniqueFile::UniqueFile(UniqueFile&& other) noexcept
    : fs_(std::exchange(other.fs_, nullptr)), handle_(std::exchange(other.handle_, kNoFile)) {}

UniqueFile& UniqueFile::operator=(UniqueFile&& other) noexcept {
  // Without this test a self-move would close the handle it should keep.
  if (this != &other) {
    Close();
    fs_ = std::exchange(other.fs_, nullptr);
    handle_ = std::exchange(other.handle_, kNoFile);
  }
  return *this;
}

std::error_code UniqueFile::Open(std::string_view path, std::uint32_t flags,
                                 std::uint32_t permissions) {
  return OpenAt(kCurrentFolder, path, flags, permissions);
}

std::error_code UniqueFile::OpenAt(FileHandle folder, std::string_view name, std::uint32_t flags,
                                   std::uint32_t permissions) {
  // The old file goes first and its close error is dropped, so a failed open leaves the object
  // empty, not on the old file.
  Close();
  FileSystem& fs = Fs();
  FileHandle handle = kNoFile;
  std::error_code ec = fs.OpenAt(folder, name, flags, permissions, handle);
  if (ec) return ec;
  fs_ = &fs;
  handle_ = handle;
  return {};
}

std::error_code UniqueFile::Close() {
  if (handle_ == kNoFile) return {};
  // Taken before fs_ is cleared; afterwards Owner() would give the file system in use now.
  FileSystem& fs = Owner();
  // Emptied before the call, so a failing close is not repeated by the destructor.
  FileHandle handle = std::exchange(handle_, kNoFile);
  fs_ = nullptr;
  return fs.Close(handle);
}

}  // namespace kwfs
