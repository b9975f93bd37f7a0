// Code pages, common to every system: the chosen code page, character-set names, upper-casing
// over the system's tables, the conversions' arguments and the rule for stepping over what
// cannot be converted. The tables, the locale's code page and the conversions themselves come
// from the per-OS half (CodePageOs.h).
#include "platform/text/CodePage.h"

#include <atomic>
#include <cstring>

#include "platform/base/Ascii.h"
#include "platform/text/CodePageOs.h"
#include "platform/text/Utf.h"

namespace {

std::atomic<unsigned> g_fixedCodePage{0};   // set by SetACP; 0: follow the locale
std::atomic<unsigned> g_localeCodePage{0};  // the locale's, once read; 0: not read yet

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = kOnes * 0x80;

// Upper-cases eight ASCII bytes at once; no byte of word may be 0x80 or above, so the sums below
// never carry from one byte into the next.
constexpr std::uint64_t UpperAsciiWord(std::uint64_t word) {
  const std::uint64_t atLeastA = word + kOnes * (0x80 - 'a');    // bit 7 set where >= 'a'
  const std::uint64_t aboveZ = word + kOnes * (0x80 - 'z' - 1);  // bit 7 set where > 'z'
  const std::uint64_t small = atLeastA & ~aboveZ & kHighBits;
  return word - (small >> 2);  // 0x80 >> 2 is 0x20
}

unsigned Resolve(unsigned codePage) { return codePage == CP_ACP ? GetACP() : codePage; }

// True when text reads the same in code page cp and in UTF-8, so that it needs no converter:
// ASCII in one of the code pages this layer names (each holds ASCII as it is).
bool SameAsUtf8(unsigned cp, std::string_view text) {
  if (cp != 949 && cp != 932 && cp != 936 && cp != 950 && cp != 1252) return false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Keeps only letters and digits, upper-cased, so "Shift_JIS", "shift-jis" and "SHIFTJIS" agree.
std::string NormalizeCharset(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (kwbase::IsLetter(c) || kwbase::IsDigit(c)) out += kwbase::ToUpperAscii(c);
  }
  return out;
}

}  // namespace

namespace kwtext {

std::size_t InvalidUtf16Length(const unsigned char* p, std::size_t left) {
  if (left < 2) return left;
  char16_t unit;
  std::memcpy(&unit, p, sizeof unit);
  if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
    char16_t next;
    std::memcpy(&next, p + 2, sizeof next);
    if (next >= 0xDC00 && next <= 0xDFFF) return 4;
  }
  return 2;
}

std::size_t InvalidUtf8Length(const unsigned char* p, std::size_t left) {
  const std::size_t need = Utf8LeadLength(p[0]);
  if (need < 2 || left < need) return 1;
  for (std::size_t i = 1; i < need; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 1;
  }
  return need;
}

std::size_t InvalidAnsiLength(const unsigned char* p, std::size_t left, unsigned codePage) {
  if (left >= 2 && SystemLeadBytes(codePage)[p[0]] && p[1] >= 0x40) return 2;
  return 1;
}

}  // namespace kwtext

unsigned GetACP() {
  const unsigned fixed = g_fixedCodePage.load(std::memory_order_relaxed);
  if (fixed != 0) return fixed;
  unsigned cp = g_localeCodePage.load(std::memory_order_relaxed);
  if (cp == 0) {
    cp = LocaleCodePage();
    g_localeCodePage.store(cp, std::memory_order_relaxed);
  }
  return cp;
}

void SetACP(unsigned codePage) {
  g_fixedCodePage.store(codePage, std::memory_order_relaxed);
  if (codePage == 0) g_localeCodePage.store(0, std::memory_order_relaxed);
}

unsigned CodePageFromCharset(std::string_view charset) {
  const std::string n = NormalizeCharset(charset);
  if (n == "UTF8") return 65001;
  if (n == "EUCKR" || n == "CP949" || n == "UHC" || n == "MSCP949" || n == "WINDOWS949") return 949;
  if (n == "SHIFTJIS" || n == "SJIS" || n == "CP932" || n == "MS932" || n == "WINDOWS31J" ||
      n == "MSKANJI") {
    return 932;
  }
  if (n == "GBK" || n == "GB18030" || n == "GB2312" || n == "EUCCN" || n == "CP936" ||
      n == "MS936" || n == "WINDOWS936") {
    return 936;
  }
  if (n == "BIG5" || n == "BIG5HKSCS" || n == "CP950" || n == "WINDOWS950") return 950;
  return 1252;
}

