// Tests of the strict 64-bit integer conversion (StrToInt64, TryStrToInt64).
#include "platform/text/StrToInt64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/base/Exception.h"

namespace {

// Runs one table of texts through both entry points, so that TryStrToInt64 and StrToInt64 are held
// to the same verdict and the same value on each row. Where the first answers false and leaves its
// output alone, the second must raise EConvertError, whose message is checked separately. Two
// sweeps then put each of the 256 byte values behind a digit and behind the $ prefix, to catch
// characters the table does not name.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The text is a std::string because some rows hold zero bytes, which a plain C string would cut
// off.
struct Row {
  std::string text;
  bool converts;
  std::int64_t value;  // when it converts
};

// The magnitude 9223372036854775808 is one above kMax, so it converts only behind a minus sign.
// The literal with a zero byte is split in two because "\02" would be read as a single octal
// escape; the explicit length 3 keeps the zero.
const Row kRows[] = {
    // decimal, signs, leading blanks
    {"0", true, 0},
    {"123", true, 123},
    {"-123", true, -123},
    {"+123", true, 123},
    {"-0", true, 0},
    {"007", true, 7},
    {"  42", true, 42},
    {"   -42", true, -42},
    // hexadecimal behind each prefix, either case of digits, with and without a sign
    {"$1F", true, 31},
    {"$1f", true, 31},
    {"0x1f", true, 31},
    {"0X1F", true, 31},
    {"x1f", true, 31},
    {"X1f", true, 31},
    {"$0", true, 0},
    {"$0001", true, 1},
    {"-$1F", true, -31},
    {"+0x10", true, 16},
    {" -0x10", true, -16},
    // the two ends of the signed range and one past each
    {"9223372036854775807", true, kMax},
    {"9223372036854775808", false, 0},
    {"-9223372036854775808", true, kMin},
    {"-9223372036854775809", false, 0},
    {"$7FFFFFFFFFFFFFFF", true, kMax},
    {"$8000000000000000", false, 0},  // never read as a negative two's-complement value
    {"$FFFFFFFFFFFFFFFF", false, 0},
    {"-$8000000000000000", true, kMin},
    {"-$8000000000000001", false, 0},
    {"99999999999999999999999", false, 0},
    {"0x10000000000000000", false, 0},
    // empty texts, prefixes and signs without digits
    {"", false, 0},
    {"   ", false, 0},
    {"-", false, 0},
    {"+", false, 0},
    {"$", false, 0},
    {"0x", false, 0},
    {"x", false, 0},
    {"-$", false, 0},
    // anything else in the text
    {"12abc", false, 0},
    {"12 ", false, 0},
    {"1 2", false, 0},
    {"- 1", false, 0},
    {"--1", false, 0},
    {"+-1", false, 0},
    {"\t12", false, 0},
    {"\n12", false, 0},
    {"1.5", false, 0},
    {"1e3", false, 0},
    {"$1G", false, 0},
    {"$-1", false, 0},
    {"0x$1", false, 0},
    {"0x0x1", false, 0},
    {"00x1", false, 0},
    {"$ 1", false, 0},
    {"1F", false, 0},  // hex digits need a prefix
    {"\xB1", false, 0},
    {std::string("1\0"
                 "2",
                 3),
     false, 0},
    {std::string("12\0", 3), false, 0},
};

TEST(StrToInt64, ConvertsOrRefusesEachText) {
  for (const Row& row : kRows) {
    SCOPED_TRACE("text \"" + row.text + "\"");
    // No row expects this value, so a failed conversion that wrote to its output, even a 0, shows
    // up below.
    std::int64_t value = 0x5A5A;
    EXPECT_EQ(TryStrToInt64(row.text, value), row.converts);
    if (row.converts) {
      EXPECT_EQ(value, row.value);
      EXPECT_EQ(StrToInt64(row.text), row.value);
    } else {
      EXPECT_EQ(value, 0x5A5A) << "value must stay unchanged on failure";
      EXPECT_THROW(StrToInt64(row.text), EConvertError);
    }
  }
}

TEST(StrToInt64, ErrorNamesTheText) {
  try {
    StrToInt64("12abc");
    FAIL() << "no EConvertError raised";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12abc' is not a valid integer value");
  }
}

TEST(StrToInt64, EveryByteAfterADigitIsRefusedUnlessItIsADigit) {
  for (int b = 0; b < 256; ++b) {
    // Appending a char, not a C string, makes b = 0 a real second byte: that text has length 2 and
    // must be refused.
    const std::string text = std::string("1") + static_cast<char>(b);
    SCOPED_TRACE("byte " + std::to_string(b));
    std::int64_t value = 0;
    const bool digit = b >= '0' && b <= '9';
    EXPECT_EQ(TryStrToInt64(text, value), digit);
    if (digit) {
      // The digit joins the leading 1: '7' makes "17", which is 10 + 7.
      EXPECT_EQ(value, 10 + (b - '0'));
    }
  }
}

TEST(StrToInt64, EveryByteAfterAHexPrefixIsAcceptedOnlyAsAHexDigit) {
  for (int b = 0; b < 256; ++b) {
    const std::string text = std::string("$") + static_cast<char>(b);
    SCOPED_TRACE("byte " + std::to_string(b));
    // Stays -1 for a byte that must be refused; 'f' and 'F' both give 15.
    int expected = -1;
    if (b >= '0' && b <= '9') expected = b - '0';
    if (b >= 'a' && b <= 'f') expected = b - 'a' + 10;
    if (b >= 'A' && b <= 'F') expected = b - 'A' + 10;
    std::int64_t value = 0;
    EXPECT_EQ(TryStrToInt64(text, value), expected >= 0);
    if (expected >= 0) {
      EXPECT_EQ(value, expected);
    }
  }
}

}  // namespace
