// Windows: the system's code-page calls (GetACP, IsDBCSLeadByteEx, CharUpperBuffW,
// MultiByteToWideChar, WideCharToMultiByte) for win32/CodePage.cpp. Only <windows.h> and this
// unit's own header are included here.
#include "platform/text/win32/CodePageSystem.h"

#include <windows.h>

#include <climits>

namespace kwtext::win32 {

namespace {

constexpr UINT kUtf8 = 65001;

// The Windows calls take lengths as int, and -1 tells them the text is zero-terminated, so a
// longer text has to be turned away before the cast.
bool FitsInt(std::size_t n) { return n <= static_cast<std::size_t>(INT_MAX); }

}  // namespace

unsigned SystemAnsiCodePage() { return GetACP(); }

bool SystemIsLeadByte(unsigned codePage, unsigned char b) {
  return IsDBCSLeadByteEx(codePage, b) != FALSE;
}

char16_t SystemUpperCase(char16_t c) {
  WCHAR unit = static_cast<WCHAR>(c);
  // Upper-cases in place, which is why c is copied first; the explicit length of 1 means no
  // terminator is needed.
  CharUpperBuffW(&unit, 1);
  return static_cast<char16_t>(unit);
}

ConvertResult ToUtf16(unsigned codePage, std::string_view text, std::u16string& out) {
  out.clear();
  // The system call rejects a zero length and returns 0, which would read as a failure below, so
  // empty text is answered here.
  if (text.empty()) return ConvertResult::kDone;
  if (!FitsInt(text.size())) return ConvertResult::kFailed;
  const int inSize = static_cast<int>(text.size());
  // With no output buffer the call only measures. The length passed in is explicit, so size counts
  // no terminator.
  const int size =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), inSize, nullptr, 0);
  if (size <= 0) {
    // The distinction steers the caller: after kInvalid, ToUtf16Replacing retries character by
    // character, while kFailed makes it give up.
    return GetLastError() == ERROR_NO_UNICODE_TRANSLATION ? ConvertResult::kInvalid
                                                          : ConvertResult::kFailed;
  }
  out.resize(static_cast<std::size_t>(size));
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), inSize,
                          reinterpret_cast<LPWSTR>(out.data()), size) != size) {
    out.clear();
    return ConvertResult::kFailed;
  }
  return ConvertResult::kDone;
}

ConvertResult FromUtf16(unsigned codePage, std::u16string_view wide, char replacement,
                        bool& replaced, std::string& out) {
  out.clear();
  replaced = false;
  if (wide.empty()) return ConvertResult::kDone;
  if (!FitsInt(wide.size())) return ConvertResult::kFailed;
  const auto* in = reinterpret_cast<LPCWCH>(wide.data());
  const int inSize = static_cast<int>(wide.size());
  // UTF-8 takes neither a default character nor best-fit flags; unpaired surrogates are refused.
  const bool utf8 = codePage == kUtf8;
  // Best-fit mapping would swap in a lookalike character without setting usedDefault, so replaced
  // would stay false for a changed text.
  const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  const char defaultChar[2] = {replacement, '\0'};
  BOOL usedDefault = FALSE;
  // For UTF-8 both trailing pointers must be null, or the call fails with an invalid parameter.
  const int size = WideCharToMultiByte(codePage, flags, in, inSize, nullptr, 0,
                                       utf8 ? nullptr : defaultChar, utf8 ? nullptr : &usedDefault);
  if (size <= 0) {
    return utf8 && GetLastError() == ERROR_NO_UNICODE_TRANSLATION ? ConvertResult::kInvalid
                                                                  : ConvertResult::kFailed;
  }
  out.resize(static_cast<std::size_t>(size));
  // Cleared so that the flag reports the call that writes the bytes, not the measuring one.
  usedDefault = FALSE;
  if (WideCharToMultiByte(codePage, flags, in, inSize, out.data(), size,
                          utf8 ? nullptr : defaultChar, utf8 ? nullptr : &usedDefault) != size) {
    out.clear();
    return ConvertResult::kFailed;
  }
  // Stays false for UTF-8, where the system is given no flag to set.
  replaced = usedDefault != FALSE;
  return ConvertResult::kDone;
}

}  // namespace kwtext::win32
