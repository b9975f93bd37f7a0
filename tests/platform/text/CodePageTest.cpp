// Tests of the code-page layer: the code page from the locale, lead bytes, upper-casing and the
// conversions, with the system calls replaced where a failure has to be reached.
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Restores the code page and the system calls after each test.
class CodePageTest : public ::testing::Test {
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

TEST_F(CodePageTest, LocaleCodePageFollowsTheFirstSetVariable) {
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

TEST_F(CodePageTest, LocaleWithoutVariablesAsksForTheCLocale) {
  UseFakeLocale({});
  EXPECT_EQ(LocaleCodePage(), 1252u);
  ASSERT_EQ(g_localesAsked.size(), 1u);
  EXPECT_EQ(g_localesAsked[0], "C");
}

TEST_F(CodePageTest, GetAcpRemembersTheLocaleUntilSetAcpZero) {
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

TEST_F(CodePageTest, CharsetNamesMapBothWays) {
  const std::pair<const char*, unsigned> names[] = {
      {"utf-8", 65001},     {"UTF8", 65001},      {"euc-kr", 949},    {"EUC_KR", 949},
      {"ms-cp949", 949},    {"windows-949", 949}, {"shift-jis", 932}, {"MS932", 932},
      {"Windows-31J", 932}, {"gb2312", 936},      {"cp936", 936},     {"big5-hkscs", 950},
      {"CP950", 950},       {"ISO-8859-1", 1252}, {"", 1252},         {"KOI8-R", 1252},
  };
  for (const auto& [name, cp] : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CodePageFromCharset(name), cp);
  }
  EXPECT_EQ(CharsetForCodePage(949), "CP949");
  EXPECT_EQ(CharsetForCodePage(932), "CP932");
  EXPECT_EQ(CharsetForCodePage(936), "GBK");
  EXPECT_EQ(CharsetForCodePage(950), "CP950");
  EXPECT_EQ(CharsetForCodePage(1252), "CP1252");
  EXPECT_EQ(CharsetForCodePage(65001), "UTF-8");
  EXPECT_EQ(CharsetForCodePage(1251), "CP1251");
  SetACP(949);
  EXPECT_EQ(CharsetForCodePage(CP_ACP), "CP949");
}

TEST_F(CodePageTest, LeadBytesOfEveryCodePageForAllByteValues) {
  struct Page {
    unsigned cp;
    bool (*isLead)(unsigned b);
  };
  const Page pages[] = {
      {949, [](unsigned b) { return b >= 0x81 && b <= 0xFE; }},
      {936, [](unsigned b) { return b >= 0x81 && b <= 0xFE; }},
      {950, [](unsigned b) { return b >= 0x81 && b <= 0xFE; }},
      {932, [](unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }},
      {65001, [](unsigned) { return false; }},
      {1252, [](unsigned) { return false; }},
      {1251, [](unsigned) { return false; }},
  };
  for (const Page& page : pages) {
    SetACP(page.cp);
    for (unsigned b = 0; b < 256; ++b) {
      SCOPED_TRACE(::testing::Message() << "cp " << page.cp << " byte " << b);
      const auto byte = static_cast<std::uint8_t>(b);
      EXPECT_EQ(IsDBCSLeadByteEx(page.cp, byte), page.isLead(b));
      EXPECT_EQ(IsDBCSLeadByte(byte), page.isLead(b));
      EXPECT_EQ(IsDBCSLeadByteEx(CP_ACP, byte), page.isLead(b));
      EXPECT_EQ(DBCSLeadByteTable(page.cp)[b], page.isLead(b));
    }
  }
}

TEST_F(CodePageTest, UpperCasingOfEverySingleByte) {
  // A text of one byte: a lone lead byte has no second byte, so only the letter rules apply.
  for (unsigned cp : {949u, 932u, 65001u, 1252u}) {
    for (unsigned b = 0; b < 256; ++b) {
      SCOPED_TRACE(::testing::Message() << "cp " << cp << " byte " << b);
      unsigned expected = (b >= 'a' && b <= 'z') ? b - 32 : b;
      if (cp == 1252) {
        if (b >= 0xE0 && b <= 0xFE && b != 0xF7) expected = b - 32;
        if (b == 0x9A) expected = 0x8A;
        if (b == 0x9C) expected = 0x8C;
        if (b == 0x9E) expected = 0x8E;
        if (b == 0xFF) expected = 0x9F;
      }
      const std::string in(1, static_cast<char>(b));
      EXPECT_EQ(AnsiUpperCaseEx(cp, in), std::string(1, static_cast<char>(expected)));
    }
  }
}

TEST_F(CodePageTest, UpperCasingOfLongTextsAtEveryAlignment) {
  // Long ASCII stretches are upper-cased eight bytes at a time; the result must not depend on
  // where a stretch starts or on what breaks it.
  std::string ascii;
  std::string asciiUpper;
  for (int round = 0; round < 2; ++round) {
    for (unsigned b = 1; b < 128; ++b) {
      ascii += static_cast<char>(b);
      asciiUpper += static_cast<char>((b >= 'a' && b <= 'z') ? b - 32 : b);
    }
  }
  for (unsigned cp : {949u, 65001u, 1252u}) {
    for (std::size_t shift = 0; shift < 8; ++shift) {
      SCOPED_TRACE(::testing::Message() << "cp " << cp << " shift " << shift);
      const std::string pad(shift, 'q');
      const std::string padUpper(shift, 'Q');
      EXPECT_EQ(AnsiUpperCaseEx(cp, pad + ascii), padUpper + asciiUpper);
      // A lead byte inside a stretch: in 949 the letter after it is its second byte.
      const std::string text = pad +
                               "abcdefg\xB0"
                               "abcdefghijk";
      const std::string second = cp == 949 ? "a" : "A";
      EXPECT_EQ(AnsiUpperCaseEx(cp, text), padUpper + "ABCDEFG\xB0" + second + "BCDEFGHIJK");
    }
  }
}

TEST_F(CodePageTest, UpperCasingNeverChangesASecondByte) {
  for (unsigned cp : {949u, 932u, 936u, 950u}) {
    const auto& lead = DBCSLeadByteTable(cp);
    for (unsigned l = 0; l < 256; ++l) {
      if (!lead[l]) continue;
      for (unsigned t = 0; t < 256; ++t) {
        const std::string pair{static_cast<char>(l), static_cast<char>(t)};
        ASSERT_EQ(AnsiUpperCaseEx(cp, pair), pair) << "cp " << cp << " " << l << " " << t;
      }
    }
  }
}

TEST_F(CodePageTest, UpperCasingTable) {
  struct Row {
    unsigned cp;
    std::string in;
    std::string expected;
  };
  const Row rows[] = {
      {949, "abc XYZ 09", "ABC XYZ 09"},
      {949,
       "\x8C\x63"
       "c",
       "\x8C\x63"
       "C"},  // second byte 'c' of U+B620 stays
      {949,
       "\xB0\xB0\xB0"
       "a",
       "\xB0\xB0\xB0"
       "a"},  // the run pairs up: "a" is a second byte
      {949,
       "\xB0\xB0"
       "a",
       "\xB0\xB0"
       "A"},
      {932,
       "\xB1"
       "a",
       "\xB1"
       "A"},  // half-width katakana is one byte in 932
      {949,
       "\xB1"
       "a",
       "\xB1"
       "a"},  // ...and a lead byte in 949
      {65001,
       "\xC3\xA9"
       "e",
       "\xC3\xA9"
       "E"},  // UTF-8: only ASCII letters
      {1252, "\xE9t\xE9", "\xC9T\xC9"},
      {949, std::string("a\0b", 3), std::string("A\0B", 3)},
      {949, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "cp " << row.cp << " \"" << row.in << "\"");
    EXPECT_EQ(AnsiUpperCaseEx(row.cp, row.in), row.expected);
    SetACP(row.cp);
    EXPECT_EQ(AnsiUpperCase(row.in), row.expected);
    std::string inPlace = row.in;
    AnsiUpperCaseInPlace(CP_ACP, inPlace.data(), inPlace.size());
    EXPECT_EQ(inPlace, row.expected);
  }
}

TEST_F(CodePageTest, AnsiAndUtf8Conversions) {
  struct Row {
    unsigned cp;
    std::string ansi;
    std::string utf8;
  };
  const Row rows[] = {
      {949, "\xB0\xA1", "\xEA\xB0\x80"},  // U+AC00
      {949, "\x8C\x63", "\xEB\x98\xA0"},  // U+B620: CP949, not in EUC-KR
      {949, "a\xB0\xA1z", "a\xEA\xB0\x80z"},
      {949, std::string("a\0b", 3), std::string("a\0b", 3)},  // zero bytes convert too
      {932, "\x82\xA0", "\xE3\x81\x82"},                      // U+3042
      {936, "\xD6\xD0", "\xE4\xB8\xAD"},                      // U+4E2D
      {950, "\xA4\xA4", "\xE4\xB8\xAD"},
      {1252, "\xE9\x80", "\xC3\xA9\xE2\x82\xAC"},  // e acute, euro sign
      {949, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "cp " << row.cp << " \"" << row.ansi << "\"");
    SetACP(row.cp);
    EXPECT_EQ(AnsiToUtf8(row.ansi), row.utf8);
    EXPECT_EQ(Utf8ToAnsi(row.utf8), row.ansi);
  }
}

TEST_F(CodePageTest, WhatCannotConvertBecomesAQuestionMark) {
  struct Row {
    unsigned cp;
    bool toUtf8;
    std::string in;
    std::string expected;
  };
  const Row rows[] = {
      {949, false, "x\xF0\x9F\x98\x80y", "x?y"},  // an emoji: one "?" for the whole character
      {949, false, "x\xFFy", "x?y"},              // not UTF-8 at all
      {949, false, "x\xEA\xB0", "x?"},            // cut inside a character
      {1252, false, "\xEA\xB0\x80", "?"},
      {949, true,
       "x\xFF"
       "y",
       "x?y"},                     // 0xFF is no character of CP949
      {949, true, "x\xB0", "x?"},  // a lead byte at the end
      {1252, true,
       "a\x81"
       "b",
       "a?b"},                        // 0x81 is unassigned in 1252
      {949, true, "\xB0\x20", "? "},  // a lead byte before a blank: only it goes
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "cp " << row.cp << " \"" << row.in << "\"");
    SetACP(row.cp);
    EXPECT_EQ(row.toUtf8 ? AnsiToUtf8(row.in) : Utf8ToAnsi(row.in), row.expected);
  }
}

TEST_F(CodePageTest, Utf8CodePageLeavesTextAsItIs) {
  SetACP(65001);
  const std::string odd = "\xFF\xFE not UTF-8 \xC3";
  EXPECT_EQ(AnsiToUtf8(odd), odd);
  EXPECT_EQ(Utf8ToAnsi(odd), odd);
}

TEST_F(CodePageTest, WideCharToMultiByteSizesAndResults) {
  SetACP(949);
  const char16_t text[] = u"a\uAC00";
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 2, nullptr, 0, nullptr, nullptr), 3);

  char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  bool usedDefault = true;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, 8, nullptr, &usedDefault), 4);
  EXPECT_EQ(std::string(out, 5), std::string("a\xB0\xA1\0x", 5));
  EXPECT_FALSE(usedDefault);

  // Too small: nothing reported as written.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, 3, nullptr, nullptr), 0);

  // Other code pages by number.
  const char16_t hiragana[] = u"\u3042";
  ASSERT_EQ(WideCharToMultiByte(932, 0, hiragana, 1, out, 8, nullptr, nullptr), 2);
  EXPECT_EQ(std::string(out, 2), "\x82\xA0");
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, hiragana, 1, out, 8, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(out, 3), "\xE3\x81\x82");
}

