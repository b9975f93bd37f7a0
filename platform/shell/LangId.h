// GetUserDefaultLangID: the user's default language as the platform numbers languages
// (primary language in the low 10 bits, sub-language, mostly the territory, above them), and
// LangIdFromLocaleName, the identifier of a POSIX locale name.
//
//   if (GetUserDefaultLangID() == 0x0412) { /* Korean (Korea) */ }
//   LangIdFromLocaleName("en_GB.UTF-8");     // 0x0809 (2057)
//
// On POSIX the language is the locale of messages: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty. On Windows GetUserDefaultLangID is the system's own, declared as
// <winnls.h> declares it (this header and <windows.h> may be included in either order).
// Errors: none raise; what cannot be read counts as "C".
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/SystemTypes.h"  // LANGID

constexpr LANGID kLangEnglishUS = 0x0409;    // 1033
constexpr LANGID kLangKoreanKorea = 0x0412;  // 1042

// The user's default language (see above).
#if defined(_WIN32)
KW_SYSTEM_API LANGID KW_WINAPI GetUserDefaultLangID(void);
#else
LANGID GetUserDefaultLangID();
#endif

// The identifier of a POSIX locale name "language[_TERRITORY][.charset][@modifier]", letters in
// any case: a known language and territory give their identifier (ko_KR 0x0412, ko_KP 0x0812,
// en_GB 0x0809, ja_JP 0x0411, zh_CN 0x0804, de_DE 0x0407, ...); a known language with no or
// another territory gives the language's own default (ko 0x0412, en 0x0409, zh 0x0804, ...);
// "", "C", "POSIX", C.UTF-8 and unknown languages give 0x0409 (English, United States).
LANGID LangIdFromLocaleName(const std::string& locale);
