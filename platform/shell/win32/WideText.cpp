// Windows: ANSI text to and from UTF-16 through the code-page layer, for the shell's win32 files.
// This file includes no <windows.h>. Nothing else belongs here.
#include "platform/shell/win32/WideText.h"

#include <string>
#include <utility>

#include "platform/text/CodePage.h"

namespace kwshell::win32 {

std::wstring WideFromAnsi(const std::string& text) {
  const std::u16string wide = AnsiToUtf16(std::string(text.c_str()));
  return std::wstring(wide.begin(), wide.end());
}

bool AnsiFromWide(const std::wstring& text, std::string& out) {
  out.clear();
  if (text.empty()) return true;
  if (text.size() > 0x7FFFFFFF) return false;
  const std::u16string wide(text.begin(), text.end());
  const int units = static_cast<int>(wide.size());
  bool lossy = false;
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, &lossy);
  if (size <= 0 || lossy) return false;
  std::string converted(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, 0, wide.data(), units, converted.data(), size, nullptr,
                          nullptr) != size) {
    return false;
  }
  out = std::move(converted);
  return true;
}

}  // namespace kwshell::win32
