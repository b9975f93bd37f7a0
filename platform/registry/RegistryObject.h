// Inside TRegistry: what its common half (Registry.cpp) and its per-OS half (posix/Registry.cpp)
// share: the error texts of the registry object and the kinds of the value types. Not for use
// outside platform/registry.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace kwreg