TEST_F(CodePageTest, MultiByteToWideCharSizesResultsAndInvalidBytes) {
  SetACP(949);
  struct Row {
    unsigned codePage;
    std::string text;
    std::uint32_t flags;
    std::u16string expected;  // empty: the call fails
  };
  const Row rows[] = {
      {CP_ACP, "a\xB0\xA1", 0, u"a\uAC00"},
      {CP_UTF8, "a\xEA\xB0\x80", 0, u"a\uAC00"},
      {932, "\x82\xA0", 0, u"\u3042"},
      {CP_UTF8, std::string("a\0b", 3), 0, std::u16string(u"a\0b", 3)},  // zero bytes convert
      {CP_UTF8,
       "a\xFF"
       "b",
       0, u"a\uFFFDb"},  // not UTF-8
      {CP_UTF8,
       "a\xFF"
       "b",
       MB_ERR_INVALID_CHARS, u""},
      {CP_UTF8, "a\xEA\xB0", 0, u"a\uFFFD"},  // cut short
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const int count = static_cast<int>(row.text.size());
    const int size =
        MultiByteToWideChar(row.codePage, row.flags, row.text.data(), count, nullptr, 0);
    ASSERT_EQ(size, static_cast<int>(row.expected.size()));
    if (size == 0) continue;
    std::u16string out(static_cast<std::size_t>(size), u'x');
    EXPECT_EQ(
        MultiByteToWideChar(row.codePage, row.flags, row.text.data(), count, out.data(), size),
        size);
    EXPECT_EQ(out, row.expected);
    if (size > 1) {  // too small (0 would ask for the size)
      EXPECT_EQ(MultiByteToWideChar(row.codePage, row.flags, row.text.data(), count, out.data(),
                                    size - 1),
                0);
    }
  }
  char16_t wide[4] = {};
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -1, wide, 4), 3);  // with its terminator
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", 0, wide, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "ab", -2, wide, 4), 0);
}

