// Tests of the code-page layer's POSIX half: the code page from the locale's variables and the
// system's locale data, 1252 through iconv, and the conversions with the system calls replaced
// where a full output or a failure has to be reached.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/text/posix/CodePageSystemCalls.h"

namespace {

// Restores the code page and the system calls after each test.
class CodePageSystemTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CodePageCalls() = DefaultCodePageSystemCalls();
    SetACP(0);
  }
};

// A fake environment and locale data for the locale tests.
std::map<std::string, std::string> g_env;
std::map<std::string, std::string> g_localeData;
std::vector<std::string> g_localesAsked;

const char* FakeGetEnv(const char* name) {
  auto it = g_env.find(name);
  return it == g_env.end() ? nullptr : it->second.c_str();
}

std::string FakeLocaleCharset(const char* name) {
  g_localesAsked.emplace_back(name);
  auto it = g_localeData.find(name);
  return it == g_localeData.end() ? std::string() : it->second;
}

void UseFakeLocale(std::map<std::string, std::string> env) {
  g_env = std::move(env);
  g_localeData = {{"C", "ANSI_X3.4-1968"}, {"ko_KR", "EUC-KR"}, {"ja_JP", "EUC-JP"}};
  g_localesAsked.clear();
  CodePageCalls().getEnv = FakeGetEnv;
  CodePageCalls().localeCharset = FakeLocaleCharset;
}

TEST_F(CodePageSystemTest, LocaleCodePageFollowsTheFirstSetVariable) {
  struct Row {
    std::map<std::string, std::string> env;
    unsigned expected;
  };
  const Row rows[] = {
      {{{"LANG", "ko_KR.EUC-KR"}}, 949},
      {{{"LANG", "ko_KR.eucKR"}}, 949},
      {{{"LANG", "ko_KR.CP949"}}, 949},
      {{{"LANG", "ko_KR.UHC"}}, 949},
      {{{"LANG", "en_US.UTF-8"}}, 65001},
      {{{"LANG", "C.utf8"}}, 65001},
      {{{"LANG", "ja_JP.SJIS"}}, 932},
      {{{"LANG", "ja_JP.Shift_JIS"}}, 932},
      {{{"LANG", "zh_CN.GBK"}}, 936},
      {{{"LANG", "zh_CN.GB18030"}}, 936},
      {{{"LANG", "zh_TW.Big5"}}, 950},
      {{{"LANG", "de_DE.ISO-8859-15@euro"}}, 1252},
      {{{"LANG", "sr_RS.UTF-8@latin"}}, 65001},
      {{{"LANG", "ja_JP.eucJP"}}, 1252},
      // LC_ALL before LC_CTYPE before LANG; an empty variable counts as unset.
      {{{"LC_ALL", "ko_KR.UTF-8"}, {"LC_CTYPE", "ja_JP.SJIS"}, {"LANG", "zh_TW.Big5"}}, 65001},
      {{{"LC_ALL", ""}, {"LC_CTYPE", "ja_JP.SJIS"}, {"LANG", "zh_TW.Big5"}}, 932},
      {{{"LC_CTYPE", ""}, {"LANG", "zh_TW.Big5"}}, 950},
      // Without a codeset the locale data decides; unknown locales and nothing set give 1252.
      {{{"LANG", "ko_KR"}}, 949},
      {{{"LANG", "ja_JP"}}, 1252},
      {{{"LANG", "xx_YY"}}, 1252},
      {{}, 1252},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const auto& [k, v] : row.env) trace += k + "=" + v + " ";
    SCOPED_TRACE(trace);
    UseFakeLocale(row.env);
    EXPECT_EQ(LocaleCodePage(), row.expected);
  }
}

TEST_F(CodePageSystemTest, LocaleWithoutVariablesAsksForTheCLocale) {
  UseFakeLocale({});
  EXPECT_EQ(LocaleCodePage(), 1252u);
  ASSERT_EQ(g_localesAsked.size(), 1u);
  EXPECT_EQ(g_localesAsked[0], "C");
}

