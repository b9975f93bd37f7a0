// The ANSI code page of the current user and what depends on it: lead bytes of two-byte
// characters, locale-aware upper-casing, and conversions between the code page, UTF-8 and UTF-16.
//
//   SetACP(949);
//   IsDBCSLeadByte(0xB0);              // true
//   AnsiToUtf8("\xB0\xA1");            // "가" in UTF-8
//   AnsiUpperCase("a\xB0\x61");        // "A\xB0\x61": the trail byte 0x61 is not a letter here
//
// A lead byte of the code page and the byte after it, whatever that byte is, form one two-byte
// character. On POSIX the tables are the layer's own and conversions go through iconv; on Windows
// all of it is the system's (docs/code-pages.md). The functions carry the platform's names, so on
// Windows this header is for files that do not include <windows.h>.
// Errors: nothing raises. A byte sequence not valid in the source, and a character the target
// lacks, become "?" (or the given default character); a conversion that cannot be made at all
// (no converter for the code page) gives an empty text, or 0 from WideCharToMultiByte.
// Thread safety: thread-safe. The current code page is an atomic global that each call reads
// once, so a call racing SetACP works wholly in the old or the new code page.
#pragma once

#if defined(_WIN32) && defined(_WINNLS_)
#error "CodePage.h declares the layer's own GetACP and kin: include it where <windows.h> is not"
#endif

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

// Fixes the ANSI code page for this process (tests and start-up); 0 returns to the locale's.
void SetACP(unsigned codePage);

// POSIX: the code page the locale's character set stands for, read now from the environment
// (kwbase::Environment: the first non-empty of LC_ALL, LC_CTYPE, LANG; a name without a character
// set, such as "ko_KR", is asked of the system's locale data); no variable set: the "C" locale,
// 1252. Windows: the system's ANSI code page. Not affected by SetACP.
//
//   LocaleCodePage();   // 949 with LANG=ko_KR.EUC-KR, 65001 with LANG=ko_KR.UTF-8
unsigned LocaleCodePage();

// The code page of a character-set name, compared without regard to case, '-' and '_':
// UTF-8 65001; EUC-KR, CP949, UHC 949; Shift_JIS, SJIS, CP932 932; GBK, GB18030, GB2312, CP936
// 936; Big5, Big5-HKSCS, CP950 950; anything else, the empty name included, 1252.
unsigned CodePageFromCharset(std::string_view charset);

// The character-set name iconv knows the code page by (CP_ACP: the current one), the same on every
// system: 949 "CP949" (the superset of EUC-KR), 932 "CP932", 936 "GBK", 950 "CP950", 1252
// "CP1252", 65001 "UTF-8", any other number n "CPn".
std::string CharsetForCodePage(unsigned codePage);

// True when byte b begins a two-byte character in the current ANSI code page:
// 949, 936, 950: 0x81 to 0xFE; 932: 0x81 to 0x9F and 0xE0 to 0xFC; UTF-8 and single-byte pages:
// never (on Windows: the system's lead bytes of every code page, the same for these).
bool IsDBCSLeadByte(std::uint8_t b);
// The same for a given code page (CP_ACP: the current one).
bool IsDBCSLeadByteEx(unsigned codePage, std::uint8_t b);

// The whole lead-byte table of a code page (CP_ACP: the current one): entry b is true when byte b
// begins a two-byte character. The table is static and lives as long as the program.
const std::array<bool, 256>& DBCSLeadByteTable(unsigned codePage);

// Upper-cased copy for case-ignoring comparison in the current code page: ASCII letters always,
// Latin-1 letters in 1252 (0xE0-0xFE without 0xF7, and 0x9A, 0x9C, 0x9E, 0xFF to their capitals),
// on Windows also the letters of other single-byte pages that the system upper-cases within the
// page; both bytes of a two-byte character are left untouched. Same length; zero bytes stay, and
// bytes after them are upper-cased as well. An empty text gives an empty text.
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
// when no converter for the code page can be had. On Windows the five bytes 1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) convert to the control characters of those numbers;
// on POSIX they become "?". ASCII text in one of the code pages named above (949, 932, 936, 950,
// 1252) is the same in both and returned as it is, without asking the system for a converter.
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& text);

// Text of the current ANSI code page (UTF-8 included) to UTF-16, the work of the platform's
// MultiByteToWideChar. The whole text is converted, zero bytes included; bytes that are not a
// valid character of the code page become "?" each, as above. Empty when no converter for the
// code page can be had.
std::u16string AnsiToUtf16(const std::string& text);

// Converts UTF-16 text to the given code page (CP_ACP: the current one), as the platform call of
// that name does: wideCount -1 means up to and including the zero terminator;
// outSize 0 asks for the size needed in bytes; otherwise at most outSize bytes are written and the
// number written is returned, 0 on failure (also when outSize is too small, when wide is null,
// wideCount is 0 or below -1, or no converter can be had). Characters the code page lacks, and
// unpaired surrogates, become defaultChar's first byte, or "?" when defaultChar is null;
// *usedDefault (when given) says whether that happened. flags are accepted and not used.
int WideCharToMultiByte(unsigned codePage, std::uint32_t flags, const char16_t* wide, int wideCount,
                        char* out, int outSize, const char* defaultChar, bool* usedDefault);
