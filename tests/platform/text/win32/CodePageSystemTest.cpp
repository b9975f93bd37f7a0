// Tests of the code-page layer's Windows half against the system itself: the code page is the
// system's, which Wine takes from the locale (LANG, LC_ALL), and the system's tables and
// conversions stand where they differ from the POSIX half's.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/base/Environment.h"
#include "platform/text/CodePage.h"
#include "platform/text/win32/CodePageSystem.h"
#include "tests/platform/text/CodePageTestSupport.h"

namespace {

using CodePageSystemTest = kwtexttest::CodePageTest;

TEST_F(CodePageSystemTest, TheLocaleCodePageIsTheSystems) {
  EXPECT_EQ(LocaleCodePage(), kwtext::win32::SystemAnsiCodePage());
  SetACP(0);
  EXPECT_EQ(GetACP(), kwtext::win32::SystemAnsiCodePage());
}

// Run by CTest once with LANG=ko_KR.UTF-8 and once with LANG=C.UTF-8 (see CMakeLists.txt); the
// code page the system takes from them is 949 and 1252.
TEST_F(CodePageSystemTest, TheSystemCodePageFollowsTheLocale) {
  const std::optional<std::string> expected = kwbase::GetEnv("KW_EXPECTED_ACP");
  if (!expected) GTEST_SKIP() << "run with KW_EXPECTED_ACP and a LANG of its locale";
  EXPECT_EQ(LocaleCodePage(), static_cast<unsigned>(std::stoul(*expected)));
}

TEST_F(CodePageSystemTest, UnassignedBytesOf1252AreTheControlsOfThoseNumbers) {
  SetACP(1252);
  EXPECT_EQ(AnsiToUtf8("a\x81"
                       "b"),
            "a\xC2\x81"
            "b");
  EXPECT_EQ(Utf8ToAnsi("a\xC2\x81"
                       "b"),
            "a\x81"
            "b");
}

TEST_F(CodePageSystemTest, OtherSingleBytePagesUpperCaseTheirOwnLetters) {
  // 1251: Cyrillic small a (0xE0) and its capital (0xC0); 1250: l with stroke (0xB3, 0xA3).
  EXPECT_EQ(AnsiUpperCaseEx(1251, "a\xE0"), "A\xC0");
  EXPECT_EQ(AnsiUpperCaseEx(1250, "\xB3"), "\xA3");
}

}  // namespace
