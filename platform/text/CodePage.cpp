// Code pages, common to every system: the chosen code page, lead-byte tables, upper-casing,
// character-set names and the conversions, which reach the system only through CodePageCalls().
#include "platform/text/CodePage.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <utility>

namespace {

std::atomic<unsigned> g_fixedCodePage{0};   // set by SetACP; 0: follow the locale
std::atomic<unsigned> g_localeCodePage{0};  // the locale's, once read; 0: not read yet

enum class LeadKind { kNone, kWide, kJapanese };

LeadKind LeadKindOf(unsigned codePage) {
  switch (codePage) {
    case 949:
    case 936:
    case 950: return LeadKind::kWide;
    case 932: return LeadKind::kJapanese;
    default: return LeadKind::kNone;
  }
}

constexpr std::array<bool, 256> MakeLeadTable(LeadKind kind) {
  std::array<bool, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    switch (kind) {
      case LeadKind::kWide: table[b] = b >= 0x81 && b <= 0xFE; break;
      case LeadKind::kJapanese:
        table[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        break;
      case LeadKind::kNone: table[b] = false; break;
    }
  }
  return table;
}

constexpr std::array<bool, 256> kNoLeadBytes = MakeLeadTable(LeadKind::kNone);
constexpr std::array<bool, 256> kWideLeadBytes = MakeLeadTable(LeadKind::kWide);
constexpr std::array<bool, 256> kJapaneseLeadBytes = MakeLeadTable(LeadKind::kJapanese);

// Upper-case maps for single-byte text: ASCII only, and ASCII with the Latin letters of 1252.
constexpr std::array<unsigned char, 256> MakeUpperTable(bool latin1) {
  std::array<unsigned char, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned up = b;
    if (b >= 'a' && b <= 'z') up = b - 0x20;
    if (latin1) {
      if (b >= 0xE0 && b <= 0xFE && b != 0xF7) up = b - 0x20;
      if (b == 0x9A || b == 0x9C || b == 0x9E) up = b - 0x10;  // s, oe, z with caron/ligature
      if (b == 0xFF) up = 0x9F;                                // y with diaeresis
    }
    table[b] = static_cast<unsigned char>(up);
  }
  return table;
}

constexpr std::array<unsigned char, 256> kAsciiUpper = MakeUpperTable(false);
constexpr std::array<unsigned char, 256> kLatin1Upper = MakeUpperTable(true);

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

// Keeps only letters and digits, upper-cased, so "Shift_JIS", "shift-jis" and "SHIFTJIS" agree.
std::string NormalizeCharset(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') {
      out += static_cast<char>(c - 0x20);
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out += c;
    }
  }
  return out;
}

// Owns one converter of the system; closes it on every way out.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(CodePageCalls().openConverter(to, from)) {}
  ~Converter() {
    if (handle_ != nullptr) CodePageCalls().closeConverter(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  void* Get() const { return handle_; }

 private:
  void* handle_;
};

// How many input bytes make up the character at p (of left bytes) that could not be converted.
// codePage is the source's code page where the source is ANSI text.
using SkipFn = std::size_t (*)(const unsigned char* p, std::size_t left, unsigned codePage);

std::size_t SkipUtf16(const unsigned char* p, std::size_t left, unsigned /*codePage*/) {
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

std::size_t SkipUtf8(const unsigned char* p, std::size_t left, unsigned /*codePage*/) {
  const unsigned char b = p[0];
  std::size_t need = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 3;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 4;
  } else {
    return 1;
  }
  if (left < need) return 1;
  for (std::size_t i = 1; i < need; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 1;
  }
  return need;
}

std::size_t SkipAnsi(const unsigned char* p, std::size_t left, unsigned codePage) {
  // A lead byte takes its second byte along unless that byte cannot be one (controls, blanks,
  // digits and most punctuation stay characters of their own).
  if (left >= 2 && DBCSLeadByteTable(codePage)[p[0]] && p[1] >= 0x40) return 2;
  return 1;
}

void AppendReplacement(std::string& out, std::size_t& used, std::string_view replacement) {
  if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
  std::memcpy(out.data() + used, replacement.data(), replacement.size());
  used += replacement.size();
}

// Converts input from one character set to another; a character that cannot be converted
// becomes `replacement`. ok is false when no converter could be had or the system failed.
std::string Convert(const char* to, const char* from, std::string_view input, SkipFn skip,
                    unsigned sourceCodePage, std::string_view replacement, bool* replaced,
                    bool& ok) {
  ok = false;
  if (replaced != nullptr) *replaced = false;
  Converter conv(to, from);
  if (!conv.IsOpen()) return {};

  std::string out;
  out.resize(input.size() * 2 + 16);
  std::size_t used = 0;
  const char* in = input.data();
  std::size_t inLeft = input.size();
  bool flushing = false;
  for (;;) {
    char* outPtr = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const std::size_t usedBefore = used;
    const std::size_t inBefore = inLeft;
    const ConvertStop stop =
        flushing ? CodePageCalls().convert(conv.Get(), nullptr, nullptr, &outPtr, &outLeft)
                 : CodePageCalls().convert(conv.Get(), &in, &inLeft, &outPtr, &outLeft);
    used = static_cast<std::size_t>(outPtr - out.data());
    switch (stop) {
      case ConvertStop::kDone:
        if (flushing) {
          out.resize(used);
          ok = true;
          return out;
        }
        flushing = true;
        break;
      case ConvertStop::kOutputFull:
        // Grow when little room is left, or when the call could not move on at all; a converter
        // that stops early with room to spare is simply called again.
        if (out.size() - used < 16 || (used == usedBefore && inLeft == inBefore)) {
          out.resize(out.size() * 2 + replacement.size() + 16);
        }
        break;
      case ConvertStop::kIncomplete:
        // The input ends inside a character: all that is left is that one character.
        AppendReplacement(out, used, replacement);
        if (replaced != nullptr) *replaced = true;
        in += inLeft;
        inLeft = 0;
        break;
      case ConvertStop::kInvalid: {
        AppendReplacement(out, used, replacement);
        if (replaced != nullptr) *replaced = true;
        std::size_t n = skip(reinterpret_cast<const unsigned char*>(in), inLeft, sourceCodePage);
        if (n == 0 || n > inLeft) n = inLeft;
        in += n;
        inLeft -= n;
        break;
      }
      case ConvertStop::kFailed: return {};
    }
  }
}

// True when text is the same in code page cp and in UTF-8 without converting it: ASCII in one of
// the code pages this layer names (each holds ASCII as it is).
bool SameAsUtf8(unsigned cp, const std::string& text) {
  if (cp != 949 && cp != 932 && cp != 936 && cp != 950 && cp != 1252) return false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

constexpr const char* kUtf16Native =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

}  // namespace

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
  switch (Resolve(codePage)) {
    case 65001: return "UTF-8";
    case 949: return "CP949";
    case 932: return "CP932";
    case 936: return "GBK";
    case 950: return "CP950";
    case 1252: return "CP1252";
    default: return "CP" + std::to_string(Resolve(codePage));
  }
}

