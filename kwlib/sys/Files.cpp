// The library's whole-file routines: size, whole reads, whole writes, lines, and copies.
#include "kwlib/sys/Files.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "platform/files/Files.h"
#include "platform/text/StringList.h"

namespace {

// Moves the rest of source into destination: in the kernel where the system can, through block
// otherwise, kKwFileCopyBlock bytes per step. False when a read or a write fails or a write
// stores fewer bytes than were read.
bool CopyContents(THandle source, THandle destination, char* block) {
  bool inKernel = true;
  std::int64_t moved = 0;
  for (;;) {
    if (inKernel) {
      std::int64_t copied = FileCopyRange(source, destination, kKwFileCopyBlock);
      if (copied > 0) {
        moved += copied;
        continue;
      }
      if (copied == -1) return false;
      if (copied == 0 && moved > 0) return true;
      // Not supported here, or nothing at the very start (some file systems report no data for
      // files that hold some): the buffered loop settles it from the current position.
      inKernel = false;
      continue;
    }
    std::int32_t got = FileRead(source, block, kKwFileCopyBlock);
    if (got == 0) return true;
    if (got < 0) return false;
    if (FileWrite(destination, block, got) != got) return false;
  }
}

}  // namespace

std::int32_t getfilesize(const char* name) {
  TFileStatus status;
  if (name == nullptr || *name == '\0' || !FileGetStatus(name, status)) return 0;
  // The low 32 bits of the size, read as a signed value.
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(status.Size)));
}

char* ReadFileBuf(std::string name, std::int32_t& length) {
  length = 0;
  // Read access with full sharing, as a stream opened with "rb".
  TFileHandle file(FileOpen(name, fmOpenRead | fmShareDenyNone));
  if (!file) return nullptr;

  std::int64_t size = FileGetSize(file.Get());
  if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) {
    length = -1;
    return nullptr;
  }
  length = static_cast<std::int32_t>(size);

  std::size_t total = static_cast<std::size_t>(size) + 10;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[total]);
  if (!buffer) {
    length = 0;
    return nullptr;
  }
  // Repeated reads until the whole length is in; fewer bytes mean the file shrank or a read
  // failed, and a cut-off buffer is no whole file.
  if (FileReadFully(file.Get(), buffer.get(), length) != length) {
    length = 0;
    return nullptr;
  }
  for (std::size_t i = static_cast<std::size_t>(length); i < total; ++i) buffer[i] = '\0';
  return buffer.release();
}

std::string ReadFile(std::string name, std::int32_t& length) {
  length = 0;
  std::unique_ptr<char[]> buffer(ReadFileBuf(std::move(name), length));
  if (!buffer) return std::string();
  return std::string(buffer.get());
}

bool SaveFile(std::string name, const char* data, std::int32_t count) {
  if (name.empty() || data == nullptr || count <= 0) return false;
  // Created or emptied, with full sharing, as a stream opened with "w+b".
  TFileHandle file(FileCreate(name, fmShareDenyNone));
  if (!file) return false;
  if (FileWrite(file.Get(), data, count) != count) {
    FileSetSize(file.Get(), 0);  // leave no cut-off content behind
    return false;
  }
  return file.Close();
}

TStringList* LoadFromFile(std::string name) {
  TFileStatus status;
  if (!FileGetStatus(name, status)) return nullptr;
  auto list = std::make_unique<TStringList>();
  try {
    list->LoadFromFile(name);
  } catch (...) {
    return nullptr;
  }
  return list.release();
}

bool KwFileCompare(std::string source, std::string destination) {
  TFileStatus from;
  TFileStatus to;
  if (!FileGetStatus(source, from)) return false;
  if (!FileGetStatus(destination, to)) return true;
  if (from.Size != to.Size) return true;
  return to.LastWrite.Seconds < from.LastWrite.Seconds;
}

bool KwFileCopy(std::string destination, std::string source, TKwFileCopyMode mode) {
  if (!FileExists(source)) return false;
  if (mode == fcmIfMissing && FileExists(destination)) return true;
  if (mode == fcmUpdate && !KwFileCompare(source, destination)) return true;

  TFileHandle out;
  bool created = false;
  try {
    std::unique_ptr<char[]> block(new (std::nothrow) char[kKwFileCopyBlock]);
    if (!block) return false;
    TFileHandle in(FileOpen(source, fmOpenRead | fmShareCompat));
    if (!in) return false;
    TFileTime creation;
    TFileTime lastAccess;
    TFileTime lastWrite;
    if (!GetFileTime(in.Get(), &creation, &lastAccess, &lastWrite)) return false;

    try {
      ForceDirectories(ExtractFilePath(destination));
    } catch (...) {
      // A destination without a folder part, or a folder that cannot be made: creating the
      // file below tells.
    }
    FileDelete(destination);
    out = TFileHandle(FileCreate(destination));
    if (!out) return false;
    created = true;

    bool whole = CopyContents(in.Get(), out.Get(), block.get());
    in.Close();
    // The times the system keeps; the data is what counts for the result.
    if (whole) SetFileTime(out.Get(), &creation, &lastAccess, &lastWrite);
    whole = out.Close() && whole;
    if (!whole) FileDelete(destination);
    return whole;
  } catch (...) {
    if (created) {
      out.Close();
      FileDelete(destination);
    }
    return false;
  }
}

std::string KwGetPath(std::string path) {
  std::string result(path.c_str());  // up to the first zero byte, as the C string it stands for
  if (!result.empty() && result.back() != '\\') result += '\\';
  return result;
}
