// Windows, inside the shell service: the code-page layer's conversions between ANSI text and the
// system's UTF-16, for the win32 files that include <windows.h> and so cannot include
// platform/text/CodePage.h (it declares the layer's own GetACP and kin). Plain C++ types only.
// Errors: reported by results; nothing raises. Thread-safe.
#pragma once

#include <string>

namespace kwshell::win32 {

// ANSI text up to its first zero byte as UTF-16 (AnsiToUtf16: bytes that are no character of the
// code page become "?").
std::wstring WideFromAnsi(const std::string& text);

// UTF-16 text as ANSI text (the layer's WideCharToMultiByte with CP_ACP), in out; false, with
// out empty, when a character has no form in the code page or the text cannot be converted.
// An empty text gives true and "".
bool AnsiFromWide(const std::wstring& text, std::string& out);

}  // namespace kwshell::win32
