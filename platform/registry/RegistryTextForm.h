// The pieces of the registry editor's text form that the store's writer, the reader and the
// export form share: the headers, escaping, and one value's line or lines. Internal to
// platform/registry.
//
// Thread safety: the functions are thread-safe (they keep no state).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/registry/RegistryHive.h"

namespace kwreg::textform {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";

// The characters of UTF-8 text as UTF-16 units: every byte that begins a character counts one,
// a four-byte character two (malformed bytes count as they begin).
std::size_t Utf16Length(std::string_view text);

// Appends s with \\ \" and CR and LF (as \r and \n) escaped; every other byte, zero bytes and
// bytes above 127 included, as it is.
void AppendEscaped(std::string& out, std::string_view s);

// Appends one value as its line (or, for long hex data, lines), each ended by LF: @ or the quoted
// name, '=', then "text", dword:xxxxxxxx or hex:/hex(N): bytes wrapped as the registry editor
// wraps them (a line is cut once it reaches 77 characters counted in UTF-16 units, the next goes
// on after two blanks).
void AppendValueLines(std::string& out, const RegValue& value);

// True when a kept line must be followed by a blank line when it is written: it holds a
// backslash, so read as the start of a hex list it could go on into the next line.
bool KeptLineMayContinue(std::string_view line);

}  // namespace kwreg::textform
