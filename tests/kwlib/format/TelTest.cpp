// Tests of the telephone-number checks and of GetSplitTel's group layouts.
#include "kwlib/format/Tel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes an int so that bytes from 0x80 up compare as 128 to 255, and compares ranges directly so
// that the locale has no say.
bool IsAsciiDigit(int b) { return b >= '0' && b <= '9'; }

TEST(TelCheckTest, EveryByteIsClassified) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(CheckNum(one), IsAsciiDigit(b));
    EXPECT_EQ(CheckNum("12" + one + "34"), IsAsciiDigit(b));
    // A lone "-" is refused because the first character must be a digit; between "0" and "1" on
    // the next line the same byte is accepted.
    EXPECT_EQ(CheckTel(one), IsAsciiDigit(b));
    EXPECT_EQ(CheckTel("0" + one + "1"), IsAsciiDigit(b) || b == '-');
    // The prefix starts with "0" and brings the text to five bytes, the shortest accepted length,
    // so the last byte alone decides.
    EXPECT_EQ(CheckTelEx("0123" + one), IsAsciiDigit(b));
  }
}

TEST(TelCheckTest, CheckNum) {
  // The empty text passes because no byte in it breaks the rule, unlike in CheckTel and
  // CheckTelEx. The zero byte counts as an ordinary non-digit, so the whole string length is
  // examined.
  const struct {
    std::string text;
    bool expected;
  } cases[] = {
      {"", true},
      {"0123456789", true},
      {"-1", false},
      {"1-", false},
      {" 1", false},
      {"\xA3\xB1", false},  // a two-byte (full-width) digit
      {std::string("1\0"
                   "2",
                   3),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(CheckNum(c.text), c.expected);
  }
}

TEST(TelCheckTest, CheckTel) {
  // Hyphens may repeat or end the text, as in "0---", but may not begin it.
  const struct {
    std::string text;
    bool expected;
  } cases[] = {
      {"", false},
      {"-", false},
      {"-021234", false},
      {"0", true},
      {"0---", true},
      {"02-123-4567", true},
      {"02--1234-", true},
      {"02 123 4567", false},
      {"(02)1234", false},
      {"+8221234", false},
      {"02-1234-567\xB0\xA1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(CheckTel(c.text), c.expected);
  }
}

TEST(TelCheckTest, CheckTelEx) {
  // Here hyphens are refused everywhere. A leading "0" needs at least five digits in all; without
  // it, length is not enough, as "12345" and "17001234" show.
  const struct {
    std::string text;
    bool expected;
  } cases[] = {
      {"", false},          {"0123", false},  // four digits are too few, even after "0"
      {"01234", true},      {"0212345678", true},   {"15881234", true}, {"16001234", true},
      {"15", false},        {"17001234", false},    {"12345", false},   {"02-1234-5678", false},
      {"0212 5678", false}, {"1588123\xB0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(CheckTelEx(c.text), c.expected);
  }
}

struct SplitCase {
  std::string text;
  std::string plain;
  std::string masked;
};

TEST(GetSplitTelTest, LayoutTable) {
  // The last four digits are set apart first, then the area group is taken from the front, and the
  // middle group gets what is left. "050123456" gives up "3456", then "0501" from the remaining
  // "05012", which leaves "2" in the middle. With "02123" only "0" remains for the area group, so
  // there is no middle group. Masking replaces the last group by four stars.
  const SplitCase cases[] = {
      {"021234567", "02-123-4567", "02-123-****"},           // 9, "02": 2-3-4
      {"0212345678", "02-1234-5678", "02-1234-****"},        // 10, "02": 2-4-4
      {"0311234567", "031-123-4567", "031-123-****"},        // 10, other "0": 3-3-4
      {"01012345678", "010-1234-5678", "010-1234-****"},     // 11, other "0": 3-4-4
      {"05012345678", "0501-234-5678", "0501-234-****"},     // 11, "050": 4-3-4
      {"050412345678", "0504-1234-5678", "0504-1234-****"},  // 12, "050": 4-4-4
      {"15881234", "1588-1234", "1588-****"},                // 8 without "0": 4-4
      {"1234567", "123-4567", "123-****"},                   // 7 without "0": 3-4
      {"123456789", "1234-5-6789", "1234-5-****"},           // 9 without "0": 4-1-4
      {"12345", "1-2345", "1-****"},                         // 5: 1-4
      {"1234", "1234", "****"},                              // 4: no hyphen
      {"0123", "0123", "****"},
      {"123", "123", "123-****"},  // 1 to 3: the digits alone
      {"12", "12", "12-****"},
      {"0", "0", "0-****"},
      {"", "", "****"},
      // Fewer digits than the area group wants: the area group takes what remains.
      {"02123", "0-2123", "0-****"},
      {"021234", "02-1234", "02-****"},
      {"0212345", "02-1-2345", "02-1-****"},
      {"05012345", "0501-2345", "0501-****"},
      {"050123456", "0501-2-3456", "0501-2-****"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(GetSplitTel(c.text, false), c.plain);
    EXPECT_EQ(GetSplitTel(c.text, true), c.masked);
  }
}

TEST(GetSplitTelTest, HyphensAreDroppedAndTheNumberRegrouped) {
  // The given hyphens have no influence on the groups: "010-12-345678" becomes "01012345678" and
  // is then split 3-4-4.
  const SplitCase cases[] = {
      {"02-1234-5678", "02-1234-5678", "02-1234-****"},
      {"0-2-1234-5678", "02-1234-5678", "02-1234-****"},
      {"021234-5678-", "02-1234-5678", "02-1234-****"},
      {"010-12-345678", "010-1234-5678", "010-1234-****"},
      {"1-2", "12", "12-****"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(GetSplitTel(c.text, false), c.plain);
    EXPECT_EQ(GetSplitTel(c.text, true), c.masked);
  }
}

TEST(GetSplitTelTest, TextsThatAreNotNumbersComeBackUnchangedAndUnmasked) {
  // Each row breaks the rule CheckTel applies, a digit first and then digits or hyphens. The empty
  // text is not listed, because masking turns it into "****".
  const std::string cases[] = {
      "(02)1234-5678",
      "02 1234 5678",
      " 0212345678",
      "+82212345678",
      "-0212345678",
      "-",
      "---",
      "02.1234.5678",
      "02-1234-\xB0\xA1",
      "\xA3\xB0\xA3\xB2",  // full-width digits
      std::string("0212\0"
                  "345678",
                  10),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE("\"" + text + "\"");
    EXPECT_EQ(GetSplitTel(text, false), text);
    EXPECT_EQ(GetSplitTel(text, true), text);
  }
}

TEST(GetSplitTelTest, MiddleGroupIsCutToItsFirst100Digits) {
  // Of the 110 middle digits the last ten are dropped, while the final group still comes from the
  // end of the text, "9876".
  std::string middle;
  for (int i = 0; i < 110; ++i) middle += static_cast<char>('0' + i % 10);
  const std::string text = "02" + middle + "9876";
  EXPECT_EQ(GetSplitTel(text, false), "02-" + middle.substr(0, 100) + "-9876");
  EXPECT_EQ(GetSplitTel(text, true), "02-" + middle.substr(0, 100) + "-****");

  // Exactly 100 middle digits is the largest count that loses nothing.
  const std::string exactly100 = "02" + middle.substr(0, 100) + "9876";
  EXPECT_EQ(GetSplitTel(exactly100, false), "02-" + middle.substr(0, 100) + "-9876");
}

// Inputs past the 1000-byte work area are handled whole, never cut or overrun.
TEST(GetSplitTelTest, LongInputsAreHandledWhole) {
  // The whole text is read to find the last four digits, but the limit of 100 for the middle group
  // still applies to the 1500 fives.
  const std::string digits = "031" + std::string(1500, '5') + "1234";
  EXPECT_EQ(GetSplitTel(digits, false), "031-" + std::string(100, '5') + "-1234");

  std::string hyphenated;
  // This makes 1400 bytes with 700 digits. Without a leading "0" the area group takes four, the
  // last four are masked, and the 692 between them are cut to 100.
  for (int i = 0; i < 700; ++i) hyphenated += "1-";
  EXPECT_EQ(GetSplitTel(hyphenated, true), "1111-" + std::string(100, '1') + "-****");

  // The only non-digit is the last of 1501 bytes, so a check that stopped at 1000 bytes would take
  // the text for a number.
  const std::string notANumber = std::string(1500, '7') + "x";
  EXPECT_EQ(GetSplitTel(notANumber, true), notANumber);
}

}  // namespace
