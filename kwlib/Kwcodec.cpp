// The scrambled-text codec: buf_getseed, buf_encode and buf_decode ("kw_" and two characters
// per byte). Pure computation; no allocation.
#include <cstddef>
#include <cstring>

#include "kwlib/Kwhash.h"

namespace {

constexpr char kTag[] = "kw_";
constexpr std::size_t kTagLength = 3;
constexpr int kSeed = 'A';

}  // namespace

int buf_getseed() { return kSeed; }

int buf_encode(char* output, const char* input, int count) {
  if (output == nullptr) return 0;
  if (input == nullptr) {
    count = 0;
  } else if (count < 0) {
    count = static_cast<int>(std::strlen(input));
  }
  std::memcpy(output, kTag, kTagLength);
  char* out = output + kTagLength;
  for (int i = 0; i < count; ++i) {
    const int c = static_cast<signed char>(input[i]);  // -128..127
    const int low = c % 16;                            // truncating: -15..15, the sign of c
    const int high = c / 16;                           // truncated toward zero: -8..7
    *out++ = static_cast<char>(static_cast<unsigned char>(kSeed + low));
    *out++ = static_cast<char>(static_cast<unsigned char>(kSeed + high));
  }
  *out = '\0';
  return static_cast<int>(kTagLength) + 2 * count;
}

int buf_decode(char* output, const char* input) {
  if (output == nullptr) return 0;
  if (input == nullptr) {
    output[0] = '\0';
    return 0;
  }
  if (std::strncmp(input, kTag, kTagLength) != 0) {
    // Not scrambled: copied unchanged. memmove, so that decoding in place is allowed.
    const std::size_t n = std::strlen(input);
    std::memmove(output, input, n + 1);
    return static_cast<int>(n);
  }
  // Reading runs ahead of writing (two characters in, one byte out), so output may be input.
  const char* in = input + kTagLength;
  char* out = output;
  while (in[0] != '\0' && in[1] != '\0') {  // a lone last character is ignored
    const unsigned a = static_cast<unsigned char>(in[0]);
    const unsigned b = static_cast<unsigned char>(in[1]);
    // (a - base) + 16 * (b - base), modulo 256; unsigned wrap-around gives exactly that.
    *out++ = static_cast<char>(static_cast<unsigned char>((a - kSeed) + 16u * (b - kSeed)));
    in += 2;
  }
  *out = '\0';
  return static_cast<int>(out - output);
}