const std::array<bool, 256>& DBCSLeadByteTable(unsigned codePage) {
  switch (LeadKindOf(Resolve(codePage))) {
    case LeadKind::kWide: return kWideLeadBytes;
    case LeadKind::kJapanese: return kJapaneseLeadBytes;
    case LeadKind::kNone: break;
  }
  return kNoLeadBytes;
}

bool IsDBCSLeadByteEx(unsigned codePage, std::uint8_t b) { return DBCSLeadByteTable(codePage)[b]; }

bool IsDBCSLeadByte(std::uint8_t b) { return IsDBCSLeadByteEx(CP_ACP, b); }

const std::array<unsigned char, 256>& AnsiUpperTable(unsigned codePage) {
  return Resolve(codePage) == 1252 ? kLatin1Upper : kAsciiUpper;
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
  bool ok = false;
  std::string out =
      Convert("UTF-8", CharsetForCodePage(cp).c_str(), text, SkipAnsi, cp, "?", nullptr, ok);
  return ok ? out : std::string();
}

std::string Utf8ToAnsi(const std::string& text) {
  const unsigned cp = GetACP();
  if (cp == CP_UTF8 || text.empty() || SameAsUtf8(cp, text)) return text;
  bool ok = false;
  std::string out =
      Convert(CharsetForCodePage(cp).c_str(), "UTF-8", text, SkipUtf8, cp, "?", nullptr, ok);
  return ok ? out : std::string();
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
  const char replacement[1] = {defaultChar != nullptr ? defaultChar[0] : '?'};
  bool ok = false;
  bool replaced = false;
  const std::string converted =
      Convert(CharsetForCodePage(codePage).c_str(), kUtf16Native,
              std::string_view(reinterpret_cast<const char*>(wide), units * sizeof(char16_t)),
              SkipUtf16, CP_UTF8, std::string_view(replacement, 1), &replaced, ok);
  if (!ok || converted.size() > 0x7FFFFFFF) return 0;
  if (usedDefault != nullptr) *usedDefault = replaced;
  const int size = static_cast<int>(converted.size());
  if (outSize == 0) return size;
  if (outSize < size) return 0;
  std::memcpy(out, converted.data(), converted.size());
  return size;
}

int MultiByteToWideChar(unsigned codePage, std::uint32_t flags, const char* text, int count,
                        char16_t* wide, int wideSize) {
  if (text == nullptr || count == 0 || count < -1 || wideSize < 0) return 0;
  if (wideSize > 0 && wide == nullptr) return 0;
  const std::size_t bytes = count == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(count);
  const unsigned cp = Resolve(codePage);
  const SkipFn skip = cp == CP_UTF8 ? SkipUtf8 : SkipAnsi;
  static constexpr char16_t kReplacement = 0xFFFD;
  bool ok = false;
  bool replaced = false;
  const std::string converted =
      Convert(kUtf16Native, CharsetForCodePage(cp).c_str(), std::string_view(text, bytes), skip, cp,
              std::string_view(reinterpret_cast<const char*>(&kReplacement), sizeof kReplacement),
              &replaced, ok);
  if (!ok || (replaced && (flags & MB_ERR_INVALID_CHARS) != 0)) return 0;
  const std::size_t units = converted.size() / sizeof(char16_t);
  if (units > 0x7FFFFFFF) return 0;
  if (wideSize == 0) return static_cast<int>(units);
  if (static_cast<std::size_t>(wideSize) < units) return 0;
  std::memcpy(wide, converted.data(), units * sizeof(char16_t));
  return static_cast<int>(units);
}

CodePageSystemCalls& CodePageCalls() {
  static CodePageSystemCalls calls = DefaultCodePageSystemCalls();
  return calls;
}
