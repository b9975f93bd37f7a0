// The portable memmem and memrchr: the exact byte search over ByteSearcher, and a backward scan
// for one byte value that tests eight bytes at a time.
#include "platform/text/ByteSearch.h"

#include <cstdint>
#include <cstring>

namespace kwtext {

const char* FindBytes(const char* text, std::size_t n, const char* pattern, std::size_t m) {
  if (m == 0) return text;
  if (text == nullptr || pattern == nullptr || m > n) return nullptr;
  if (m == 1) return static_cast<const char*>(std::memchr(text, pattern[0], n));
  return ByteSearcher<SameByte>(pattern, m).Find(text, n);
}

const char* FindLastByte(const char* text, std::size_t n, char byte) {
  if (text == nullptr) return nullptr;
  const std::uint64_t pattern = words::kOnes * static_cast<unsigned char>(byte);
  std::size_t end = n;
  while (end >= 8) {
    const std::uint64_t flags = words::EqualBytes(words::Load(text + end - 8), pattern);
    if (flags != 0) return text + end - 8 + words::LastFlagged(flags);
    end -= 8;
  }
  while (end > 0) {
    --end;
    if (text[end] == byte) return text + end;
  }
  return nullptr;
}

}  // namespace kwtext
