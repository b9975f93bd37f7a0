// Tests of thousands grouping (ConvertComma64, ConvertComma) and byte-count cutting (GetDataLen).
#include "kwlib/format/Comma.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

struct IntCase {
  std::int64_t value;
  int width;
  std::string expected;
};

const std::vector<IntCase>& Int32Cases() {
  static const std::vector<IntCase> cases = {
      {0, 0, "0"},
      {7, 0, "7"},
      {999, 0, "999"},
      {1000, 0, "1,000"},
      {123456, 0, "123,456"},
      {1234567, 0, "1,234,567"},
      {-1, 0, "-1"},
      {-123, 0, "-123"},
      {-1234, 0, "-1,234"},
      {-123456, 0, "-123,456"},
      {std::numeric_limits<std::int32_t>::max(), 0, "2,147,483,647"},
      {std::numeric_limits<std::int32_t>::min(), 0, "-2,147,483,648"},
      {1234, 8, "   1,234"},
      {1234, -8, "1,234   "},
      {1234, 6, " 1,234"},
      {1234, 5, "1,234"},
      {1234, 1, "1,234"},
      {1234, -1, "1,234"},
      {-1234, 7, " -1,234"},
      {-1234, -7, "-1,234 "},
      {0, 3, "  0"},
  };
  return cases;
}

TEST(ConvertComma64Test, GroupsAndPads) {
  std::vector<IntCase> cases = Int32Cases();
  cases.push_back({std::numeric_limits<std::int64_t>::max(), 0, "9,223,372,036,854,775,807"});
  cases.push_back({std::numeric_limits<std::int64_t>::min(), 0, "-9,223,372,036,854,775,808"});
  cases.push_back({std::numeric_limits<std::int64_t>::min(), 30, "    -9,223,372,036,854,775,808"});
  cases.push_back({10000000000LL, 0, "10,000,000,000"});
  for (const IntCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width));
    EXPECT_EQ(ConvertComma64(c.value, c.width), c.expected);
  }
}

TEST(ConvertCommaTest, GroupsAndPads32BitValues) {
  for (const IntCase& c : Int32Cases()) {
    SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width));
    EXPECT_EQ(ConvertComma(static_cast<std::int32_t>(c.value), c.width), c.expected);
  }
}

TEST(ConvertCommaTest, WidthTheCFormattingCannotBuildLeavesTheTextUnpadded) {
  EXPECT_EQ(ConvertComma64(1234, INT_MIN), "1,234");
  EXPECT_EQ(ConvertComma(std::int32_t{-5}, INT_MIN), "-5");
}

TEST(ConvertCommaTest, TextFormChecksNothing) {
  struct Case {
    std::string text;
    int width;
    std::string expected;
  };
  const Case cases[] = {
      {"1234567", 0, "1,234,567"},
      {"123456", 0, "123,456"},
      {"1234.5", 0, "123,4.5"},
      {"+1234", 0, "+1,234"},
      {"-1234", 0, "-1,234"},
      {"0001234", 0, "0,001,234"},
      {"abcd", 0, "a,bcd"},
      {"", 0, ""},
      {"", 3, "   "},
      {"-", 0, "-"},
      {"-1", 0, "-1"},
      {"--123", 0, "--,123"},
      {"1234", 8, "   1,234"},
      {"1234", -8, "1,234   "},
      // Two-byte characters count byte by byte: the comma splits the first one.
      {"\xB0\xA1\xB0\xA1", 0, "\xB0,\xA1\xB0\xA1"},
      // The text is read up to its first zero byte.
      {std::string("12\0"
                   "345",
                   6),
       0, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" width " + std::to_string(c.width));
    EXPECT_EQ(ConvertComma(c.text, c.width), c.expected);
  }
}

// Texts beyond the 1000-byte work areas are grouped and padded whole.
TEST(ConvertCommaTest, LongTextsAreHandledWhole) {
  std::string digits;
  for (int i = 0; i < 1500; ++i) digits += static_cast<char>('0' + i % 10);

  const std::string grouped = ConvertComma(digits, 0);
  ASSERT_EQ(grouped.size(), 1500u + 499u);
  std::string withoutCommas;
  for (std::size_t i = 0; i < grouped.size(); ++i) {
    const bool commaPlace = (grouped.size() - i) % 4 == 0;  // every fourth byte from the right
    EXPECT_EQ(grouped[i] == ',', commaPlace) << "at " << i;
    if (grouped[i] != ',') withoutCommas += grouped[i];
  }
  EXPECT_EQ(withoutCommas, digits);

  const std::string padded = ConvertComma(digits, 2500);
  ASSERT_EQ(padded.size(), 2500u);
  EXPECT_EQ(padded.substr(0, 501), std::string(501, ' '));
  EXPECT_EQ(padded.substr(501), grouped);
  EXPECT_EQ(ConvertComma(digits, -2500), grouped + std::string(501, ' '));
}

