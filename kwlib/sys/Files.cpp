// The library's whole-file routines: size, whole reads, whole writes, lines, and copies.
#include "kwlib/sys/Files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

constexpr std::int64_t kMostLength = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kSpare = 10;  // zero bytes after the file's own in a whole-file block

// The rest of a file that holds more than its reported size: block holds room bytes, of which
// the first have are the file's, and the reads go on from the file's position to its end. The
// whole content in a new block of its length + kSpare bytes, or null: length -1 when the content
// passes kMostLength, 0 when a read fails or memory runs out.
char* ReadToTheEnd(THandle file, std::unique_ptr<char[]> block, std::int64_t room,
                   std::int64_t have, std::int32_t& length) {
  length = 0;
  constexpr std::int64_t kMostRoom = kMostLength + 1;  // a byte past the limit: it does not fit
  for (;;) {
    if (have == room) {
      if (room >= kMostRoom) {
        length = -1;
        return nullptr;
      }
      const std::int64_t grown = std::min(std::max<std::int64_t>(2 * room, 65536), kMostRoom);
      std::unique_ptr<char[]> larger(new (std::nothrow) char[static_cast<std::size_t>(grown)]);
      if (!larger) return nullptr;
      std::memcpy(larger.get(), block.get(), static_cast<std::size_t>(have));
      block = std::move(larger);
      room = grown;
    }
    const std::int64_t want = std::min<std::int64_t>(room - have, kMostLength);
    const std::int32_t got = FileRead(file, block.get() + have, static_cast<std::int32_t>(want));
    if (got < 0) return nullptr;
    if (got == 0) break;
    have += got;
  }
  if (have > kMostLength) {
    length = -1;
    return nullptr;
  }
  const std::int64_t exactRoom = have + static_cast<std::int64_t>(kSpare);
  if (room != exactRoom) {
    // A block of exactly the content's length + kSpare, as every whole-file block is.
    std::unique_ptr<char[]> exact(new (std::nothrow) char[static_cast<std::size_t>(exactRoom)]);
    if (!exact) return nullptr;
    std::memcpy(exact.get(), block.get(), static_cast<std::size_t>(have));
    block = std::move(exact);
  }
  std::memset(block.get() + have, 0, kSpare);
  length = static_cast<std::int32_t>(have);
  return block.release();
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
  // Read access with full sharing, as a stream opened with "rb"; a regular file only.
  TFileHandle file(FileOpen(name, fmOpenRead | fmShareDenyNone));
  if (!file) return nullptr;

  std::int64_t size = FileGetSize(file.Get());
  if (size < 0 || size > kMostLength) {
    length = -1;
    return nullptr;
  }
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(size) + kSpare]);
  if (!buffer) return nullptr;
  // Repeated reads until the whole reported length is in; fewer bytes mean the file shrank or a
  // read failed, and a cut-off buffer is no whole file.
  if (FileReadFully(file.Get(), buffer.get(), size) != size) return nullptr;
  // The reported size may fall short of what the file holds (files of /proc and /sys report 0).
  // One more read, into the spare bytes, tells: for a file whose size is right it gives nothing.
  const std::int32_t more =
      FileRead(file.Get(), buffer.get() + size, static_cast<std::int32_t>(kSpare));
  if (more < 0) return nullptr;
  if (more > 0) {
    return ReadToTheEnd(file.Get(), std::move(buffer), size + static_cast<std::int64_t>(kSpare),
                        size + more, length);
  }
  std::memset(buffer.get() + size, 0, kSpare);
  length = static_cast<std::int32_t>(size);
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
  // Written whole beside the old file, which it then replaces: a failure leaves the old one.
  return FileReplace(name, TReplaceOld::kRewrite,
                     [&](THandle file) { return FileWrite(file, data, count) == count; });
}

TStringList* LoadFromFile(std::string name) {
  TFileStatus status;
  // A FIFO or a device would hold the list's read up (or never end): regular files only.
  if (!FileGetStatus(name, status) || !status.IsPlainFile) return nullptr;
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
    auto fill = [&](THandle file) {
      if (!CopyContents(in.Get(), file, block.get())) return false;
      // The times the system keeps; the data is what counts for the result.
      SetFileTime(file, &creation, &lastAccess, &lastWrite);
      return true;
    };

    TFileStatus existing;
    if (FileGetStatus(destination, existing)) {
      // Copied beside the old destination, which the whole copy then replaces: a copy that
      // fails (a full disk) leaves the old one as it was.
      return FileReplace(destination, TReplaceOld::kRecreate, fill);
    }
    // A new destination is filled in place; a cut-off one is deleted, so a destination that
    // exists after a copy is a whole one.
    out = TFileHandle(FileCreate(destination));
    if (!out) return false;
    created = true;
    bool whole = fill(out.Get());
    in.Close();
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
