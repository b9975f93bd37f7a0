// POSIX: the layer's own writer of the shell-link format behind TWshShortcut::Save.
//
//   std::string bytes = kwshell::ShellLinkBytes("C:\\Tools\\x.exe", "Tool", 0);
//   kwshell::SaveFileAtomically("/home/kim/Desktop/Tool.lnk", bytes);
//
// The file holds the 76-byte header with the link class 00021401-0000-0000-C000-000000000046
// and the flags HasLinkInfo, HasName and IsUnicode; a link-info block holding a minimal volume
// id (a fixed drive without serial number or label) and the target as the local base path, in
// the ANSI code page and, where the target is not all ASCII, also as UTF-16
// (LocalBasePathUnicode, link-info header of 0x24 bytes); the description as the name string in
// UTF-16; the hot key; the normal show state; and the closing terminal block. A target of ""
// writes no link-info block (and no HasLinkInfo flag), an empty description no name string (and
// no HasName flag). Texts are taken as ShellLink.h says.
// Errors: raise EOleError (see each function).
#pragma once

#include <cstdint>
#include <string>

namespace kwshell {

// The bytes of a shell-link file for target, description and hot-key word (see above).
// Raises EOleError for a description of more than kMaxDescriptionUnits UTF-16 units.
std::string ShellLinkBytes(const std::string& target, const std::string& description,
                           std::uint16_t hotKey);

// Writes bytes as the whole file fileName, crash-safely (ShellLink.h). Raises EOleError.
void SaveFileAtomically(const std::string& fileName, const std::string& bytes);

}  // namespace kwshell
