// Windows: the system's code-page calls behind plain C++ types, so that the layer's half
// (win32/CodePage.cpp, which defines the layer's own GetACP and kin) and <windows.h>, which
// declares the system's functions of those names, never meet in one file.
//
// Errors: reported by results; nothing raises. Thread-safe (the system's calls are).
#pragma once

#include <string>
#include <string_view>

namespace kwtext::win32 {

// The system's ANSI code page (GetACP).
unsigned SystemAnsiCodePage();

// The system's lead bytes (IsDBCSLeadByteEx).
bool SystemIsLeadByte(unsigned codePage, unsigned char b);

// The system's upper case of one UTF-16 unit (CharUpperBuffW); c itself when it has none.
char16_t SystemUpperCase(char16_t c);

enum class ConvertResult {
  kDone,     // all of the input converted
  kInvalid,  // the input holds a sequence that is no character of the source (nothing converted)
  kFailed,   // the conversion cannot be made (an unknown code page, no room)
};

// The UTF-16 form of text in codePage (MultiByteToWideChar with MB_ERR_INVALID_CHARS): kDone with
// out set, or kInvalid / kFailed. An empty text gives kDone and an empty out.
ConvertResult ToUtf16(unsigned codePage, std::string_view text, std::u16string& out);

// The codePage form of UTF-16 text (WideCharToMultiByte without best-fit mappings): a character
// the code page lacks becomes replacement and sets replaced. For UTF-8 (65001) an unpaired
// surrogate gives kInvalid instead; for other code pages the system decides about those. An
// empty text gives kDone and an empty out.
ConvertResult FromUtf16(unsigned codePage, std::u16string_view wide, char replacement,
                        bool& replaced, std::string& out);

}  // namespace kwtext::win32
