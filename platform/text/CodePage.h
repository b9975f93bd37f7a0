// The ANSI code page of the current user and what depends on it: lead bytes of two-byte
// characters, locale-aware upper-casing, and conversions between the code page, UTF-8 and UTF-16.
//
// The code page follows the locale's character set (the first non-empty of LC_ALL, LC_CTYPE,
// LANG): UTF-8 is 65001, EUC-KR/CP949/UHC 949, Shift_JIS 932, GBK/GB18030 936, Big5 950,
// anything else 1252. Tests fix it with SetACP.
//
//   SetACP(949);
//   IsDBCSLeadByte(0xB0);              // true
//   AnsiToUtf8("\xB0\xA1");            // "가" in UTF-8
//   AnsiUpperCase("a\xB0\x61");        // "A\xB0\x61": the trail byte 0x61 is not a letter here
//
// Two-byte characters: a lead byte of the code page and the byte after it, whatever that byte
// is, form one character. Code page 949 converts as CP949 (the superset of EUC-KR), 932 as CP932,
// 936 as GBK, 950 as CP950, 1252 as CP1252, 65001 as UTF-8, any other number n as "CPn".
//
// Errors: nothing here raises. A character that the target cannot hold, and a byte sequence that
// is not valid in the source, become "?" (or the given default character); a conversion that
// cannot be made at all (no converter for the code page) gives an empty text, or 0 from
// WideCharToMultiByte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr unsigned CP_ACP = 0;  // "the current ANSI code page" where a code page is asked for
constexpr unsigned CP_UTF8 = 65001;

// The current ANSI code page: the one set with SetACP, else the locale's. The locale is read
// once and remembered; SetACP(0) forgets it, so the next call reads the environment again.
unsigned GetACP();

// Fixes the ANSI code page for this process (tests); 0 returns to the locale's.
void SetACP(unsigned codePage);

// The code page the locale's character set stands for, read now from the environment (the first
// non-empty of LC_ALL, LC_CTYPE, LANG; a name without a character set, such as "ko_KR", is asked
// of the system's locale data). Not affected by SetACP. No variable set: the "C" locale, 1252.
unsigned LocaleCodePage();

// The code page of a character-set name, compared without regard to case, '-' and '_':
// UTF-8 65001; EUC-KR, CP949, UHC 949; Shift_JIS, SJIS, CP932 932; GBK, GB18030, GB2312, CP936
// 936; Big5, Big5-HKSCS, CP950 950; anything else, the empty name included, 1252.
unsigned CodePageFromCharset(std::string_view charset);

// The character-set name iconv knows the code page by (CP_ACP: the current one), see above.
std::string CharsetForCodePage(unsigned codePage);

// True when byte b begins a two-byte character in the current ANSI code page:
// 949, 936, 950: 0x81 to 0xFE; 932: 0x81 to 0x9F and 0xE0 to 0xFC; UTF-8 and single-byte pages:
// never.
bool IsDBCSLeadByte(std::uint8_t b);
// The same for a given code page (CP_ACP: the current one).
bool IsDBCSLeadByteEx(unsigned codePage, std::uint8_t b);

// The whole lead-byte table of a code page (CP_ACP: the current one): entry b is true when byte b
// begins a two-byte character. The table is static and lives as long as the program.
const std::array<bool, 256>& DBCSLeadByteTable(unsigned codePage);

// Upper-cased copy for case-ignoring comparison in the current code page: ASCII letters always,
// Latin-1 letters in 1252 (0xE0-0xFE without 0xF7, and 0x9A, 0x9C, 0x9E, 0xFF to their capitals);
// both bytes of a two-byte character are left untouched. Same length; zero bytes stay, and bytes
// after them are upper-cased as well. An empty text gives an empty text.
std::string AnsiUpperCase(const std::string& text);
// The same in a given code page (CP_ACP: the current one).
std::string AnsiUpperCaseEx(unsigned codePage, std::string_view text);
// The same in place over size bytes of data (which need not be zero-terminated).
void AnsiUpperCaseInPlace(unsigned codePage, char* data, std::size_t size);

// The upper-case map of one byte that is a character of its own in the given code page (CP_ACP:
// the current one), as AnsiUpperCase applies it; lead bytes map to themselves.
const std::array<unsigned char, 256>& AnsiUpperTable(unsigned codePage);

// Text of the current ANSI code page to UTF-8 and back (unchanged when the code page is UTF-8).
// The whole text is converted, zero bytes included. Bytes that are not a valid character of the
// source, and characters the target lacks, become "?" each; the rest converts as it is. Empty
// when no converter for the code page can be had; ASCII text in one of the code pages named above
// is the same in both and returned as it is, without a converter.
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& text);

// Converts UTF-16 text to the given code page (CP_ACP: the current one) through iconv, as the
// platform call of that name does: wideCount -1 means up to and including the zero terminator;
// outSize 0 asks for the size needed in bytes; otherwise at most outSize bytes are written and the
// number written is returned, 0 on failure (also when outSize is too small, when wide is null,
// wideCount is 0 or below -1, or no converter can be had). Characters the code page lacks, and
// unpaired surrogates, become defaultChar's first byte, or "?" when defaultChar is null;
// *usedDefault (when given) says whether that happened. flags are accepted and not used.
int WideCharToMultiByte(unsigned codePage, std::uint32_t flags, const char16_t* wide, int wideCount,
                        char* out, int outSize, const char* defaultChar, bool* usedDefault);

// Converts text of the given code page (CP_ACP: the current one; CP_UTF8: UTF-8) to UTF-16 in the
// system's byte order through iconv, as the platform call of that name does: count -1 means up to
// and including the zero terminator; wideSize 0 asks for the number of UTF-16 units needed;
// otherwise at most wideSize units are written and the number written is returned, 0 on failure
// (also when wideSize is too small, when text is null, count is 0 or below -1, or no converter
// can be had). Bytes that are not a valid character of the source become U+FFFD each, or make
// the call fail with flags MB_ERR_INVALID_CHARS. Zero bytes inside count are converted too.
constexpr std::uint32_t MB_ERR_INVALID_CHARS = 0x08;
int MultiByteToWideChar(unsigned codePage, std::uint32_t flags, const char* text, int count,
                        char16_t* wide, int wideSize);

// The system calls this layer makes, gathered in one table so that tests can make them fail.
// The defaults call the C library: getenv, newlocale with nl_langinfo_l, iconv_open, iconv and
// iconv_close.
enum class ConvertStop {
  kDone,        // all input converted (or, when flushing, the shift state written)
  kInvalid,     // the input at *in is not a character of the source, or the target lacks it
  kIncomplete,  // the input ends inside a character
  kOutputFull,  // no room left in the output
  kFailed,      // any other failure
};
struct CodePageSystemCalls {
  // The value of an environment variable, or null when it is not set.
  const char* (*getEnv)(const char* name);
  // The character set of a locale name, "" when the system does not know the locale.
  std::string (*localeCharset)(const char* localeName);
  // A converter from one character set to another, null when the pair is not supported.
  void* (*openConverter)(const char* toCharset, const char* fromCharset);
  // Converts as iconv does, moving *in, *inLeft, *out and *outLeft on; in null flushes.
  ConvertStop (*convert)(void* converter, const char** in, std::size_t* inLeft, char** out,
                         std::size_t* outLeft);
  // Releases a converter that openConverter gave.
  void (*closeConverter)(void* converter);
};
// The table in use; tests replace entries and put DefaultCodePageSystemCalls() back.
CodePageSystemCalls& CodePageCalls();
const CodePageSystemCalls& DefaultCodePageSystemCalls();
