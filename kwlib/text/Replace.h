// Replacing and deleting text in a text, a byte string or a TKwBuf, deleting or replacing single
// characters, and the library-wide case switch bIgnoreCase.
//
//   std::string s = Str_Replace("a-b-c", "-", "+");          // "a+b+c"
//   char tel[] = "010-1234-5678";
//   szStrDelChar(tel, '-');                                   // "01012345678"
//   TKwBuf buf("x&amp;y");
//   szStr_Replace(&buf, "&amp;", "&", 1);                     // buf holds "x&y"
//
// Texts are 8-bit, in the ANSI code page. The text replacement (Str_Replace, Str_Replace2,
// Str_Replace3, szStr_Replace) is StringReplace (platform/text/StringReplace.h): left to right, no
// overlaps, the replacement never searched again, no occurrence that begins on the second byte of
// a two-byte character, and while bIgnoreCase is true a search over upper-cased copies with the
// result copied from the source. szStr_ReplaceSmall instead tries every byte offset and folds only
// a-z. A character argument holds a byte as signed char gives it (0xB0 is -80); a value outside
// -128..127 matches no byte. Byte strings and buffers must not overlap the texts passed with them.
// Errors: only std::bad_alloc, raised when a text or buffer cannot be had or cannot grow, and when
// a buffer's result would pass 2^31 - 1 bytes (the most a TKwBuf holds); such a result is never
// reported as done.
// Thread safety: the routines keep no state and may run on several threads at once. bIgnoreCase
// is a plain, unguarded global read at each call: set it before other threads use the text
// routines (the library never changes it); changing it while one runs is a data race.
#pragma once

#include <string>

#include "kwlib/Kwbuf.h"

// The library-wide case switch, false at start. While true the text replacement routines here and
// the range routines (kwlib/text/Ranges.h) ignore case. The library never changes it; it is not
// guarded (see Thread safety above).
extern bool bIgnoreCase;

// Every occurrence of search in source replaced by replacement, on the whole texts (zero bytes
// included). Empty search: source unchanged; empty source: empty text; empty replacement deletes.
std::string Str_Replace(const std::string& source, const std::string& search,
                        const std::string& replacement);

// As Str_Replace, but through a TKwBuf: the three texts are taken up to their first zero byte,
// and a result of 2^31 bytes or more raises std::bad_alloc (see szStr_Replace).
std::string Str_Replace3(const std::string& source, const std::string& search,
                         const std::string& replacement);

// As Str_Replace3 with the choice of all (non-zero: every occurrence; 0: the first only).
// source is not changed.
std::string Str_Replace2(const std::string& source, const std::string& search,
                         const std::string& replacement, int all);

// Replaces in the buffer's content (up to its first zero byte): every occurrence when all is
// non-zero, else the first; the result is stored back as Set would store it, so the buffer grows
// as needed and its length becomes the result's. Null search or replacement count as empty; a
// null buffer or a buffer without a block is left alone. Returns 1. A result longer than
// 2^31 - 1 bytes, or one for which no block can be had, raises std::bad_alloc and leaves the
// buffer as it was, before anything is allocated for that result.
int szStr_Replace(TKwBuf* buffer, const char* search, const char* replacement, int all);

// In place, for replacements no longer than the search text: the string never grows and nothing
// is allocated. Tries a match at every byte offset (also the second byte of a two-byte
// character), comparing bytes exactly or, while bIgnoreCase is true, folding only a-z to A-Z.
// Returns 1 when at least one occurrence was replaced, else 0; also 0, with the string untouched,
// when search is empty or shorter than replacement, or any argument is null.
int szStr_ReplaceSmall(char* string, const char* search, const char* replacement, int all);

// Drops every byte whose signed value equals character, in place; 0 deletes nothing.
// A null string is left alone.
void szStrDelChar(char* string, int character);
// A copy of source (up to its first zero byte) with every such byte dropped.
std::string StrDelChar(const std::string& source, int character);

// Overwrites every byte (before the terminator) whose signed value equals from with the low byte
// of to; the length never changes. With to 0 the string, read as zero-terminated, then ends at
// the first one. from 0 matches nothing. A null string is left alone.
void szStrReplaceChar(char* string, int from, int to);
// A copy of source with the bytes replaced, up to its first zero byte afterwards.
std::string StrReplaceChar(const std::string& source, int from, int to);
