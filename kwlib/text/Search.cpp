// Searching, trimming and positions: strstri, strrstr, StrBeg, StrBegSpc, StrCut, StrCutTailEsc,
// GetStrCodeType and GetStrPos.
#include "kwlib/text/Search.h"

#include <cstring>

#include "kwlib/text/AsciiFold.h"
#include "platform/base/Ascii.h"
#include "platform/text/ByteSearch.h"

namespace {

using kwbase::IsBlank;

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Where the tag that begins at offset i ('<') ends: the offset after its '>', or -1 when no '>'
// follows. lastGt is the offset of the text's last '>' (-1 when there is none), so a '<' without
// a '>' after it costs nothing and the whole walk stays linear.
long TagEnd(const char* s, long size, long i, long lastGt) {
  if (lastGt <= i) return -1;
  const auto* gt =
      static_cast<const char*>(std::memchr(s + i + 1, '>', static_cast<std::size_t>(size - i - 1)));
  return static_cast<long>(gt - s) + 1;
}

long LastGreater(const char* s, long size) {
  const char* p = kwtext::FindLastByte(s, static_cast<std::size_t>(size), '>');
  return p != nullptr ? static_cast<long>(p - s) : -1;
}

}  // namespace

char* strstri(const char* text, const char* pattern, int /*unused*/, int patternLength) {
  if (text == nullptr || pattern == nullptr || *text == '\0') return nullptr;
  const std::size_t own = std::strlen(pattern);
  const std::size_t m = patternLength < 0 ? own : static_cast<std::size_t>(patternLength);
  const std::size_t size = std::strlen(text);
  if (m == 0) return const_cast<char*>(text);
  if (m <= own) {
    // The pattern has no zero byte among the m compared, so a match lies wholly inside the text.
    return const_cast<char*>(FindNoCase(text, size, pattern, m));
  }
  // Longer than the pattern: the pattern's terminator must meet the text's, so only the place
  // where the pattern ends the text can match (and the pattern must not be empty there).
  if (own == 0 || own > size) return nullptr;
  const char* at = text + (size - own);
  return AsciiCompareNoCase(at, pattern, own) == 0 ? const_cast<char*>(at) : nullptr;
}

char* strrstr(const char* end, int reach, const char* pattern) {
  if (end == nullptr || pattern == nullptr) return nullptr;
  const auto p = static_cast<long>(std::strlen(pattern));
  if (reach < p) return nullptr;
  for (long back = p; back <= reach; ++back) {
    const char* candidate = end - back;
    if (std::memcmp(candidate, pattern, static_cast<std::size_t>(p)) == 0) {
      return const_cast<char*>(candidate);
    }
  }
  return nullptr;
}

const char* StrBeg(const char* string) {
  if (string == nullptr) return nullptr;
  while (IsBlank(*string)) ++string;
  return string;
}

char* StrBeg(char* string) { return const_cast<char*>(StrBeg(static_cast<const char*>(string))); }

const char* StrBegSpc(const char* string) {
  if (string == nullptr) return nullptr;
  while (*string != '\0' && !IsBlank(*string)) ++string;
  return string;
}

char* StrBegSpc(char* string) {
  return const_cast<char*>(StrBegSpc(static_cast<const char*>(string)));
}

int StrCut(char* string) {
  if (string == nullptr) return 0;
  std::size_t n = std::strlen(string);
  while (n > 0 && IsBlank(string[n - 1])) string[--n] = '\0';
  return static_cast<int>(n);
}

std::string StrCutTailEsc(const std::string& text) {
  std::string out(text.c_str());
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

int GetStrCodeType(const char* string, int offset) {
  if (string == nullptr || offset < 0) return -1;
  int previous = 0;
  for (int i = 0; string[i] != '\0'; ++i) {
    const int type = previous == 1 ? 2 : (IsHigh(string[i]) ? 1 : 0);
    if (i == offset) return type;
    previous = type;
  }
  return -1;
}

int GetStrPos(const std::string& text, int width, bool exact) {
  const char* s = text.c_str();
  const auto size = static_cast<long>(std::strlen(s));
  if (width <= 0 || width >= size) return 0;
  const long lastGt = LastGreater(s, size);

  // The offset right after the width-th visible byte.
  long k = 0;
  long counted = 0;
  while (k < size && counted < width) {
    if (s[k] == '<') {
      const long end = TagEnd(s, size, k, lastGt);
      k = end < 0 ? size : end;
    } else {
      ++counted;
      ++k;
    }
  }
  if (k <= 0 || k >= size) return 0;

  if (exact) {
    if (GetStrCodeType(s, static_cast<int>(k)) == 2) --k;
    return static_cast<int>(k);
  }

  long i = 0;
  long w = 0;
  long wordStart = 0;
  while (i < size) {
    const char c = s[i];
    if (c == '<') {
      const long end = TagEnd(s, size, i, lastGt);
      i = end < 0 ? i + 1 : end;
    } else if (c == ' ') {
      if (w >= width) break;
      wordStart = i + 1;
      ++w;
      ++i;
    } else if (IsHigh(c)) {
      w += 2;
      i = i + 2 <= size ? i + 2 : size;  // a last lone byte: never step past the text
    } else {
      ++w;
      ++i;
    }
  }
  if (w > width && i != wordStart) return static_cast<int>(wordStart);
  return static_cast<int>(i);
}
