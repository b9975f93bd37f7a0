// Inside the shell service: what the common shortcut code (ShellLink.cpp) asks of each system's
// half (posix/ShellLink.cpp, win32/ShellLink.cpp). Not for use outside platform/shell.
#pragma once

#include <cstdint>
#include <string>

namespace kwshell {

// Writes the shortcut fileName to target with description and the hot-key word hotKey (already
// checked), as ShellLink.h says. Raises EOleError.
void WriteShortcut(const std::string& fileName, const std::string& target,
                   const std::string& description, std::uint16_t hotKey);

}  // namespace kwshell
