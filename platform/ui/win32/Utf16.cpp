// UTF-8 <-> UTF-16 for the wide Win32 calls, over the tree's one converter (platform/text/Utf.h);
// on Windows wchar_t is a UTF-16 code unit.
#include "platform/ui/win32/Utf16.h"

#include "platform/text/Utf.h"

namespace kwui::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the wide Win32 calls take UTF-16 units");

std::wstring Widen(const std::string& utf8) {
  const std::u16string utf16 = kwtext::Utf8ToUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string Narrow(const wchar_t* utf16, int length) {
  if (utf16 == nullptr || length <= 0) return std::string();
  const std::u16string units(utf16, utf16 + length);
  return kwtext::Utf16ToUtf8(units);
}

std::string Narrow(const std::wstring& utf16) {
  return Narrow(utf16.data(), static_cast<int>(utf16.size()));
}

}  // namespace kwui::win32
