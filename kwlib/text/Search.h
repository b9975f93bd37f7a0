// Searching, trimming and positions in 8-bit text: a case-insensitive forward search, a bounded
// backward search, trimming of blank characters, the byte type at an offset, and where to cut a
// text so that a given width of it stays visible.
//
//   strstri("xxabcxx", "ABC", 0, -1);       // points at "abcxx"
//   char s[] = "  x \r\n";
//   StrCut(StrBeg(s));                      // StrBeg gives "x \r\n", StrCut leaves "x", returns 1
//   GetStrCodeType("\xB0\xA1" "A", 1);      // 2: the second byte of a two-byte character
//   GetStrPos("hello world", 7, false);     // 6: the start of "world"
//
// Blank characters are exactly space, tab, carriage return and line feed. Offsets and widths are
// counted in bytes. Two-byte characters, for GetStrCodeType and GetStrPos: from the start of the
// string, a byte of 0x80 or above that is not itself a second byte begins one, and the byte after
// it is its second byte, whatever its value; no code page is consulted. Byte strings end at their
// first zero byte; texts (std::string) are taken up to their first zero byte as well.
// Errors: nothing raises; "not found" is null, -1 or 0 as each routine says.
// Thread safety: keeps no state and reads no global (bIgnoreCase included); safe from any thread.
#pragma once

#include <string>

// The first offset of text where pattern follows, comparing patternLength bytes as strnicmp does
// (a-z folded to A-Z, every other byte exact, the comparison ending equal where both strings end
// together). A negative patternLength is the pattern's own length. Every offset is tried, also the
// second byte of a two-byte character. An empty text never matches; patternLength 0 matches at the
// start of any other text; a patternLength above the pattern's own length matches only where the
// pattern ends the text. The third argument is not used. Null text or pattern: null.
char* strstri(const char* text, const char* pattern, int unused, int patternLength);

// The nearest exact match of pattern that lies wholly before end: candidates start at
// end - strlen(pattern), end - strlen(pattern) - 1, ... down to end - reach; the first that
// matches is returned, else null. The caller keeps reach within the bytes before end. A reach
// below the pattern's length gives null; an empty pattern is found at end itself. bIgnoreCase is
// not consulted. Null end or pattern: null.
char* strrstr(const char* end, int reach, const char* pattern);

// The first byte that is not a blank character (the terminator when there is none). Null: null.
char* StrBeg(char* string);
const char* StrBeg(const char* string);

// The first blank character (the terminator when there is none). Null: null.
char* StrBegSpc(char* string);
const char* StrBegSpc(const char* string);

// Overwrites the trailing blank characters with zero bytes and returns the remaining length.
// Null: 0.
int StrCut(char* string);

// The text without one trailing backslash (a second one before it stays). Texts of any length
// are handled whole. An empty text stays empty.
std::string StrCutTailEsc(const std::string& text);

// The type of the byte at offset: 0 a one-byte character, 1 the first byte of a two-byte
// character, 2 its second byte; -1 when offset is negative or at or past the terminator, or the
// string is null.
int GetStrCodeType(const char* string, int offset);

// Where to cut text so that at most width bytes of it show; 0 when there is no cut to make (width
// 0 or less, or the visible text not wider) or no place to make it. A tag, '<' through the next
// '>', takes no width.
// exact true: right after the width-th visible byte, one byte earlier when that would split a
// two-byte character.
// exact false: on a space when the width is reached exactly before it, else at the start of the
// word that crosses the width, 0 when the first word already crosses it; here every byte of 0x80
// or above counts as a two-byte character of width 2 (a last such byte alone in the text too).
// Nothing past the text is read.
int GetStrPos(const std::string& text, int width, bool exact);
