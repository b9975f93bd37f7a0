// Inside TRegistry: what its common half (Registry.cpp) and its per-OS halves (posix/Registry.cpp,
// win32/Registry.cpp) share: the error texts of the registry object, the kinds of the value
// types, and the platform's form of texts and numbers. Not for use outside platform/registry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry/Registry.h"

namespace kwreg {

inline bool HasZero(const std::string& s) { return s.find('\0') != std::string::npos; }

inline std::string UpToZero(const std::string& s) { return s.substr(0, s.find('\0')); }

// ERegistryException "Failed to set data for '<name>'", "Failed to get data for '<name>'",
// "Invalid data type for '<name>'" (name up to its first zero byte).
[[noreturn]] void RaiseSetFailed(const std::string& name);
[[noreturn]] void RaiseGetFailed(const std::string& name);
[[noreturn]] void RaiseBadType(const std::string& name);

// The registry object's kind of a value type (see TRegDataType).
TRegDataType DataTypeOf(std::uint32_t type);

// A text of the ANSI code page, up to its first zero byte, as the platform stores a text:
// UTF-16LE (converted by AnsiToUtf16) with its terminating zero character.
std::string TextData(const std::string& ansi);

// A REG_DWORD's data (4 bytes, little-endian) from its number, and the number from 4 bytes.
std::string DwordData(std::uint32_t n);
std::uint32_t DwordOf(std::string_view data);

}  // namespace kwreg
