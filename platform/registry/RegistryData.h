// Registry value data as the platform stores it ("raw" data: texts UTF-16 little-endian with
// their terminating zeros, numbers little-endian) and the store's forms of the same values
// (RegValue): the conversions both ways, and between UTF-8 and UTF-16LE text.
//
//   kwreg::Utf16LeFromUtf8("A\xEA\xB0\x80")          // "A\0" "\x00\xAC": 'A' and U+AC00
//   kwreg::ValueFromRaw("Name", kRegSz, "A\0\0\0"s)   // RegValue::Text("Name", "A")
//   kwreg::RawDataOf(RegValue::Text("Name", "A"))     // "A\0\0\0"
//
// Common code. Nothing here raises except std::bad_alloc. Thread-safe (no state).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/RegistryHive.h"

namespace kwreg {

// The one pair of conversions between UTF-8 text and UTF-16LE bytes of the registry code (the
// object, the reader, the export form), over the converter of platform/text/Utf.h.
//
// UTF-8 text as UTF-16LE bytes, without a terminator; zero bytes stay zero characters. A byte
// that does not begin a well-formed character (a stray continuation byte, an overlong or
// surrogate form, a sequence cut short) becomes U+FFFD.
std::string Utf16LeFromUtf8(std::string_view utf8);

// UTF-16LE bytes as UTF-8 text, every unit (zero characters become zero bytes); an unpaired
// surrogate becomes U+FFFD and an odd last byte is ignored.
std::string Utf8FromUtf16Le(std::string_view bytes);

// UTF-16 units as their little-endian bytes (the form of AnsiToUtf16's result in a value).
std::string Utf16LeBytes(std::u16string_view units);

// The store's form of a value given as the platform stores it. A REG_SZ whose data is exactly
// one text with its terminator (an even size, the last character zero and no other, no unpaired
// surrogate) becomes text (RegForm::kText), a REG_DWORD of 4 bytes becomes RegForm::kDword;
// everything else is kept byte for byte (RegForm::kHex).
RegValue ValueFromRaw(std::string name, std::uint32_t type, std::string data);

// The data of value as the platform stores it: the inverse of ValueFromRaw.
std::string RawDataOf(const RegValue& value);

// The size in bytes of RawDataOf(value).
std::size_t RawSizeOf(const RegValue& value);

}  // namespace kwreg
