// The ANSI code page of the current user and what depends on it: lead bytes of two-byte
// characters, locale-aware upper-casing, and conversions between the code page, UTF-8 and UTF-16.
//
// The code page follows the locale's character set (LC_ALL, LC_CTYPE, LANG): UTF-8 is 65001,
// EUC-KR/CP949/UHC 949, Shift_JIS 932, GBK/GB18030 936, Big5 950, anything else 1252.
// Tests fix it with SetACP.
//
//   SetACP(949);
//   IsDBCSLeadByte(0xB0);              // true
//   AnsiToUtf8("\xB0\xA1");            // "가" in UTF-8
//
// Errors: none of these raise; a character that the target cannot hold becomes "?".
#pragma once

#include <cstdint>
#include <string>

constexpr unsigned CP_ACP = 0;       // "the current ANSI code page" where a code page is asked for
constexpr unsigned CP_UTF8 = 65001;

// The current ANSI code page: the one set with SetACP, else the locale's.
unsigned GetACP();

// Fixes the ANSI code page for this process (tests); 0 returns to the locale's.
void SetACP(unsigned codePage);

// True when byte b begins a two-byte character in the current ANSI code page:
// 949, 936, 950: 0x81 to 0xFE; 932: 0x81 to 0x9F and 0xE0 to 0xFC; UTF-8 and single-byte pages: never.
bool IsDBCSLeadByte(std::uint8_t b);
// The same for a given code page (CP_ACP: the current one).
bool IsDBCSLeadByteEx(unsigned codePage, std::uint8_t b);

// Upper-cased copy for case-ignoring comparison in the current code page: ASCII letters always,
// Latin-1 letters in 1252; both bytes of a two-byte character are left untouched. Same length.
std::string AnsiUpperCase(const std::string& text);

// Text of the current ANSI code page to UTF-8 and back (unchanged when the code page is UTF-8).
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& text);

// Converts UTF-16 text to the given code page (CP_ACP: the current one) through iconv, as the
// platform call of that name does: wideCount -1 means up to and including the zero terminator;
// outSize 0 asks for the size needed in bytes; otherwise at most outSize bytes are written and the
// number written is returned, 0 on failure (also when outSize is too small). Characters the code
// page lacks become defaultChar's first byte, or "?" when defaultChar is null; *usedDefault
// (when given) says whether that happened. flags are accepted and not used.
int WideCharToMultiByte(unsigned codePage, std::uint32_t flags, const char16_t* wide, int wideCount,
                        char* out, int outSize, const char* defaultChar, bool* usedDefault);
