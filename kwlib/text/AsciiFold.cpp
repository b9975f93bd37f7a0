// ASCII-only case folding: the strnicmp comparison and a folding search over counted bytes.
#include "kwlib/text/AsciiFold.h"

#include <cstring>

int AsciiCompareNoCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = AsciiFold(static_cast<unsigned char>(a[i]));
    const unsigned char y = AsciiFold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

const char* FindNoCase(const char* text, std::size_t size, const char* pattern, std::size_t m) {
  if (m == 0) return text;
  if (m > size) return nullptr;
  const auto first = static_cast<unsigned char>(pattern[0]);
  // For a letter, the byte with bit 5 set is its small form, and exactly the two forms have it.
  const auto lowerFirst = static_cast<unsigned char>(first | 0x20);
  const bool letter = lowerFirst >= 'a' && lowerFirst <= 'z';
  const std::size_t last = size - m;  // the last offset where the pattern still fits
  std::size_t i = 0;
  while (i <= last) {
    if (letter) {
      while (i <= last && (static_cast<unsigned char>(text[i]) | 0x20) != lowerFirst) ++i;
    } else {
      const void* hit = std::memchr(text + i, first, last - i + 1);
      if (hit == nullptr) return nullptr;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
    }
    if (i > last) return nullptr;
    std::size_t k = 1;
    while (k < m && AsciiFold(static_cast<unsigned char>(text[i + k])) ==
                        AsciiFold(static_cast<unsigned char>(pattern[k]))) {
      ++k;
    }
    if (k == m) return text + i;
    ++i;
  }
  return nullptr;
}
