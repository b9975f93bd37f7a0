// Code pages on POSIX systems: the locale's code page from the environment, the layer's own
// lead-byte tables and upper-case maps, the conversions through iconv, and the system's calls
// (the C library's locale data, iconv). Nothing else belongs here.
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <bit>

#include "platform/base/Ascii.h"
#include "platform/base/Environment.h"
#include "platform/text/CodePage.h"
#include "platform/text/CodePageOs.h"
#include "platform/text/posix/CodePageSystemCalls.h"

namespace {

using kwtext::CodePageSystemCalls;

// --- Tables ------------------------------------------------------------------------------------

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
    unsigned up = static_cast<unsigned char>(kwbase::ToUpperAscii(static_cast<char>(b)));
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

// --- Conversions through the system calls ------------------------------------------------------

// Owns one converter of the system; closes it, through the calls that opened it, on every way
// out.
class Converter {
 public:
  Converter(CodePageSystemCalls& sys, const char* to, const char* from) : sys_(sys) {
    if (sys_.OpenConverter(to, from, handle_)) handle_ = nullptr;
  }
  ~Converter() {
    if (handle_ != nullptr) sys_.CloseConverter(handle_);  // nothing to do about an error here
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool IsOpen() const { return handle_ != nullptr; }
  void* Get() const { return handle_; }

 private:
  CodePageSystemCalls& sys_;
  void* handle_ = nullptr;
};

// How many input bytes make up the character at p (of left bytes) that could not be converted.
// codePage is the source's code page where the source is ANSI text.
using SkipFn = std::size_t (*)(const unsigned char* p, std::size_t left, unsigned codePage);

std::size_t SkipUtf16(const unsigned char* p, std::size_t left, unsigned /*codePage*/) {
  return kwtext::InvalidUtf16Length(p, left);
}
std::size_t SkipUtf8(const unsigned char* p, std::size_t left, unsigned /*codePage*/) {
  return kwtext::InvalidUtf8Length(p, left);
}
std::size_t SkipAnsi(const unsigned char* p, std::size_t left, unsigned codePage) {
  return kwtext::InvalidAnsiLength(p, left, codePage);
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
  CodePageSystemCalls& sys = CodePageSystemCalls::TheSeam().Current();
  Converter conv(sys, to, from);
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
    const std::error_code stop = flushing
                                     ? sys.Convert(conv.Get(), nullptr, nullptr, &outPtr, &outLeft)
                                     : sys.Convert(conv.Get(), &in, &inLeft, &outPtr, &outLeft);
    used = static_cast<std::size_t>(outPtr - out.data());
    if (!stop) {
      if (flushing) {
        out.resize(used);
        ok = true;
        return out;
      }
      flushing = true;  // all input converted: write the shift state back
    } else if (stop == std::errc::argument_list_too_long) {
      // The output is full. Grow when little room is left, or when the call could not move on
      // at all; a converter that stops early with room to spare is simply called again.
      if (out.size() - used < 16 || (used == usedBefore && inLeft == inBefore)) {
        out.resize(out.size() * 2 + replacement.size() + 16);
      }
    } else if (stop == std::errc::invalid_argument) {
      // The input ends inside a character: all that is left is that one character.
      AppendReplacement(out, used, replacement);
      if (replaced != nullptr) *replaced = true;
      in += inLeft;
      inLeft = 0;
    } else if (stop == std::errc::illegal_byte_sequence) {
      AppendReplacement(out, used, replacement);
      if (replaced != nullptr) *replaced = true;
      std::size_t n = skip(reinterpret_cast<const unsigned char*>(in), inLeft, sourceCodePage);
      if (n == 0 || n > inLeft) n = inLeft;
      in += n;
      inLeft -= n;
    } else {
      return {};
    }
  }
}

constexpr const char* kUtf16Native =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// --- The system calls ---------------------------------------------------------------------------

CodePageSystemCalls& SystemCalls() {
  static CodePageSystemCalls system;
  return system;
}

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

namespace kwtext {

const std::array<bool, 256>& SystemLeadBytes(unsigned codePage) {
  switch (LeadKindOf(codePage)) {
    case LeadKind::kWide: return kWideLeadBytes;
    case LeadKind::kJapanese: return kJapaneseLeadBytes;
    case LeadKind::kNone: break;
  }
  return kNoLeadBytes;
}

const std::array<unsigned char, 256>& SystemUpperMap(unsigned codePage) {
  return codePage == 1252 ? kLatin1Upper : kAsciiUpper;
}

}  // namespace kwtext

namespace kwtext {

std::error_code CodePageSystemCalls::LocaleCharset(const char* localeName, std::string& charset) {
  locale_t loc = newlocale(LC_CTYPE_MASK, localeName, static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return LastError();
  const char* codeset = nl_langinfo_l(CODESET, loc);
  charset = codeset != nullptr ? codeset : "";
  freelocale(loc);
  return {};
}

std::error_code CodePageSystemCalls::OpenConverter(const char* toCharset, const char* fromCharset,
                                                   void*& converter) {
  iconv_t cd = iconv_open(toCharset, fromCharset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return LastError();
  converter = static_cast<void*>(cd);
  return {};
}

std::error_code CodePageSystemCalls::Convert(void* converter, const char** in, std::size_t* inLeft,
                                             char** out, std::size_t* outLeft) {
  auto cd = static_cast<iconv_t>(converter);
  // iconv takes a non-const input pointer but never writes through it.
  const std::size_t n = iconv(cd, const_cast<char**>(in), inLeft, out, outLeft);
  if (n == static_cast<std::size_t>(-1)) return LastError();
  return {};
}

std::error_code CodePageSystemCalls::CloseConverter(void* converter) {
  if (iconv_close(static_cast<iconv_t>(converter)) != 0) return LastError();
  return {};
}

kwbase::Seam<CodePageSystemCalls>& CodePageSystemCalls::TheSeam() {
  static kwbase::Seam<CodePageSystemCalls> seam(&SystemCalls);
  return seam;
}

}  // namespace kwtext

unsigned LocaleCodePage() {
  std::string name = "C";
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    std::optional<std::string> value = kwbase::GetEnv(variable);
    if (value && !value->empty()) {
      name = std::move(*value);
      break;
    }
  }

  // language_TERRITORY.codeset@modifier: an explicit codeset decides.
  const std::string_view locale(name);
  const std::size_t dot = locale.find('.');
  if (dot != std::string_view::npos) {
    std::string_view codeset = locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    if (!codeset.empty()) return CodePageFromCharset(codeset);
  }
  // No codeset in the name: the system's locale data knows the default one, if it has the locale.
  std::string charset;
  if (CodePageSystemCalls::TheSeam().Current().LocaleCharset(name.c_str(), charset)) {
    charset.clear();
  }
  return CodePageFromCharset(charset);
}

namespace kwtext {

bool ConvertAnsiToUtf8(unsigned codePage, std::string_view text, std::string& out) {
  bool ok = false;
  out = Convert("UTF-8", CharsetForCodePage(codePage).c_str(), text, SkipAnsi, codePage, "?",
                nullptr, ok);
  return ok;
}

bool ConvertUtf8ToAnsi(unsigned codePage, std::string_view text, std::string& out) {
  bool ok = false;
  out = Convert(CharsetForCodePage(codePage).c_str(), "UTF-8", text, SkipUtf8, codePage, "?",
                nullptr, ok);
  return ok;
}

bool ConvertWideToCodePage(unsigned codePage, std::u16string_view wide, char replacement,
                           bool& replaced, std::string& out) {
  bool ok = false;
  out = Convert(
      CharsetForCodePage(codePage).c_str(), kUtf16Native,
      std::string_view(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t)),
      SkipUtf16, CP_UTF8, std::string_view(&replacement, 1), &replaced, ok);
  return ok;
}

bool ConvertCodePageToWide(unsigned codePage, std::string_view text, std::u16string& out) {
  constexpr char16_t kQuestionMark = u'?';
  bool ok = false;
  const std::string bytes =
      Convert(kUtf16Native, CharsetForCodePage(codePage).c_str(), text,
              codePage == CP_UTF8 ? SkipUtf8 : SkipAnsi, codePage,
              std::string_view(reinterpret_cast<const char*>(&kQuestionMark), sizeof kQuestionMark),
              nullptr, ok);
  if (!ok) return false;
  out.resize(bytes.size() / sizeof(char16_t));
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(char16_t));
  return true;
}

}  // namespace kwtext