struct CutCase {
  std::string text;
  int count;
  bool keepWhole;
  std::string expected;
};

TEST(GetDataLenTest, CutsTrimsAndKeepsTwoByteCharactersWhole) {
  const CutCase cases[] = {
      {"abcdef", 3, false, "abc"},
      {"abcdef", 3, true, "abc"},
      {"abc", 10, false, "abc"},
      {"abc", 3, true, "abc"},
      {"abc", 0, false, ""},
      {"abc", -1, true, ""},
      {"", 5, true, ""},
      {"ab   ", 5, false, "ab"},
      {"  ab", 4, false, "  ab"},
      {"ab \t\r\n", 6, false, "ab"},
      {"ab  cd", 4, false, "ab"},
      {"   ", 3, false, ""},
      // Byte N-1 is a lead byte and the text goes on: the trail byte comes along with K set.
      {"a\xB0\xA1"
       "b",
       2, true, "a\xB0\xA1"},
      {"a\xB0\xA1"
       "b",
       2, false, "a\xB0"},
      {"\xB0\xA1", 1, true, "\xB0\xA1"},
      {"\xB0\xA1\xB0\xA1", 3, true, "\xB0\xA1\xB0\xA1"},
      // The text ends right after that lead byte: it is dropped with K set.
      {"a\xB0", 2, true, "a"},
      {"a\xB0", 2, false, "a\xB0"},
      {"\xB0", 1, true, ""},
      // A trail byte at N-1 leaves the cut alone, also when it is itself 0x80 or above.
      {"\xB0\xA1\xB0\xA1", 2, true, "\xB0\xA1"},
      {"\xB0\xB0\xB0\xB0", 2, true, "\xB0\xB0"},
      {"\xB0\xB0\xB0", 3, true, "\xB0\xB0"},
      // A text shorter than N bytes stays as it is, lone lead byte included.
      {"a\xB0", 5, true, "a\xB0"},
      // Leading blanks stay also before a two-byte character.
      {"  \xB0\xA1x", 3, true, "  \xB0\xA1"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" count " + std::to_string(c.count) + (c.keepWhole ? " K" : ""));
    EXPECT_EQ(GetDataLen(c.text.c_str(), c.count, c.keepWhole), c.expected);
  }
}

TEST(GetDataLenTest, NullTextGivesEmpty) { EXPECT_EQ(GetDataLen(nullptr, 5, true), ""); }

// Counts around the 8192-byte stack area, where the cut moves to a heap buffer: the trail byte
// that comes along and the terminating zero must still fit.
TEST(GetDataLenTest, CountsAroundTheStackAreaKeepTheTrailByte) {
  for (int count : {8189, 8190, 8191, 8192, 8193, 20000}) {
    SCOPED_TRACE(count);
    std::string text(static_cast<std::size_t>(count) - 1, 'x');
    text +=
        "\xB0\xA1"
        "tail";
    EXPECT_EQ(GetDataLen(text.c_str(), count, true),
              text.substr(0, static_cast<std::size_t>(count) + 1));
    EXPECT_EQ(GetDataLen(text.c_str(), count, false),
              text.substr(0, static_cast<std::size_t>(count)));

    std::string endsInLead(static_cast<std::size_t>(count) - 1, 'y');
    endsInLead += '\xB0';
    EXPECT_EQ(GetDataLen(endsInLead.c_str(), count, true),
              endsInLead.substr(0, endsInLead.size() - 1));

    std::string blanks(static_cast<std::size_t>(count) + 5, ' ');
    blanks[0] = 'z';
    EXPECT_EQ(GetDataLen(blanks.c_str(), count, true), "z");
  }
}

TEST(GetDataLenTest, HugeCountOnShortTextReturnsTheText) {
  EXPECT_EQ(GetDataLen("abc  ", INT_MAX, true), "abc");
  EXPECT_EQ(GetDataLen("a\xB0", INT_MAX, true), "a\xB0");
}

}  // namespace
