// File-name text: a piece of HTML text (a page or item title) cleaned into a text that can serve
// as a Windows file name.
//
//   GetFileName("<b>Hello</b> &amp; World!");   // "Hello & World"
//   GetFileName("Q: yes / no");                 // "Q yes  no" (the blanks around '/' stay)
//
// Thread safety: as the routines it is built from: no state, bIgnoreCase only read (Replace.h).
#pragma once

#include <string>

// In this order: markup tags ('<' through the next '>') are removed; "&nbsp;" becomes a blank,
// "&quot;" goes, "&lt;", "&gt;" and "&amp;" become '<', '>' and '&' (so "&amp;lt;" ends as
// "&lt;"); line feed, carriage return, tab, '\', '/', ':', '*', '?', '"' and '\'' go; '<' and '>'
// become '[' and ']', which then go with '|'; '=' becomes '-'; '!' goes; finally blank characters
// (space, tab, CR, LF) are trimmed from both ends. Blanks inside stay as they are. All matching
// follows bIgnoreCase (kwlib/text/Replace.h): while it is false "&NBSP;" is not decoded. The text
// is taken up to its first zero byte; bytes above 127 pass unchanged, and no replacement begins
// on the second byte of a two-byte character of the ANSI code page.
// An empty text, or one that becomes empty, gives an empty text; std::bad_alloc when the work
// buffer cannot be had (a text of 2^31 bytes or more included), never an empty text for it.
std::string GetFileName(const std::string& text);
