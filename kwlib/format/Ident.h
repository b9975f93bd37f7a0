// Domestic identification numbers in their hyphenated layouts: bank account, driver's licence,
// business registration and postal numbers, and the two halves of the resident registration
// number. No routine checks a check digit, a length or a range.
//
//   GetSplitBankNo("1234567890123456");  // "123-456-7890-1234-56" (3-3-4-4-rest)
//   ParseRegNo("1234567890");            // "123-45-67890" (3-2-rest)
//   std::string front, back;
//   GetSplitJuminNo("9001011234567", front, back);   // "900101", "1234567"
//
// The digit extraction is that of GetStrToNum: every ASCII digit stays, in order; a "-" survives
// only as the very first byte, and then counts as the first character of the first group; every
// other byte (blanks, bytes above 127, zero bytes) is dropped. A group that comes out empty is
// left out with its hyphen, and so is every group after it. Texts of any length are handled whole.
// Errors: none; a text without digits gives an empty result. Thread safety: no state; safe from
// any thread.
#pragma once

#include <string>

// Bank account number: groups of 3, 3, 4 and 4 characters of the digit extraction, then the rest.
// 3 digits stay as they are; 5 give 3-2; 10 give 3-3-4; 12 give 3-3-4-2; 16 give 3-3-4-4-2.
// The empty text gives the empty text.
std::string GetSplitBankNo(std::string text);

// Driver's licence number: an optional region name, then 2-6-2 digits.
//
// Leading and trailing bytes up to 0x20 are cut, then every "-" and blank is removed. When the
// first remaining byte is above 0x80, its first 4 bytes (a region name of two two-byte
// characters; fewer when the text is shorter) become the prefix. The digits of what follows the
// prefix are laid out as characters 1-2, 3-8 and 9-10; digits after the tenth are not used. The
// result is the prefix directly followed by the first group (no separator), then "-" and the
// second group, then "-" and the third, each only when present. A text without digits gives the
// region name alone, or the empty text.
std::string GetSplitLicNo(std::string text);

// Resident registration number: front receives bytes 1 to 6 of text and back bytes 7 to 13, each
// cut with GetDataLen without the two-byte rule (trailing blanks, tabs, carriage returns and line
// feeds removed). Nothing is removed before cutting: a hyphen after the sixth digit becomes the
// first byte of back. A text shorter than 7 bytes gives an empty or short back half. Both halves
// are always assigned (possibly empty); each is read up to its first zero byte. front and back
// may be the same object as text.
void GetSplitJuminNo(std::string text, std::string& front, std::string& back);

// Business registration number: characters 1-3, 4-5 and 6 onward of the digit extraction
// (nothing is dropped: 12 digits give 3-2-7). Empty when there are no digits.
std::string ParseRegNo(std::string text);

// Postal code: the first 6 characters of the digit extraction as 3-rest (6 digits 3-3, five-digit
// codes 3-2; digits after the sixth are dropped). Empty when there are no digits.
std::string ParseZipCode(std::string text);
