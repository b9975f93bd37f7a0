// Comparison and search that fold only the ASCII letters a-z to A-Z, as the C run-time's
// strnicmp does; every other byte, those above 127 included, compares exactly.
//
//   AsciiCompareNoCase("abc", "ABD", 3);          // < 0
//   FindNoCase("xxAbC", 5, "abc", 3);              // points at "AbC"
//
// Used inside the text routines of this folder. Errors: none; null results mean "not found".
// Thread safety: no state; safe from any thread.
#pragma once

#include <cstddef>

#include "platform/base/Ascii.h"

// 'a'..'z' to 'A'..'Z'; any other byte unchanged (kwbase::ToUpperAscii on unsigned bytes).
constexpr unsigned char AsciiFold(unsigned char c) {
  return static_cast<unsigned char>(kwbase::ToUpperAscii(static_cast<char>(c)));
}

// AsciiFold as the folding of a kwtext::ByteSearcher (platform/text/ByteSearch.h).
struct AsciiFolding {
  static constexpr unsigned char Fold(unsigned char c) { return AsciiFold(c); }
};

// strnicmp: compares at most n bytes of a and b, folding a-z, and stops early where both end
// (a zero byte in both); a string that ends first is the smaller. Returns <0, 0 or >0.
int AsciiCompareNoCase(const char* a, const char* b, std::size_t n);

// The first place in the size bytes at text where the m bytes of pattern follow, folding a-z;
// null when there is none. An empty pattern is found at text. Zero bytes are ordinary bytes.
// Time linear in size + m, whatever the texts.
const char* FindNoCase(const char* text, std::size_t size, const char* pattern, std::size_t m);
