// Tests of the account, licence, resident, business and postal number layouts.
#include "kwlib/format/Ident.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct LayoutCase {
  std::string text;
  std::string expected;
};

// "서울" in code page 949: a region name of two two-byte characters.
const std::string kSeoul = "\xBC\xAD\xBF\xEF";

TEST(GetSplitBankNoTest, Layouts) {
  const LayoutCase cases[] = {
      {"", ""},
      {"1", "1"},
      {"123", "123"},
      {"12345", "123-45"},
      {"123456", "123-456"},
      {"1234567890", "123-456-7890"},
      {"123456789012", "123-456-7890-12"},
      {"12345678901234", "123-456-7890-1234"},
      {"1234567890123456", "123-456-7890-1234-56"},
      {"123456789012345678901", "123-456-7890-1234-5678901"},
      {"123-456-78-90", "123-456-7890"},
      {" 12 34\t5", "123-45"},
      {"1\xB0\xA1"
       "2345",
       "123-45"},
      {"no digits", ""},
      // A leading "-" is the first character of the first group; later ones are dropped.
      {"-12345", "-12-345"},
      {"-", "-"},
      {" -12345", "123-45"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(GetSplitBankNo(c.text), c.expected);
  }
}

TEST(ParseRegNoTest, Layouts) {
  const LayoutCase cases[] = {
      {"", ""},
      {"12", "12"},
      {"123", "123"},
      {"1234", "123-4"},
      {"12345", "123-45"},
      {"123456", "123-45-6"},
      {"1234567890", "123-45-67890"},
      {"123456789012", "123-45-6789012"},
      {"123-45-67890", "123-45-67890"},
      {"-1234567890", "-12-34-567890"},
      {"abc", ""},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(ParseRegNo(c.text), c.expected);
  }
}

TEST(ParseZipCodeTest, Layouts) {
  const LayoutCase cases[] = {
      {"", ""},
      {"12", "12"},
      {"123", "123"},
      {"12345", "123-45"},
      {"123456", "123-456"},
      {"12345678", "123-456"},
      {"123-456", "123-456"},
      {"\xBF\xEC 06236", "062-36"},
      {"-12345", "-12-345"},
      {"zip", ""},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(ParseZipCode(c.text), c.expected);
  }
}

TEST(GetSplitLicNoTest, Layouts) {
  const LayoutCase cases[] = {
      {"", ""},
      {kSeoul + " 12-345678-90", kSeoul + "12-345678-90"},
      {kSeoul + "1234567890", kSeoul + "12-345678-90"},
      {"  " + kSeoul + " 12 345678 90\r\n", kSeoul + "12-345678-90"},
      {"1234567890", "12-345678-90"},
      {"12-345678-90", "12-345678-90"},
      {"123456789012", "12-345678-90"},
      {"12345", "12-345"},
      {"12", "12"},
      {"1", "1"},
      {"\t12 3456 78\n", "12-345678"},
      {kSeoul, kSeoul},
      {"  " + kSeoul + "  ", kSeoul},
      {"no digits", ""},
      // 0x80 itself does not begin a region name.
      {"\x80"
       "1234",
       "12-34"},
      // The region name takes 4 bytes whatever they are; the digits after it are laid out.
      {"\xB0\xA1"
       "12345678901",
       "\xB0\xA1"
       "12"
       "34-567890-1"},
      {"\xB0\xA1", "\xB0\xA1"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(GetSplitLicNo(c.text), c.expected);
  }
}

TEST(GetSplitJuminNoTest, Halves) {
  const struct {
    std::string text;
    std::string front;
    std::string back;
  } cases[] = {
      {"9001011234567", "900101", "1234567"},
      {"900101-1234567", "900101", "-123456"},
      {"90010112345678", "900101", "1234567"},
      {"900101", "900101", ""},
      {"9001011", "900101", "1"},
      {"9001", "9001", ""},
      {"", "", ""},
      {"90010 1234567 ", "90010", "1234567"},
      {"900101 234567", "900101", " 234567"},
      {"900101\t\r\n", "900101", ""},
      {"\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1", "\xB0\xA1\xB0\xA1\xB0\xA1", "\xB0\xA1"},
      // Each half is read up to its first zero byte.
      {std::string("9001\0"
                   "11234567",
                   13),
       "9001", "1234567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    std::string front = "old";
    std::string back = "old";
    GetSplitJuminNo(c.text, front, back);
    EXPECT_EQ(front, c.front);
    EXPECT_EQ(back, c.back);
  }
}

TEST(GetSplitJuminNoTest, HalvesMayBeTheInputItself) {
  std::string text = "9001011234567";
  std::string back;
  GetSplitJuminNo(text, text, back);
  EXPECT_EQ(text, "900101");
  EXPECT_EQ(back, "1234567");

  std::string other = "8502022345678";
  std::string front;
  GetSplitJuminNo(other, front, other);
  EXPECT_EQ(front, "850202");
  EXPECT_EQ(other, "2345678");
}

// Long inputs are laid out whole: the rest group of the account number and of the business
// registration number keeps every digit.
TEST(IdentLongInputTest, RestGroupsKeepEveryDigit) {
  const std::string digits(1500, '4');
  EXPECT_EQ(GetSplitBankNo(digits), "444-444-4444-4444-" + std::string(1486, '4'));
  EXPECT_EQ(ParseRegNo(digits), "444-44-" + std::string(1495, '4'));
  EXPECT_EQ(ParseZipCode(digits), "444-444");
  EXPECT_EQ(GetSplitLicNo(digits), "44-444444-44");
}

}  // namespace
