// Windows: file names through the code-page layer (see PathText.h). Includes the layer's own
// header and its plain-type bridge to the system, never <windows.h>.
#include "platform/files/win32/PathText.h"

#include <string>

#include "platform/text/CodePage.h"
#include "platform/text/win32/CodePageSystem.h"

namespace kwfs::win32 {

namespace {

using kwtext::win32::ConvertResult;

std::wstring FromUtf16(const std::u16string& text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace

bool WidePath(std::string_view path, std::wstring& out) {
  out.clear();
  const std::size_t zero = path.find('\0');
  if (zero != std::string_view::npos) path = path.substr(0, zero);
  std::u16string wide;
  if (kwtext::win32::ToUtf16(GetACP(), path, wide) != ConvertResult::kDone) return false;
  out = FromUtf16(wide);
  return true;
}

bool NarrowName(std::wstring_view name, std::string& out) {
  out.clear();
  const std::u16string wide(name.begin(), name.end());
  bool replaced = false;
  switch (kwtext::win32::FromUtf16(GetACP(), wide, '?', replaced, out)) {
    case ConvertResult::kDone: return !replaced;
    case ConvertResult::kInvalid:
    case ConvertResult::kFailed: break;
  }
  // The name as far as it goes, for a message: one "?" for each unit that cannot be had.
  std::string shown;
  for (char16_t unit : wide) shown += unit < 0x80 ? static_cast<char>(unit) : '?';
  out = shown;
  return false;
}

}  // namespace kwfs::win32
