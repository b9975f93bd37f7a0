// Value types and data as kwreg shows and takes them, in the platform's reg command's forms.
//
//   kwregtool::TypeName(REG_DWORD)                          // "REG_DWORD"
//   kwregtool::DataText(REG_DWORD, "\x0c\0\0\0"s)           // "0xc"
//   kwregtool::DataText(REG_MULTI_SZ, "a\0\0\0b\0\0\0\0\0"s) // "a\\0b"
//   std::string raw;
//   kwregtool::ParseData(REG_BINARY, "0102ab", std::nullopt, raw);  // kOk, raw "\x01\x02\xAB"
//
// Data is as the platform stores it (TRegistry::ReadRawData). Shown and given texts are in the
// ANSI code page; a character the code page lacks is shown as "?".
// Thread safety: no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kwregtool {

// REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN, REG_LINK, REG_MULTI_SZ,
// REG_RESOURCE_LIST, REG_FULL_RESOURCE_DESCRIPTOR, REG_RESOURCE_REQUIREMENTS_LIST, REG_QWORD,
// REG_NONE; any other type as its number ("0x100").
std::string TypeName(std::uint32_t type);

// The data as reg query shows it: texts (REG_SZ, REG_EXPAND_SZ) up to their first zero
// character; REG_MULTI_SZ its texts up to the first empty one, joined by the two characters \0;
// REG_DWORD, REG_DWORD_BIG_ENDIAN and REG_QWORD of their proper sizes as 0x and lower-case hex
// digits without leading zeros; everything else (and numbers of another size) as two upper-case
// hex digits per byte, "" for no bytes.
std::string DataText(std::uint32_t type, const std::string& data);

// The types kwreg add takes (/t): REG_SZ, REG_MULTI_SZ, REG_EXPAND_SZ, REG_DWORD, REG_QWORD,
// REG_BINARY, REG_NONE, without regard to case. nullopt for any other name.
std::optional<std::uint32_t> ParseType(const std::string& name);

enum class DataError {
  kOk,
  kBadNumber,  // REG_DWORD, REG_QWORD: not a number in range
  kBadHex,     // REG_BINARY: not hex digits
  kBadString,  // REG_MULTI_SZ: an empty text before others
};

// The data that kwreg add stores for text given with /d (nullopt: no /d), as reg add makes it:
// REG_SZ, REG_EXPAND_SZ and REG_NONE the text with a terminator; REG_DWORD and REG_QWORD a
// decimal number, or hexadecimal after 0x, optionally after blanks and a '+', nothing after it
// ("" is 0, no /d is refused); REG_BINARY hex digit pairs, an odd count taking a leading 0;
// REG_MULTI_SZ the texts between separators (the one character given with /s, else the two
// characters \0), where only the last may be empty.
DataError ParseData(std::uint32_t type, const std::optional<std::string>& text,
                    const std::optional<std::string>& separator, std::string& raw);

}  // namespace kwregtool
