// GetUserDefaultLangID: the user's default language as the platform numbers languages
// (primary language in the low 10 bits, sub-language, mostly the territory, above them).
//
//   if (GetUserDefaultLangID() == 0x0412) { /* Korean (Korea) */ }
//   LangIdFromLocaleName("en_GB.UTF-8");     // 0x0809 (2057)
//
// On POSIX the language is the locale of messages: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty. Errors: none raise; what cannot be read counts as "C".
#pragma once

#include <cstdint>
#include <string>

using LANGID = std::uint16_t;

constexpr LANGID kLangEnglishUS = 0x0409;    // 1033
constexpr LANGID kLangKoreanKorea = 0x0412;  // 1042

// The user's default language (see above).
LANGID GetUserDefaultLangID();

// The identifier of a POSIX locale name "language[_TERRITORY][.charset][@modifier]", letters in
// any case: a known language and territory give their identifier (ko_KR 0x0412, ko_KP 0x0812,
// en_GB 0x0809, ja_JP 0x0411, zh_CN 0x0804, de_DE 0x0407, ...); a known language with no or
// another territory gives the language's own default (ko 0x0412, en 0x0409, zh 0x0804, ...);
// "", "C", "POSIX", C.UTF-8 and unknown languages give 0x0409 (English, United States).
LANGID LangIdFromLocaleName(const std::string& locale);

namespace kwshell {
// The locale name the language comes from (per OS: posix/ reads the environment).
std::string UserLocaleName();
}  // namespace kwshell
