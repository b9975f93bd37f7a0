// ASCII-only case folding: the strnicmp comparison and a folding search over counted bytes.
#include "kwlib/text/AsciiFold.h"

#include "platform/text/ByteSearch.h"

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
  return kwtext::ByteSearcher<AsciiFolding>(pattern, m).Find(text, size);
}
