// Windows: the code page and the user's language are the system's, which Wine takes from the
// locale a process starts in; the program's captions are Korean exactly when the language is
// Korean (Korea).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/shell/LangId.h"
#include "platform/text/CodePage.h"

namespace {

// Run by CTest once with LANG=ko_KR.UTF-8 and once with LANG=C.UTF-8 (see CMakeLists.txt).
TEST(UserLanguage, FollowsTheLocale) {
  const char* codePage = std::getenv("KW_EXPECTED_ACP");
  const char* language = std::getenv("KW_EXPECTED_LANGID");
  if (codePage == nullptr || language == nullptr)
    GTEST_SKIP() << "run with KW_EXPECTED_ACP, KW_EXPECTED_LANGID and a LANG of their locale";
  SetACP(0);
  EXPECT_EQ(GetACP(), static_cast<unsigned>(std::atoi(codePage)));
  const LANGID expected = static_cast<LANGID>(std::atoi(language));
  EXPECT_EQ(GetUserDefaultLangID(), expected);
  // The main window keeps its Korean captions for 1042 only, English ones for every other.
  EXPECT_EQ(GetUserDefaultLangID() == kLangKoreanKorea, expected == 1042);
}

}  // namespace
