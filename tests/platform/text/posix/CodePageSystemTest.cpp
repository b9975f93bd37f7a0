// Tests of the code-page layer's POSIX half: the code page from the locale's variables (a made-up
// environment) and the system's locale data, 1252 through iconv, and the conversions with the
// system calls replaced where a full output or a failure has to be reached.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/text/posix/CodePageSystemCalls.h"
#include "tests/support/FakeEnvironment.h"

namespace {

using kwtext::CodePageSystemCalls;
using Variables = kwtest::FakeEnvironment::Variables;

// Forgets the code page after each test.
class CodePageSystemTest : public ::testing::Test {
 protected:
  void TearDown() override { SetACP(0); }
};

// Locale data of its own: the character sets of a few locales, and the locales asked for.
class FakeLocaleData : public CodePageSystemCalls {
 public:
  std::error_code LocaleCharset(const char* name, std::string& charset) override {
    asked.emplace_back(name);
    auto it = charsets.find(name);
    if (it == charsets.end()) return std::make_error_code(std::errc::no_such_file_or_directory);
    charset = it->second;
    return {};
  }
  std::map<std::string, std::string> charsets = {
      {"C", "ANSI_X3.4-1968"}, {"ko_KR", "EUC-KR"}, {"ja_JP", "EUC-JP"}};
  std::vector<std::string> asked;
};

// A made-up environment and locale data, installed while it lives.
struct FakeLocale {
  explicit FakeLocale(Variables variables) : env(std::move(variables)) {}
  kwtest::FakeEnvironment env;
  FakeLocaleData data;
  kwbase::ScopedOverride<kwbase::Environment> useEnv{env};
  kwbase::ScopedOverride<CodePageSystemCalls> useData{data};
};

TEST_F(CodePageSystemTest, LocaleCodePageFollowsTheFirstSetVariable) {
  struct Row {
    Variables env;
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
    FakeLocale locale(row.env);
    EXPECT_EQ(LocaleCodePage(), row.expected);
  }
}

TEST_F(CodePageSystemTest, LocaleWithoutVariablesAsksForTheCLocale) {
  FakeLocale locale(Variables{});
  EXPECT_EQ(LocaleCodePage(), 1252u);
  ASSERT_EQ(locale.data.asked.size(), 1u);
  EXPECT_EQ(locale.data.asked[0], "C");
}

TEST_F(CodePageSystemTest, GetAcpRemembersTheLocaleUntilSetAcpZero) {
  FakeLocale locale(Variables{{"LANG", "ko_KR.UTF-8"}});
  SetACP(0);
  EXPECT_EQ(GetACP(), 65001u);
  locale.env.Set("LANG", "ko_KR.EUC-KR");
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

// Counts the converters opened and closed, and lets through at most four bytes of output per
// conversion call, so every longer conversion meets a full output and has to go on.
class FourBytesAtATime : public CodePageSystemCalls {
 public:
  std::error_code OpenConverter(const char* to, const char* from, void*& c) override {
    const std::error_code error = CodePageSystemCalls::OpenConverter(to, from, c);
    if (!error) ++opened;
    return error;
  }
  std::error_code CloseConverter(void* c) override {
    ++closed;
    return CodePageSystemCalls::CloseConverter(c);
  }
  std::error_code Convert(void* c, const char** in, std::size_t* inLeft, char** out,
                          std::size_t* outLeft) override {
    std::size_t room = *outLeft < 4 ? *outLeft : 4;
    const std::size_t before = room;
    const std::error_code stop = CodePageSystemCalls::Convert(c, in, inLeft, out, &room);
    *outLeft -= before - room;
    return stop;
  }
  int opened = 0;
  int closed = 0;
};

TEST_F(CodePageSystemTest, ConversionsSurviveAFullOutputAndCloseTheirConverters) {
  FourBytesAtATime calls;
  kwbase::ScopedOverride<CodePageSystemCalls> use(calls);
  SetACP(949);
  EXPECT_EQ(AnsiToUtf8("a\xB0\xA1\xFF"
                       "b\xB0\xA1\xB0\xA1\xB0\xA1"),
            "a\xEA\xB0\x80?b\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80");
  EXPECT_EQ(Utf8ToAnsi("a\xEA\xB0\x80\xF0\x9F\x98\x80"), "a\xB0\xA1?");
  char out[8];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\uAC00\uAC00", -1, out, 8, nullptr, nullptr), 5);
  EXPECT_EQ(std::string(out, 5), std::string("\xB0\xA1\xB0\xA1\0", 5));
  EXPECT_EQ(calls.opened, 3);
  EXPECT_EQ(calls.closed, 3);
}

// Refuses every converter.
class NoConverter : public CodePageSystemCalls {
 public:
  std::error_code OpenConverter(const char*, const char*, void*&) override {
    return std::make_error_code(std::errc::invalid_argument);
  }
};

// Opens and closes real converters, counted, whose conversions all fail.
class FailingConverter : public FourBytesAtATime {
 public:
  std::error_code Convert(void*, const char**, std::size_t*, char**, std::size_t*) override {
    return std::make_error_code(std::errc::bad_file_descriptor);
  }
};

TEST_F(CodePageSystemTest, FailedConversionsGiveNothing) {
  SetACP(949);
  for (int failure = 0; failure < 2; ++failure) {
    SCOPED_TRACE(failure == 0 ? "open refused" : "convert failed");
    NoConverter none;
    FailingConverter failing;
    kwbase::ScopedOverride<CodePageSystemCalls> use(
        failure == 0 ? static_cast<CodePageSystemCalls&>(none) : failing);
    EXPECT_EQ(AnsiToUtf8("\xB0\xA1"), "");
    EXPECT_EQ(Utf8ToAnsi("\xEA\xB0\x80"), "");
    char out[8];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a", -1, out, 8, nullptr, nullptr), 0);
    EXPECT_EQ(failing.opened, failing.closed);
  }
}

TEST_F(CodePageSystemTest, AsciiInTheNamedCodePagesNeedsNoConverter) {
  NoConverter none;
  kwbase::ScopedOverride<CodePageSystemCalls> use(none);
  const std::string ascii = "SOFTWARE\\Microsoft 0x7F \x7F";
  for (unsigned cp : {949u, 932u, 936u, 950u, 1252u}) {
    SCOPED_TRACE(cp);
    SetACP(cp);
    EXPECT_EQ(AnsiToUtf8(ascii), ascii);
    EXPECT_EQ(Utf8ToAnsi(ascii), ascii);
    EXPECT_EQ(AnsiToUtf8(ascii + "\xB0"), "");  // a byte above 127 still asks for one
  }
  SetACP(874);  // a code page the layer does not name: even ASCII goes to the system
  EXPECT_EQ(AnsiToUtf8(ascii), "");
}

}  // namespace
