// The platform's strict conversion of a text to a signed 64-bit integer (StrToInt64 and
// TryStrToInt64): the whole text must be a number.
//
//   StrToInt64("  -42");               // -42
//   StrToInt64("$1F");                 // 31
//   StrToInt64("-0x10");               // -16 (a sign may precede the hex prefix)
//   std::int64_t v;
//   TryStrToInt64("12abc", v);         // false, v unchanged
//
// Errors: StrToInt64 raises EConvertError (platform/base/Exception.h); TryStrToInt64 never
// raises. Thread safety: no state; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

// The value of text: leading spaces, an optional sign, then either decimal digits or hexadecimal
// digits introduced by "$", "x", "X", "0x" or "0X"; nothing may follow the digits, not even a
// blank. In full:
// - Only the space character (0x20) counts as a leading blank; a tab or line break is an error.
// - A sign ("+" or "-") may precede the hex prefix; no blank may stand between sign, prefix and
//   digits. Hex digits are 0-9, a-f and A-F.
// - The value must lie in the signed 64-bit range, hexadecimal values included: "$7FFFFFFFFFFFFFFF"
//   is the largest, "$8000000000000000" and above are out of range (never read as negative
//   two's-complement values), and "-$8000000000000000" is the smallest value.
// - Leading zeros are allowed ("007", "$0001"). A prefix or sign without digits is an error.
// - An empty text, a text of blanks only, any byte above 127 and an embedded zero byte are errors.
// An error raises EConvertError with the message "'<text>' is not a valid integer value".
std::int64_t StrToInt64(const std::string& text);

// True and value set when text converts by the rules of StrToInt64; false and value unchanged
// otherwise.
bool TryStrToInt64(const std::string& text, std::int64_t& value);
