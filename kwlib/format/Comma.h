// Thousands grouping of integers and digit texts (ConvertComma64, ConvertComma), and cutting a
// byte string to a byte count without leaving half of a two-byte character (GetDataLen, the field
// cutter of the identifier and date routines).
//
//   ConvertComma64(-1234567, 0);             // "-1,234,567"
//   ConvertComma(1234, 8);                   // "   1,234" (right-aligned in 8 characters)
//   ConvertComma(std::string("+1234"), 0);   // "+1,234": the text form checks nothing
//   GetDataLen("ab   ", 5, false);           // "ab": trailing blanks are cut
//
// Two-byte characters are those of GetStrCodeType (kwlib/text/Search.h): a byte of 0x80 or above
// that does not follow a lead byte begins one, and the byte after it is its trail byte.
// Errors: none; every input gives a text. Thread safety: no state; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

// The signed decimal form of value ("-" in front of a negative one, "0" for zero) with a "," after
// every third digit from the right, passed through the width rule below.
//
// Width rule (all three grouping forms): width 0 adds nothing. Otherwise the grouped text is
// formatted through the C format "%<width>s" built from the width: a positive width right-aligns
// it in a field of width characters (blanks on the left), a negative width left-aligns it in a
// field of -width characters (blanks on the right). A text already as long as the field or longer
// is returned unchanged: nothing is ever cut. The result has no length limit. Should the C
// formatting refuse the field (an output beyond what its int count can report), the grouped text
// is returned without padding.
//
//   ConvertComma64(INT64_MIN, 0);        // "-9,223,372,036,854,775,808"
std::string ConvertComma64(std::int64_t value, int width);

// As ConvertComma64, for a signed 32-bit value.
std::string ConvertComma(std::int32_t value, int width);

// The text itself taken as the digits: an optional leading "-" is kept in front, and every
// further byte counts as one digit position, whatever it is (nothing is checked; a comma can even
// fall between the two bytes of a two-byte character). Then the width rule of ConvertComma64.
// The text is read up to its first zero byte. An empty text gives an empty text (padded to the
// width, if any); "-" alone gives "-".
//
//   ConvertComma(std::string("1234.5"), 0);   // "123,4.5"
//   ConvertComma(std::string("123456"), 0);   // "123,456": no leading comma
std::string ConvertComma(std::string text, int width);

// The first count bytes of the zero-terminated byte string text (fewer when it is shorter), with
// trailing blanks, tabs, carriage returns and line feeds cut; leading ones stay.
//
// When keepWhole is set and byte count-1 of the cut is the lead byte of a two-byte character:
// if text goes on after it, its trail byte comes along (the result is one byte longer than
// asked); if text ends right after it, that lone lead byte is dropped. A trail byte or a
// single-byte character at count-1, or a text shorter than count bytes, leaves the cut as it is.
// With keepWhole clear the cut may end in a lone lead byte.
//
// A count of 0 or less, a null text or an empty text give an empty text. Bytes above 127 are
// copied as they are; the text ends at its first zero byte. A cut that fits 8 KiB allocates
// nothing; a longer one takes a TKwBuf sized to the text, not to count (a huge count on a short
// text allocates nothing). A cut that a TKwBuf cannot hold (more than 2^31 - 13 bytes), or a
// buffer that cannot be had, gives an empty text.
//
//   GetDataLen("  ab", 4, false);        // "  ab"
//   GetDataLen("a\xB0\xA1", 2, true);    // "a\xB0\xA1": the trail byte comes along
//   GetDataLen("a\xB0\xA1", 2, false);   // "a\xB0": ends in a lone lead byte
//   GetDataLen("a\xB0", 2, true);        // "a": the lone lead byte at the end is dropped
std::string GetDataLen(const char* text, int count, bool keepWhole);
