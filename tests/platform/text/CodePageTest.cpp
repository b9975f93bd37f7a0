// Tests of the code-page layer common to every system: the chosen code page, character-set
// names, lead bytes, upper-casing and the conversions. The system's half has its own tests in
// posix/ and win32/.
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/text/CodePageTestSupport.h"

namespace {

using kwtexttest::CodePageTest;

TEST_F(CodePageTest, SetAcpFixesTheCodePageAndZeroFollowsTheSystemAgain) {
  SetACP(932);
  EXPECT_EQ(GetACP(), 932u);
  SetACP(65001);
  EXPECT_EQ(GetACP(), 65001u);
  SetACP(0);
  EXPECT_EQ(GetACP(), LocaleCodePage());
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
       "x?y"},                        // 0xFF is no character of CP949
      {949, true, "x\xB0", "x?"},     // a lead byte at the end
      {949, true, "\xB0\x20", "? "},  // a lead byte before a blank: only it goes
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "cp " << row.cp << " \"" << row.in << "\"");
    SetACP(row.cp);
    EXPECT_EQ(row.toUtf8 ? AnsiToUtf8(row.in) : Utf8ToAnsi(row.in), row.expected);
  }
}

TEST_F(CodePageTest, AnsiToUtf16) {
  struct Row {
    unsigned cp;
    std::string ansi;
    std::u16string wide;
  };
  const Row rows[] = {
      {949, "a\xB0\xA1z", u"a\uAC00z"},
      {949, "\x8C\x63", u"\uB620"},
      {949, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // zero bytes convert too
      {949, "x\xFFy", u"x?y"},                                    // 0xFF is no character of CP949
      {949, "x\xB0", u"x?"},                                      // a lead byte at the end
      {1252, "\xE9\x80", u"\u00E9\u20AC"},
      {65001, "\xEB\xAC\xB8\xF0\x9F\x98\x80", u"\uBB38\U0001F600"},
      {65001, "/\xFF-\xC3", u"/?-?"},  // not UTF-8: one "?" a byte
      {949, "", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "cp " << row.cp << " \"" << row.ansi << "\"");
    SetACP(row.cp);
    EXPECT_EQ(AnsiToUtf16(row.ansi), row.wide);
  }
}

TEST_F(CodePageTest, ACodePageWithoutConverterGivesNothing) {
  SetACP(54321);
  EXPECT_EQ(AnsiToUtf8("abc"), "");
  EXPECT_EQ(Utf8ToAnsi("abc"), "");
  EXPECT_EQ(AnsiToUtf16("abc"), u"");
  char out[8];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, out, 8, nullptr, nullptr), 0);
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

}  // namespace
