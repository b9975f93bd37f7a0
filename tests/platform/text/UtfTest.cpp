// Tests of the UTF-8 and UTF-16 converter: tables of well-formed and broken texts both ways,
// every lead byte, and every scalar value there and back.
#include "platform/text/Utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using kwtext::Utf16ToUtf8;
using kwtext::Utf8LeadLength;
using kwtext::Utf8ToUtf16;

TEST(UtfTest, Utf8ToUtf16) {
  struct Row {
    std::string utf8;
    std::u16string utf16;
  };
  const Row rows[] = {
      {"", u""},
      {"abc", u"abc"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},  // zero characters are kept
      {"\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
      {"\xEA\xB0\x80\xEF\xBF\xBF", u"\uAC00\uFFFF"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      // Broken: one U+FFFD for every byte that begins no well-formed sequence.
      {"\x80", u"\uFFFD"},
      {"\xC0\x80", u"\uFFFD\uFFFD"},                      // overlong
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},            // a surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xF5\xFF", u"\uFFFD\uFFFD"},
      {"\xE0\x80", u"\uFFFD\uFFFD"},  // cut short by the end
      {"\xE2\x82"
       "a",
       u"\uFFFD\uFFFDa"},             // cut short by another character
      {"\xB0\xA1", u"\uFFFD\uFFFD"},  // code page 949 text is no UTF-8
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.utf8));
    EXPECT_EQ(Utf8ToUtf16(row.utf8), row.utf16);
  }
}

TEST(UtfTest, Utf16ToUtf8) {
  struct Row {
    std::u16string utf16;
    std::string utf8;
  };
  const Row rows[] = {
      {u"", ""},
      {u"abc", "abc"},
      {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {u"\u0080\u07FF\u0800\uAC00\uFFFF", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEA\xB0\x80\xEF\xBF\xBF"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      // Unpaired surrogates: one U+FFFD each.
      {u"\xD83D", "\xEF\xBF\xBD"},
      {u"\xDE00"
       "a",
       "\xEF\xBF\xBD"
       "a"},
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a low before a high is no pair
      {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.utf8));
    EXPECT_EQ(Utf16ToUtf8(row.utf16), row.utf8);
  }
}

TEST(UtfTest, LeadLengthOfEveryByte) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::size_t expected = b < 0x80   ? 1
                                 : b < 0xC2 ? 0
                                 : b < 0xE0 ? 2
                                 : b < 0xF0 ? 3
                                 : b < 0xF5 ? 4
                                            : 0;
    EXPECT_EQ(Utf8LeadLength(static_cast<unsigned char>(b)), expected);
  }
}

TEST(UtfTest, EveryScalarValueGoesThereAndBack) {
  for (std::uint32_t v = 0; v <= 0x10FFFF; ++v) {
    if (v >= 0xD800 && v <= 0xDFFF) continue;
    std::u16string wide;
    if (v < 0x10000) {
      wide += static_cast<char16_t>(v);
    } else {
      wide += static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF));
    }
    const std::string utf8 = Utf16ToUtf8(wide);
    ASSERT_EQ(utf8.size(), v < 0x80 ? 1u : v < 0x800 ? 2u : v < 0x10000 ? 3u : 4u) << v;
    ASSERT_EQ(Utf8LeadLength(static_cast<unsigned char>(utf8[0])), utf8.size()) << v;
    ASSERT_EQ(Utf8ToUtf16(utf8), wide) << v;
  }
}

}  // namespace
