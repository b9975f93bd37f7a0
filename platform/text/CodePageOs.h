// Inside the code-page layer: what the common code (CodePage.cpp) asks of each system's half
// (posix/CodePage.cpp, win32/CodePage.cpp), and the common rule both halves use to step over a
// character that cannot be converted. Not for use outside platform/text.
//
// Code pages given here are never CP_ACP: the caller has resolved it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kwtext {

// The lead-byte table and the single-byte upper-case map of a code page (see CodePage.h); both
// live as long as the program. Thread-safe.
const std::array<bool, 256>& SystemLeadBytes(unsigned codePage);
const std::array<unsigned char, 256>& SystemUpperMap(unsigned codePage);

// The conversions: text of codePage to UTF-8 and back, and UTF-16 to codePage. A character that
// cannot be converted becomes replacement (and replaced is set); false when the conversion cannot
// be made at all (no converter for the code page, a failing system). text is never empty here,
// and codePage is never 65001 for the first two.
bool ConvertAnsiToUtf8(unsigned codePage, std::string_view text, std::string& out);
bool ConvertUtf8ToAnsi(unsigned codePage, std::string_view text, std::string& out);
bool ConvertWideToCodePage(unsigned codePage, std::u16string_view wide, char replacement,
                           bool& replaced, std::string& out);
// Text of codePage (65001 included) to UTF-16; what cannot be converted becomes "?". False when
// the conversion cannot be made at all. text is never empty here.
bool ConvertCodePageToWide(unsigned codePage, std::string_view text, std::u16string& out);

// How many of the left bytes at p make up the one character that could not be converted, so that
// it becomes one "?": in ANSI text of codePage a lead byte takes its second byte along unless
// that byte cannot be one (below 0x40: controls, blanks, digits and most punctuation stay
// characters of their own); in UTF-8 a well-formed lead byte and its continuation bytes; in
// UTF-16 (native byte order) a surrogate pair or one unit. At least 1 when left is not 0.
std::size_t InvalidAnsiLength(const unsigned char* p, std::size_t left, unsigned codePage);
std::size_t InvalidUtf8Length(const unsigned char* p, std::size_t left);
std::size_t InvalidUtf16Length(const unsigned char* p, std::size_t left);

}  // namespace kwtext
