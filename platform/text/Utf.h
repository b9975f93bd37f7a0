// The one UTF-8 and UTF-16 converter of the tree, the same on every system (no iconv, no system
// call), and the length of a UTF-8 sequence.
//
//   kwtext::Utf8ToUtf16("a\xEA\xB0\x80");    // u"a\uAC00"
//   kwtext::Utf16ToUtf8(u"\uAC00");          // "\xEA\xB0\x80"
//   kwtext::Utf8ToUtf16("\xE0\x80");         // u"\uFFFD\uFFFD": one per byte of a broken sequence
//
// Both directions convert the whole text, zero characters included; empty gives empty. What is
// not well-formed becomes U+FFFD: in UTF-8 every byte that does not begin a well-formed sequence
// (overlong forms, surrogates and values above U+10FFFF are not well-formed), in UTF-16 every
// unpaired surrogate. Errors: none; nothing raises but std::bad_alloc.
// Thread safety: keeps no state; safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kwtext {

// The length of the sequence that the UTF-8 lead byte b begins: 1 for 0x00 to 0x7F, 2 for 0xC2
// to 0xDF, 3 for 0xE0 to 0xEF, 4 for 0xF0 to 0xF4; 0 for the bytes that begin none (0x80 to
// 0xC1, 0xF5 to 0xFF). The bytes after it are not looked at.
constexpr std::size_t Utf8LeadLength(unsigned char b) {
  return b < 0x80 ? 1 : b < 0xC2 ? 0 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 0;
}

// The UTF-16 code units of a UTF-8 text (U+10000 and above as surrogate pairs).
std::u16string Utf8ToUtf16(std::string_view utf8);

// The UTF-8 bytes of a UTF-16 text.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace kwtext