TEST_F(CodePageSystemTest, GetAcpRemembersTheLocaleUntilSetAcpZero) {
  UseFakeLocale({{"LANG", "ko_KR.UTF-8"}});
  SetACP(0);
  EXPECT_EQ(GetACP(), 65001u);
  g_env = {{"LANG", "ko_KR.EUC-KR"}};
  EXPECT_EQ(GetACP(), 65001u);  // remembered
  SetACP(932);
  EXPECT_EQ(GetACP(), 932u);  // fixed
  SetACP(0);
  EXPECT_EQ(GetACP(), 949u);  // read again
}

TEST_F(CodePageSystemTest, UnassignedBytesOf1252BecomeQuestionMarks) {
  SetACP(1252);
  EXPECT_EQ(AnsiToUtf8("a\x81"
                       "b"),
            "a?b");
}

// Converters the fake open handed out and those it was asked to close.
int g_opened = 0;
int g_closed = 0;

void* CountingOpen(const char* to, const char* from) {
  void* c = DefaultCodePageSystemCalls().openConverter(to, from);
  if (c != nullptr) ++g_opened;
  return c;
}
void CountingClose(void* c) {
  ++g_closed;
  DefaultCodePageSystemCalls().closeConverter(c);
}
// Lets through at most four bytes of output per call, so every longer conversion meets a full
// output and has to go on.
ConvertStop FourBytesAtATime(void* c, const char** in, std::size_t* inLeft, char** out,
                             std::size_t* outLeft) {
  std::size_t room = *outLeft < 4 ? *outLeft : 4;
  const std::size_t before = room;
  const ConvertStop stop = DefaultCodePageSystemCalls().convert(c, in, inLeft, out, &room);
  *outLeft -= before - room;
  return stop;
}

TEST_F(CodePageSystemTest, ConversionsSurviveAFullOutputAndCloseTheirConverters) {
  g_opened = g_closed = 0;
  CodePageCalls().openConverter = CountingOpen;
  CodePageCalls().closeConverter = CountingClose;
  CodePageCalls().convert = FourBytesAtATime;
  SetACP(949);
  EXPECT_EQ(AnsiToUtf8("a\xB0\xA1\xFF"
                       "b\xB0\xA1\xB0\xA1\xB0\xA1"),
            "a\xEA\xB0\x80?b\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80");
  EXPECT_EQ(Utf8ToAnsi("a\xEA\xB0\x80\xF0\x9F\x98\x80"), "a\xB0\xA1?");
  char out[8];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\uAC00\uAC00", -1, out, 8, nullptr, nullptr), 5);
  EXPECT_EQ(std::string(out, 5), std::string("\xB0\xA1\xB0\xA1\0", 5));
  EXPECT_EQ(g_opened, 3);
  EXPECT_EQ(g_closed, 3);
}

void* RefuseOpen(const char*, const char*) { return nullptr; }
ConvertStop FailConvert(void*, const char**, std::size_t*, char**, std::size_t*) {
  return ConvertStop::kFailed;
}

TEST_F(CodePageSystemTest, FailedConversionsGiveNothing) {
  SetACP(949);
  for (int failure = 0; failure < 2; ++failure) {
    SCOPED_TRACE(failure == 0 ? "open refused" : "convert failed");
    CodePageCalls() = DefaultCodePageSystemCalls();
    g_opened = g_closed = 0;
    if (failure == 0) {
      CodePageCalls().openConverter = RefuseOpen;
    } else {
      CodePageCalls().openConverter = CountingOpen;
      CodePageCalls().closeConverter = CountingClose;
      CodePageCalls().convert = FailConvert;
    }
    EXPECT_EQ(AnsiToUtf8("\xB0\xA1"), "");
    EXPECT_EQ(Utf8ToAnsi("\xEA\xB0\x80"), "");
    char out[8];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", -1, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(g_opened, g_closed);
  }
}

}  // namespace
