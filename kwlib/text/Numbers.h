// Numbers, bytes and wide text: the digits of a text, the letter-pair form of binary data, a
// byte-pattern search in memory, and 8-bit text to and from 16-bit wide text.
//
//   GetStrNum("-12,345 won");               // "-12345"
//   GetStrToNum(" -5");                     // "5": the sign counts only as the very first byte
//   BinToStr("\x00\xFF", 2);                // "AAPP" (the base letter is buf_getseed(), 'A')
//   ConvUniCode(out, "AB", -1);             // writes 41 00 42 00 00 00, returns 6
//   WideToStr(u"\uAC00");                   // "\xB0\xA1" under code page 949
//
// Digits are the bytes '0' to '9'; bytes of 0x80 and above are never digits, so both bytes of a
// two-byte character are dropped by the digit routines. A negative length argument stands for
// the argument's own zero-terminated length.
// Errors: nothing raises; MemPtr reports a missing pattern by null, the digit routines give an
// empty text when nothing is kept, WideToStr an empty text when the conversion fails.
// Thread safety: keeps no state; safe from any thread (WideToStr reads the current code page).
#pragma once

#include <string>

// Every digit and every '-' of the text (up to its first zero byte), in order. Texts of any
// length are handled whole.
std::string GetStrNum(const std::string& text);

// A '-' when the text's first byte is one, then every digit of the whole text (zero bytes
// included, which are not digits), in order; every other byte, a later '-' included, is dropped.
std::string GetStrToNum(const std::string& text);

// The letter-pair form of count bytes of data: per byte, taken unsigned, the base letter plus its
// high four bits, then the base letter plus its low four bits. count 0 or less, or null data: "".
std::string BinToStr(const char* data, int count);

// Decodes a letter-pair string in place: each pair (first, second) becomes the byte
// ((first - base) * 16 + (second - base)) modulo 256; letters are not validated. A lone last
// letter has no partner and is ignored. A zero byte follows the decoded bytes; count receives
// their number (decoded zero bytes included). Null string: count 0.
void StrToBin(char* string, int& count);

// The first occurrence of the patternLength bytes of pattern in the blockLength bytes of block,
// comparing bytes exactly (zero bytes included); null when there is none, when the pattern is
// longer than the block, or when block or pattern is null. An empty pattern is found at block.
char* MemPtr(const char* block, int blockLength, const char* pattern, int patternLength);

// Widens count bytes of input to 16-bit code units of the same value (byte, then a zero byte;
// no code page is consulted: 0xB0 becomes U+00B0) and adds a wide terminator (two zero bytes).
// output needs room for 2 * count + 2 bytes. Returns 2 * count + 2; null input counts as empty;
// null output: nothing is written and 0 returned.
int ConvUniCode(char* output, const char* input, int count);

// The wide text (up to its first zero code unit) in the ANSI code page, by WideCharToMultiByte
// with CP_ACP; characters the code page lacks become "?". Empty for an empty text or a failed
// conversion.
std::string WideToStr(const std::u16string& text);
