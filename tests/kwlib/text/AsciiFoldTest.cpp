// Tests of the ASCII-only folding comparison and search.
#include "kwlib/text/AsciiFold.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AsciiFoldTest, FoldsOnlyTheSmallAsciiLetters) {
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const unsigned expected = (b >= 'a' && b <= 'z') ? b - 32 : b;
    EXPECT_EQ(AsciiFold(static_cast<unsigned char>(b)), expected);
  }
}

TEST(AsciiFoldTest, CompareStopsWhereBothEnd) {
  struct Row {
    const char* a;
    const char* b;
    std::size_t n;
    int sign;
  };
  const Row rows[] = {
      {"abc", "ABC", 3, 0},  {"abc", "ABD", 3, -1}, {"abd", "ABC", 3, 1},
      {"ab", "AB", 10, 0},    // both end together
      {"ab", "ABC", 10, -1},  // the shorter one is smaller
      {"abc", "ABx", 2, 0},  {"", "", 5, 0},        {"\xE9", "\xC9", 1, 1},  // exact above 127
      {"[", "{", 1, -1},                                                     // '{' is not a letter
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " / " + row.b);
    const int r = AsciiCompareNoCase(row.a, row.b, row.n);
    EXPECT_EQ((r > 0) - (r < 0), row.sign);
  }
}

TEST(AsciiFoldTest, FindEveryByteValueAsAFirstByte) {
  // Each byte value as the pattern's first byte, found in either case where it is a letter and
  // only as itself otherwise.
  for (unsigned b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char c = static_cast<char>(b);
    const char other = static_cast<char>(b ^ 0x20);
    const bool letter = (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
    const std::string text = std::string("..") + other + "x" + c + "x";
    const std::string pattern = std::string(1, c) + "X";
    const char* hit = FindNoCase(text.data(), text.size(), pattern.data(), pattern.size());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit - text.data(), letter ? 2 : 4);
  }
}

TEST(AsciiFoldTest, FindTable) {
  struct Row {
    std::string text, pattern;
    long expected;  // offset, or -1
  };
  const Row rows[] = {
      {"xxAbCxx", "abc", 2},
      {"abc", "abcd", -1},
      {"abc", "", 0},
      {"", "", 0},
      {"", "a", -1},
      {"aab", "ab", 1},
      {"abab", "BAB", 1},
      {"ab", "b", 1},
      {std::string("a\0B", 3), std::string("\0b", 2), 1},  // zero bytes are ordinary here
      {"\xE9t\xC9T", "\xC9t", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text + " / " + row.pattern);
    const char* hit =
        FindNoCase(row.text.data(), row.text.size(), row.pattern.data(), row.pattern.size());
    EXPECT_EQ(hit == nullptr ? -1 : hit - row.text.data(), row.expected);
  }
}

}  // namespace
