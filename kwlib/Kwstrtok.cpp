// TKwStrTok: the re-entrant single-delimiter splitter that returns empty tokens.
#include "kwlib/Kwstrtok.h"

#include <cstdint>
#include <cstring>
#include <limits>

char* TKwStrTok::strtok(char* text, const char* delimiters) {
  if (delimiters == nullptr || delimiters[0] == '\0') return nullptr;

  if (text != nullptr) {
    const std::size_t n = std::strlen(text);
    start = text;
    cursor = text;
    end = text + n;
    textLength = n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
                     ? std::numeric_limits<std::int32_t>::max()
                     : static_cast<std::int32_t>(n);
  } else {
    start = cursor;
  }
  if (cursor == nullptr) return nullptr;

  // Only the first character counts. memchr stops at the first delimiter between cursor and
  // the terminator, as a byte-by-byte walk would, only faster.
  auto* found = static_cast<char*>(
      std::memchr(cursor, delimiters[0], static_cast<std::size_t>(end - cursor)));
  if (found != nullptr) {
    *found = '\0';
    cursor = found + 1;
    return start;
  }
  cursor = end;
  // At the end: a last token without a delimiter behind it, or nothing left.
  if (start < cursor) return start;
  cursor = nullptr;
  return nullptr;
}