std::string CharsetForCodePage(unsigned codePage) {
  const unsigned cp = Resolve(codePage);
  switch (cp) {
    case 65001: return "UTF-8";
    case 949: return "CP949";
    case 932: return "CP932";
    case 936: return "GBK";
    case 950: return "CP950";
    case 1252: return "CP1252";
    default: return "CP" + std::to_string(cp);
  }
}

const std::array<bool, 256>& DBCSLeadByteTable(unsigned codePage) {
  return kwtext::SystemLeadBytes(Resolve(codePage));
}

bool IsDBCSLeadByteEx(unsigned codePage, std::uint8_t b) { return DBCSLeadByteTable(codePage)[b]; }

bool IsDBCSLeadByte(std::uint8_t b) { return IsDBCSLeadByteEx(CP_ACP, b); }

const std::array<unsigned char, 256>& AnsiUpperTable(unsigned codePage) {
  return kwtext::SystemUpperMap(Resolve(codePage));
}

void AnsiUpperCaseInPlace(unsigned codePage, char* data, std::size_t size) {
  if (data == nullptr || size == 0) return;
  const unsigned cp = Resolve(codePage);
  const std::array<bool, 256>& lead = DBCSLeadByteTable(cp);
  const std::array<unsigned char, 256>& up = AnsiUpperTable(cp);
  auto* p = reinterpret_cast<unsigned char*>(data);
  std::size_t i = 0;
  while (i < size) {
    if (size - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      if ((word & kHighBits) == 0) {
        // Eight ASCII bytes: no lead byte among them, so each is a character of its own.
        word = UpperAsciiWord(word);
        std::memcpy(p + i, &word, sizeof word);
        i += 8;
        continue;
      }
    }
    const unsigned char b = p[i];
    if (lead[b]) {
      i += 2;  // the whole two-byte character stays as it is
    } else {
      p[i] = up[b];
      ++i;
    }
  }
}

std::string AnsiUpperCaseEx(unsigned codePage, std::string_view text) {
  std::string out(text);
  AnsiUpperCaseInPlace(codePage, out.data(), out.size());
  return out;
}

std::string AnsiUpperCase(const std::string& text) { return AnsiUpperCaseEx(CP_ACP, text); }

std::string AnsiToUtf8(const std::string& text) {
  const unsigned cp = GetACP();
  if (cp == CP_UTF8 || text.empty() || SameAsUtf8(cp, text)) return text;
  std::string out;
  return kwtext::ConvertAnsiToUtf8(cp, text, out) ? out : std::string();
}

std::string Utf8ToAnsi(const std::string& text) {
  const unsigned cp = GetACP();
  if (cp == CP_UTF8 || text.empty() || SameAsUtf8(cp, text)) return text;
  std::string out;
  return kwtext::ConvertUtf8ToAnsi(cp, text, out) ? out : std::string();
}

std::u16string AnsiToUtf16(const std::string& text) {
  std::u16string out;
  if (text.empty()) return out;
  return kwtext::ConvertCodePageToWide(GetACP(), text, out) ? out : std::u16string();
}

int WideCharToMultiByte(unsigned codePage, std::uint32_t /*flags*/, const char16_t* wide,
                        int wideCount, char* out, int outSize, const char* defaultChar,
                        bool* usedDefault) {
  if (usedDefault != nullptr) *usedDefault = false;
  if (wide == nullptr || wideCount == 0 || wideCount < -1 || outSize < 0) return 0;
  if (outSize > 0 && out == nullptr) return 0;
  std::size_t units = 0;
  if (wideCount == -1) {
    while (wide[units] != 0) ++units;
    ++units;  // the terminator is converted too
  } else {
    units = static_cast<std::size_t>(wideCount);
  }
  bool replaced = false;
  std::string converted;
  if (!kwtext::ConvertWideToCodePage(Resolve(codePage), std::u16string_view(wide, units),
                                     defaultChar != nullptr ? defaultChar[0] : '?', replaced,
                                     converted) ||
      converted.size() > 0x7FFFFFFF) {
    return 0;
  }
  if (usedDefault != nullptr) *usedDefault = replaced;
  const int size = static_cast<int>(converted.size());
  if (outSize == 0) return size;
  if (outSize < size) return 0;
  std::memcpy(out, converted.data(), converted.size());
  return size;
}
