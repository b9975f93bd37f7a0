// Numbers, bytes and wide text: GetStrNum, GetStrToNum, MemPtr, ConvUniCode and WideToStr (the
// letter-pair routines of Numbers.h are in LetterPairs.cpp).
#include "kwlib/text/Numbers.h"

#include <cstring>
#include <memory>

#include "platform/base/Ascii.h"
#include "platform/text/ByteSearch.h"
#include "platform/text/CodePage.h"

using kwbase::IsDigit;

std::string GetStrNum(const std::string& text) {
  std::string out;
  for (const char* p = text.c_str(); *p != '\0'; ++p) {
    // A '-' is kept wherever it stands, so "3-4" stays "3-4" and the result need not be a valid
    // number.
    if (IsDigit(*p) || *p == '-') out += *p;
  }
  return out;
}

std::string GetStrToNum(const std::string& text) {
  std::string out;
  if (text.empty()) return out;
  if (text[0] == '-') out += '-';
  // Digits on both sides of a dropped byte close up: "-1-2" gives "-12".
  for (std::size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i) {
    if (IsDigit(text[i])) out += text[i];
  }
  return out;
}

char* MemPtr(const char* block, int blockLength, const char* pattern, int patternLength) {
  if (block == nullptr || pattern == nullptr) return nullptr;
  // With a negative length the block must be zero-terminated; with a given length no terminator is
  // needed.
  const std::size_t size =
      blockLength < 0 ? std::strlen(block) : static_cast<std::size_t>(blockLength);
  const std::size_t m =
      patternLength < 0 ? std::strlen(pattern) : static_cast<std::size_t>(patternLength);
  return const_cast<char*>(kwtext::FindBytes(block, size, pattern, m));
}

int ConvUniCode(char* output, const char* input, int count) {
  if (output == nullptr) return 0;
  // This must come before the length is taken, or null input with a negative count would reach
  // strlen.
  if (input == nullptr) count = 0;
  const std::size_t n = count < 0 ? std::strlen(input) : static_cast<std::size_t>(count);
  // The buffers must not overlap: in place, the zero written at output[1] would overwrite input[1]
  // before it is read.
  for (std::size_t i = 0; i < n; ++i) {
    output[2 * i] = input[i];
    output[2 * i + 1] = '\0';
  }
  output[2 * n] = '\0';
  output[2 * n + 1] = '\0';
  return static_cast<int>(2 * n + 2);
}

std::string WideToStr(const std::u16string& text) {
  if (text.empty() || text[0] == u'\0') return {};
  try {
    const char16_t* wide = text.c_str();
    // This call only measures. Length -1 makes the size include the terminator: U+AC00 under code
    // page 949 needs 2 + 1 = 3 bytes.
    const int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::unique_ptr<char[]> bytes(new char[static_cast<std::size_t>(size)]);
    if (WideCharToMultiByte(CP_ACP, 0, wide, -1, bytes.get(), size, nullptr, nullptr) != size) {
      return {};
    }
    // The converted text includes the terminator.
    return std::string(bytes.get(), strnlen(bytes.get(), static_cast<std::size_t>(size)));
  } catch (...) {
    // A failed allocation also ends here, so callers cannot tell it from empty input.
    return {};
  }
}