TEST_F(CodePageTest, WideCharToMultiByteDefaultCharacter) {
  SetACP(949);
  struct Row {
    std::u16string wide;
    const char* defaultChar;
    std::string expected;
  };
  const Row rows[] = {
      {u"a\U0001F600b", nullptr, "a?b"},  // a surrogate pair is one character
      {u"a\U0001F600b", "#", "a#b"},
      {u"a\xD800"
       u"b",
       nullptr, "a?b"},             // an unpaired high surrogate
      {u"a\xDC00", nullptr, "a?"},  // an unpaired low surrogate at the end
      {u"\u0E01", "*", "*"},        // Thai: not in 949
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    char out[16] = {};
    bool usedDefault = false;
    const int n = WideCharToMultiByte(CP_ACP, 0, row.wide.data(), static_cast<int>(row.wide.size()),
                                      out, sizeof out, row.defaultChar, &usedDefault);
    EXPECT_EQ(std::string(out, n > 0 ? static_cast<std::size_t>(n) : 0), row.expected);
    EXPECT_TRUE(usedDefault);
  }
}

TEST_F(CodePageTest, WideCharToMultiByteRefusesBadArguments) {
  const char16_t text[] = u"ab";
  char out[4];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, nullptr, -1, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 0, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -2, out, 4, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 4, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, -1, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(54321, 0, text, -1, out, 4, nullptr, nullptr), 0);  // no converter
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

TEST_F(CodePageTest, ConversionsSurviveAFullOutputAndCloseTheirConverters) {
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

TEST_F(CodePageTest, FailedConversionsGiveNothing) {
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
