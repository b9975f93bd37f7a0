// Checking domestic telephone numbers and writing them with hyphens.
//
//   CheckTel("02-123-4567");             // true
//   CheckTelEx("0212345678");            // true: digits only, area prefix
//   GetSplitTel("0212345678", false);    // "02-1234-5678"
//   GetSplitTel("01012345678", true);    // "010-1234-****"
//
// A written number has up to three groups joined by "-": the area group, the middle group and the
// last group (the last four digits). The area group's length follows from the first digits, first
// match wins: "050" 4 digits, "02" 2, any other "0" 3, no leading zero 4. Only '0' to '9' and '-'
// are recognised; every other byte (blanks, bytes above 127, both bytes of a two-byte character, a
// zero byte) is foreign. Texts are looked at over their whole length. Errors: the checks say
// false; GetSplitTel gives a text it cannot treat as a number back unchanged. Thread safety: no
// state; safe from any thread.
#pragma once

#include <string>

// True when every byte of text is a digit; the empty text gives true.
bool CheckNum(std::string text);

// True when the text looks like a number written with hyphens: its first byte is a digit and
// every further byte a digit or "-" (hyphens anywhere after the first byte, also several in a row
// or at the end). The empty text gives false.
bool CheckTel(std::string text);

// True when the text is a plain run of digits of a plausible telephone number: more than 4 bytes,
// digits only (a hyphen gives false), and beginning with "0" (an area or carrier prefix) or with
// "15" or "16" (nationwide numbers). Four digits or fewer give false, even beginning with "0".
bool CheckTelEx(std::string text);

// The number with its hyphens put where the area prefix says.
//
// The text must hold digits and hyphens only and must not begin with "-"; anything else is
// returned unchanged (also with mask set: an unusable text is not masked). Its own hyphens are
// dropped and the digits regrouped: the last four digits form the last group (none when there
// are fewer than four), then of the rest the first ones form the area group (its length from the
// prefix rule above, or all that remain when fewer) and what is left, at most its first 100
// digits, the middle group. With mask set the last group becomes "****", also when it was empty.
// Empty groups are left out with their hyphens. Layouts: 9 digits "02" 2-3-4, 10 "02" 2-4-4,
// 10 other "0" 3-3-4, 11 other "0" 3-4-4, 11 "050" 4-3-4, 12 "050" 4-4-4, 8 without "0" 4-4,
// 7 without "0" 3-4, 9 without "0" 4-1-4, 5 digits 1-4, 4 digits alone, 1 to 3 digits alone.
// The empty text gives the empty text, or "****" with mask set. Texts of any length are handled
// whole.
std::string GetSplitTel(std::string text, bool mask);
