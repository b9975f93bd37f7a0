// Atol32: decimal text to a 32-bit integer, exactly as C atol does on the platform whose long is
// 32 bits.
//
//   Atol32(" 12x");    // 12
//   Atol32("-1");      // -1 (0xFFFFFFFF)
//   Atol32("abc");     // 0
//
// Errors: none. Thread safety: no state; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

// Leading white space (space, \t, \n, \v, \f, \r) is skipped, then an optional "+" or "-", then
// decimal digits up to the first other byte. The digits are gathered modulo 2^32 without an
// overflow check ("4294967297" gives 1, "2147483648" gives -2147483648) and the sign applied the
// same way. No digits give 0; a null text gives 0. Bytes above 127 are no digits and no white
// space; the text ends at its first zero byte.
std::int32_t Atol32(const char* text);
inline std::int32_t Atol32(const std::string& text) { return Atol32(text.c_str()); }
