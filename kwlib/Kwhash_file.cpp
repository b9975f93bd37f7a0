// TKwHash's file form: SaveToFile and LoadFromFile (entry lines ended by line feeds).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kwlib/Kwhash.h"
#include "kwlib/sys/Files.h"
#include "kwlib/text/Replace.h"
#include "platform/files/Files.h"

namespace {

// Names beginning with this live in memory only and are never written to a file.
constexpr char kMemoryOnlyPrefix[] = "@QOLM#";
constexpr std::size_t kMemoryOnlyPrefixLength = sizeof kMemoryOnlyPrefix - 1;

// Entry lines are gathered and handed to the file in pieces of about this size.
constexpr std::size_t kWriteChunk = 65536;

}  // namespace

int TKwHash::LoadFromFile(const char* path) {
  if (path == nullptr) return 0;
  std::int32_t size = 0;
  std::unique_ptr<char[]> block(ReadFileBuf(path, size));
  if (!block || block[0] == '\0' || size <= 0) return 0;

  szStrDelChar(block.get(), 13);

  // The block is zero-terminated; after the carriage returns are gone its text ends at the
  // first zero byte, which ends the walk as well. The lines' entries are gathered and then
  // inserted together, as Set of each in turn would insert them.
  char* p = block.get();
  char* const textEnd = p + std::strlen(p);
  std::vector<Pending> entries;
  entries.reserve(static_cast<std::size_t>(std::count(p, textEnd, '\n')) + 1);
  while (*p != '\0') {
    char* line = p;
    char* end = static_cast<char*>(std::memchr(line, '\n', static_cast<std::size_t>(textEnd - p)));
    if (end != nullptr) {
      *end = '\0';
      p = end + 1;
    } else {
      end = textEnd;
      p = textEnd;
    }
    char* mask =
        FMask != '\0'
            ? static_cast<char*>(std::memchr(line, FMask, static_cast<std::size_t>(end - line)))
            : nullptr;
    if (mask != nullptr) {
      const Pending entry = entryOf(line, mask, end, true);
      if (entry.nameLength != 0) entries.push_back(entry);  // Set refuses an empty name
    }
    while (*p == '\n') ++p;  // empty lines
  }
  addAll(entries.data(), entries.size());
  return 1;
}

int TKwHash::SaveToFile(const char* path) {
  // The path is used whole, whatever its length.
  if (path == nullptr || *path == '\0') return 0;
  // The entry lines go to a new file beside the old one, which the whole new file then
  // replaces: a write that fails (a full disk) leaves the old file as it was.
  auto writeEntries = [this](THandle file) {
    std::string pending;
    auto flush = [&]() {
      const auto count = static_cast<std::int32_t>(pending.size());
      const bool written = FileWrite(file, pending.data(), count) == count;
      pending.clear();
      return written;
    };
    for (std::int32_t i = 0; i < FCount; ++i) {
      const char* name = FNames[i];
      const char* value = FValues[i];
      if (std::strncmp(name, kMemoryOnlyPrefix, kMemoryOnlyPrefixLength) == 0) continue;
      if (value == nullptr || *value == '\0') continue;
      pending.append(name);
      pending.push_back(FMask);
      pending.append(value);
      pending.push_back('\n');
      if (pending.size() >= kWriteChunk && !flush()) return false;
    }
    return pending.empty() || flush();
  };
  return FileReplace(path, TReplaceOld::kRewrite, writeEntries) ? 1 : 0;
}
