// The letter-pair routines declared in Numbers.h: BinToStr and StrToBin. They stand in a file of
// their own that needs nothing but the codec's seed (Kwcodec.cpp), so that the build tool that
// encodes the provider table can be built for the build host from these two files alone.
#include <cstddef>

#include "kwlib/Kwhash.h"
#include "kwlib/text/Numbers.h"

std::string BinToStr(const char* data, int count) {
  if (data == nullptr || count <= 0) return {};
  const int base = buf_getseed();
  std::string out(static_cast<std::size_t>(count) * 2, '\0');
  for (int i = 0; i < count; ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    out[2 * static_cast<std::size_t>(i)] = static_cast<char>(base + (b >> 4));
    out[2 * static_cast<std::size_t>(i) + 1] = static_cast<char>(base + (b & 0x0F));
  }
  return out;
}

void StrToBin(char* string, int& count) {
  count = 0;
  if (string == nullptr) return;
  const int base = buf_getseed();
  const char* read = string;
  char* write = string;
  // Only whole pairs: a lone last letter stops the walk before the terminator is read as its
  // partner.
  while (read[0] != '\0' && read[1] != '\0') {
    const int first = static_cast<unsigned char>(read[0]) - base;
    const int second = static_cast<unsigned char>(read[1]) - base;
    *write++ = static_cast<char>(static_cast<unsigned char>((first * 16 + second) & 0xFF));
    read += 2;
    ++count;
  }
  *write = '\0';
}
