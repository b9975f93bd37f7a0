// TKwHash, the text form and scrambled values: Parse, both ToString, GetDecode, SetEncode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kwlib/Kwbuf.h"
#include "kwlib/Kwhash.h"
#include "kwlib/Kwstrtok.h"

namespace {

constexpr char kTag[] = "kw_";
constexpr std::size_t kTagLength = 3;
constexpr std::int64_t kMaxBlock = std::numeric_limits<std::int32_t>::max() - 16;

}  // namespace

void TKwHash::Parse(const char* text, int separator, int trimValues) {
  if (text == nullptr || text[0] == '\0') return;
  if (FMask == '\0') return;  // no token (a zero-terminated text) can hold a zero mask

  // The work area holds the plain text; decoding writes at most length + 1 bytes, so both sizes
  // are always enough.
  const std::size_t length = std::strlen(text);
  std::unique_ptr<char[]> area;
  if (std::strncmp(text, kTag, kTagLength) == 0) {
    area.reset(new char[3 * length + 1024]);
    buf_decode(area.get(), text);
  } else {
    area.reset(new char[length + 1024]);
    std::memcpy(area.get(), text, length + 1);
  }

  const char delimiter[2] = {static_cast<char>(separator), '\0'};  // "%c"; separator 0 gives ""
  if (delimiter[0] == '\0') return;  // the tokenizer gives no token for an empty delimiter

  // The entries are gathered first and inserted together: one sort and one merge instead of an
  // insertion, with its shifting of both arrays, per line.
  std::vector<Pending> entries;
  const char* const plain = area.get();
  const char* const plainEnd = plain + std::strlen(plain);
  entries.reserve(static_cast<std::size_t>(std::count(plain, plainEnd, delimiter[0])) + 1);
  TKwStrTok tokens;
  for (char* token = tokens.strtok(area.get(), delimiter); token != nullptr;
       token = tokens.strtok(nullptr, delimiter)) {
    char* mask = std::strchr(token, FMask);
    if (mask == nullptr) continue;
    const Pending entry = entryOf(token, mask, mask + 1 + std::strlen(mask + 1), trimValues != 0);
    if (entry.nameLength != 0 && entry.valueLength != 0) entries.push_back(entry);
  }
  addAll(entries.data(), entries.size());
}

std::int64_t TKwHash::writeText(TKwBuf& buffer, int separator) {
  std::int64_t size = 10;
  for (std::int32_t i = 0; i < FCount; ++i) {
    if (FNames[i] == nullptr || FValues[i] == nullptr) continue;
    size += static_cast<std::int64_t>(std::strlen(FNames[i]) + std::strlen(FValues[i])) + 10;
    if (size > kMaxBlock) {
      buffer.Set(0);
      return -1;
    }
  }
  if (buffer.Set(static_cast<int>(size)) == 0) return -1;

  char* out = buffer.data;
  for (std::int32_t i = 0; i < FCount; ++i) {
    if (FNames[i] == nullptr || FValues[i] == nullptr) continue;
    const std::size_t nameLength = std::strlen(FNames[i]);
    const std::size_t valueLength = std::strlen(FValues[i]);
    std::memcpy(out, FNames[i], nameLength);
    out += nameLength;
    *out++ = FMask;
    std::memcpy(out, FValues[i], valueLength);
    out += valueLength;
    *out++ = static_cast<char>(separator);
  }
  *out = '\0';
  return out - buffer.data;
}

bool TKwHash::ToString(TKwBuf& buffer, int separator) { return writeText(buffer, separator) >= 0; }

std::string TKwHash::ToString(int separator) {
  TKwBuf work(4096);
  const std::int64_t written = writeText(work, separator);
  if (written < 0) return std::string();
  return std::string(work.data, static_cast<std::size_t>(written));
}

char* TKwHash::GetDecode(const char* name) {
  const char* value = Get(name, false);
  const auto length = static_cast<std::int64_t>(std::strlen(value));
  // 3 x length + 64 as the area; decoding needs at most length + 1, the fallback for huge values.
  std::int64_t size = 3 * length + 64;
  if (size > kMaxBlock) size = length + 1;
  if (size > kMaxBlock || FBuf.Set(static_cast<int>(size)) == 0) return FEmpty;
  buf_decode(FBuf.data, value);
  return FBuf.data;
}

int TKwHash::SetEncode(const char* name, const char* plainValue) {
  if (name == nullptr || name[0] == '\0' || plainValue == nullptr) return 1;  // Set would refuse
  const std::size_t length = std::strlen(plainValue);
  // buf_encode counts in int: 3 + 2 x length must fit.
  if (length > static_cast<std::size_t>((std::numeric_limits<int>::max() - 4) / 2)) return 1;
  std::unique_ptr<char[]> area(new char[3 * length + 64]);
  buf_encode(area.get(), plainValue, static_cast<int>(length));
  Set(name, area.get());
  return 1;
}
