// UTF-8 and UTF-16 for the Win32 back end: the layer's texts are UTF-8, the wide Win32 calls take
// UTF-16. Only files in this folder include it.
//
//   SetWindowTextW(window, Widen("Quorvel 0.9.1").c_str());
//
// Both directions go through the tree's one converter (platform/text/Utf.h). Bytes that
// are no valid UTF-8 become U+FFFD; an unpaired surrogate becomes U+FFFD in UTF-8. Embedded zero
// characters are kept. Empty gives empty. Thread-safe (no state).
#pragma once

#include <string>

namespace kwui::win32 {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);
std::string Narrow(const wchar_t* utf16, int length);

}  // namespace kwui::win32
