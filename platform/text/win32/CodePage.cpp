// Code pages on Windows: the system's ANSI code page, lead bytes and upper-casing gathered into
// the layer's tables, and the conversions through the system, with what the system refuses
// stepped over one character at a time so that each such character becomes one "?" as the
// contract asks. The system is reached only through win32/CodePageSystem.h.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/base/Ascii.h"
#include "platform/text/CodePage.h"
#include "platform/text/CodePageOs.h"
#include "platform/text/Utf.h"
#include "platform/text/win32/CodePageSystem.h"

namespace {

using kwtext::win32::ConvertResult;

struct Tables {
  std::array<bool, 256> lead{};
  std::array<unsigned char, 256> upper{};
};

// The tables of one code page, asked of the system once: lead bytes as the system has them;
// ASCII letters upper-cased always, and every other byte that is a character of its own mapped
// to the system's upper case of that character when the code page holds it as one byte.
Tables MakeTables(unsigned codePage) {
  Tables t;
  for (unsigned b = 0; b < 256; ++b) {
    t.lead[b] = kwtext::win32::SystemIsLeadByte(codePage, static_cast<unsigned char>(b));
    t.upper[b] = static_cast<unsigned char>(kwbase::ToUpperAscii(static_cast<char>(b)));
  }
  for (unsigned b = 0x80; b < 256; ++b) {
    if (t.lead[b]) continue;
    const char byte = static_cast<char>(b);
    std::u16string wide;
    if (kwtext::win32::ToUtf16(codePage, std::string_view(&byte, 1), wide) !=
            ConvertResult::kDone ||
        wide.size() != 1) {
      continue;
    }
    const char16_t up = kwtext::win32::SystemUpperCase(wide[0]);
    if (up == wide[0]) continue;
    bool replaced = false;
    std::string back;
    if (kwtext::win32::FromUtf16(codePage, std::u16string_view(&up, 1), '?', replaced, back) ==
            ConvertResult::kDone &&
        !replaced && back.size() == 1) {
      t.upper[b] = static_cast<unsigned char>(back[0]);
    }
  }
  return t;
}

struct CodePageTables {
  unsigned codePage;
  Tables tables;
};

// Tables are made on first use and kept for the program's life, so references stay valid. The
// code page asked last is found without the lock (a comparison per call sorts a list).
const Tables& TablesOf(unsigned codePage) {
  static std::atomic<const CodePageTables*> last{nullptr};
  const CodePageTables* seen = last.load(std::memory_order_acquire);
  if (seen != nullptr && seen->codePage == codePage) return seen->tables;
  static std::mutex mutex;
  static auto* made = new std::map<unsigned, std::unique_ptr<CodePageTables>>();  // never freed
  std::lock_guard<std::mutex> guard(mutex);
  std::unique_ptr<CodePageTables>& entry = (*made)[codePage];
  if (entry == nullptr) {
    entry = std::make_unique<CodePageTables>(CodePageTables{codePage, MakeTables(codePage)});
  }
  last.store(entry.get(), std::memory_order_release);
  return entry->tables;
}

using LengthFn = std::size_t (*)(const unsigned char* p, std::size_t left, unsigned codePage);

std::size_t AnsiLength(const unsigned char* p, std::size_t left, unsigned codePage) {
  return kwtext::InvalidAnsiLength(p, left, codePage);
}

// The length of the UTF-8 character at p; a sequence that the text's end cuts short is taken
// whole, so it becomes one "?".
std::size_t Utf8Length(const unsigned char* p, std::size_t left, unsigned /*codePage*/) {
  const std::size_t n = kwtext::InvalidUtf8Length(p, left);
  if (n > 1) return n;
  const std::size_t need = kwtext::Utf8LeadLength(p[0]);
  if (need <= left) return 1;  // 0 and 1 included: a byte that begins no longer sequence
  for (std::size_t i = 1; i < left; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 1;
  }
  return left;
}

// text of codePage in UTF-16; what the system refuses becomes "?" one character at a time, the
// characters measured by length. False when the conversion cannot be made at all.
bool ToUtf16Replacing(unsigned codePage, std::string_view text, LengthFn length,
                      std::u16string& out) {
  switch (kwtext::win32::ToUtf16(codePage, text, out)) {
    case ConvertResult::kDone: return true;
    case ConvertResult::kFailed: return false;
    case ConvertResult::kInvalid: break;
  }
  out.clear();
  std::u16string one;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = length(p + i, text.size() - i, codePage);
    if (n == 0 || n > text.size() - i) n = text.size() - i;
    switch (kwtext::win32::ToUtf16(codePage, text.substr(i, n), one)) {
      case ConvertResult::kDone: out += one; break;
      case ConvertResult::kInvalid: out += u'?'; break;
      case ConvertResult::kFailed: return false;
    }
    i += n;
  }
  return true;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// wide in codePage. Unpaired surrogates become replacement here; a surrogate pair is given to the
// system alone and becomes one replacement when the code page lacks its character (the system
// would put one for each half); everything else is the system's.
bool FromUtf16Replacing(unsigned codePage, std::u16string_view wide, char replacement,
                        bool& replaced, std::string& out) {
  out.clear();
  replaced = false;
  std::string part;
  auto convert = [&](std::u16string_view piece, bool oneCharacter) {
    bool partReplaced = false;
    if (kwtext::win32::FromUtf16(codePage, piece, replacement, partReplaced, part) !=
        ConvertResult::kDone) {
      return false;
    }
    if (oneCharacter && partReplaced) part.assign(1, replacement);
    out += part;
    replaced = replaced || partReplaced;
    return true;
  };
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < wide.size()) {
    const bool pair =
        IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1]);
    if (!pair && !IsHighSurrogate(wide[i]) && !IsLowSurrogate(wide[i])) {
      ++i;
      continue;
    }
    if (!convert(wide.substr(runStart, i - runStart), false)) return false;
    if (pair) {
      if (!convert(wide.substr(i, 2), true)) return false;
      i += 2;
    } else {
      out += replacement;
      replaced = true;
      ++i;
    }
    runStart = i;
  }
  return convert(wide.substr(runStart), false);
}

}  // namespace

namespace kwtext {

const std::array<bool, 256>& SystemLeadBytes(unsigned codePage) { return TablesOf(codePage).lead; }

const std::array<unsigned char, 256>& SystemUpperMap(unsigned codePage) {
  return TablesOf(codePage).upper;
}

bool ConvertAnsiToUtf8(unsigned codePage, std::string_view text, std::string& out) {
  std::u16string wide;
  bool replaced = false;
  return ToUtf16Replacing(codePage, text, AnsiLength, wide) &&
         FromUtf16Replacing(CP_UTF8, wide, '?', replaced, out);
}

bool ConvertUtf8ToAnsi(unsigned codePage, std::string_view text, std::string& out) {
  std::u16string wide;
  bool replaced = false;
  return ToUtf16Replacing(CP_UTF8, text, Utf8Length, wide) &&
         FromUtf16Replacing(codePage, wide, '?', replaced, out);
}

bool ConvertWideToCodePage(unsigned codePage, std::u16string_view wide, char replacement,
                           bool& replaced, std::string& out) {
  return FromUtf16Replacing(codePage, wide, replacement, replaced, out);
}

bool ConvertCodePageToWide(unsigned codePage, std::string_view text, std::u16string& out) {
  return ToUtf16Replacing(codePage, text, codePage == CP_UTF8 ? Utf8Length : AnsiLength, out);
}

}  // namespace kwtext

unsigned LocaleCodePage() { return kwtext::win32::SystemAnsiCodePage(); }
