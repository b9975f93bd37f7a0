// Registry value data as the platform stores it ("raw" data: texts UTF-16 little-endian with
// their terminating zeros, numbers little-endian) and the store's forms of the same values
// (RegValue): the conversions both ways, and between UTF-16 units and their bytes. Texts convert
// through platform/text: UTF-8 (the store's) with kwtext::Utf8ToUtf16 and back, the ANSI code
// page with AnsiToUtf16 and WideCharToMultiByte.
//
//   kwreg::Utf16LeBytes(u"A\uAC00")                   // "A\0" "\x00\xAC"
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

// UTF-16 units as their little-endian bytes, and back (an odd last byte is ignored).
std::string Utf16LeBytes(std::u16string_view units);
std::u16string Utf16FromLeBytes(std::string_view bytes);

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
