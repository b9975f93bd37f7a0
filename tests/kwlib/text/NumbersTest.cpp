// Tests of the digit routines, the letter-pair form, MemPtr and the wide-text conversions.
#include "kwlib/text/Numbers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "kwlib/Kwhash.h"
#include "platform/text/CodePage.h"

namespace {

using NumbersTest = TextTest;

// The parameter is unsigned, so bytes above 127 arrive as 128 to 255 and never as negative
// numbers. The bounds are written out, which keeps the expected results free of any locale.
bool IsDigit(unsigned b) { return b >= '0' && b <= '9'; }

// Both routines get the same text, because they differ mainly in how they treat the hyphen.
// GetStrNum keeps hyphens wherever they stand, GetStrToNum only one on the very first byte: "--5"
// stays "--5" in the first and becomes "-5" in the second.
TEST_F(NumbersTest, DigitTables) {
  struct Row {
    std::string text, num, toNum;  // GetStrNum and GetStrToNum results
  };
  const std::vector<Row> rows = {
      {"010-1234-5678", "010-1234-5678", "01012345678"},
      {"-12,345 won", "-12345", "-12345"},
      {"1.5", "15", "15"},
      {"3.14", "314", "314"},
      {"1-2-3", "1-2-3", "123"},
      {" -5", "-5", "5"},  // a blank before the sign loses it for GetStrToNum
      {"+5", "5", "5"},
      {"--5", "--5", "-5"},
      {"-", "-", "-"},
      {"no digits", "", ""},
      {"", "", ""},
      {"1\xB0\xA1"
       "2",
       "12", "12"},                      // a two-byte character between digits goes whole
      {"\xB3\xB2\xEF\xBC\x91", "", ""},  // bytes above 127 are never digits
      {std::string("1\0"
                   "2",
                   3),
       "1", "12"},  // GetStrNum stops at a zero byte, GetStrToNum not
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(GetStrNum(row.text), row.num);
    EXPECT_EQ(GetStrToNum(row.text), row.toNum);
  }
}

// The loop starts at 1 because a zero byte ends the text for GetStrNum, which would need another
// expectation; the table above has a row for it.
TEST_F(NumbersTest, DigitClassificationForAllByteValues) {
  for (unsigned b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char c = static_cast<char>(b);
    const std::string inner = std::string("1") + c + "2";
    const std::string kept(1, c);
    // The "2" behind the tested byte has to survive even when that byte could be the lead byte of
    // a two-byte character, so a routine that blindly skipped two bytes would fail here.
    EXPECT_EQ(GetStrNum(inner), "1" + (IsDigit(b) || c == '-' ? kept : "") + "2");
    EXPECT_EQ(GetStrToNum(inner), "1" + (IsDigit(b) ? kept : "") + "2");
    // At the front a hyphen counts as a sign, so GetStrToNum keeps it here although it dropped the
    // same byte between two digits above.
    const std::string first = std::string(1, c) + "7";
    EXPECT_EQ(GetStrToNum(first), (IsDigit(b) || c == '-' ? kept : "") + "7");
  }
}

// Each round adds a digit, an "x" and a hyphen, so 9000 bytes go in and 6000 must come out. A
// result cut off at some fixed size would show.
TEST_F(NumbersTest, LongTextsAreHandledWhole) {
  std::string text;
  std::string digits;
  for (int i = 0; i < 3000; ++i) {
    text += static_cast<char>('0' + i % 10);
    text += "x-";
    digits += static_cast<char>('0' + i % 10);
    digits += '-';
  }
  EXPECT_EQ(GetStrNum(text), digits);
}

// A byte turns into two letters, the high four bits first, each counted up from the seed: 0xB0
// gives base + 11 and then base + 0. Decoding must bring back the same byte for all 256 values.
TEST_F(NumbersTest, LetterPairFormOfEveryByteValue) {
  const int base = buf_getseed();
  for (unsigned b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char byte = static_cast<char>(b);
    const std::string pair = BinToStr(&byte, 1);
    ASSERT_EQ(pair.size(), 2u);
    // The cast matters where base plus the half-byte goes beyond 127, since a plain char may be
    // signed and would then compare as negative.
    EXPECT_EQ(static_cast<unsigned char>(pair[0]), base + (b >> 4));
    EXPECT_EQ(static_cast<unsigned char>(pair[1]), base + (b & 15));
    std::string work = pair;
    // The start value -1 is one that a decoded pair cannot give, so the 1 expected below must have
    // been written by the call.
    int count = -1;
    StrToBin(work.data(), count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(static_cast<unsigned char>(work[0]), b);
    // Decoding works in place: the byte lands on the first letter and the terminator on the
    // second.
    EXPECT_EQ(work[1], '\0');
  }
}

// The data contains a zero byte, so the decoded length can be told only from the count, not by
// looking for a terminator.
TEST_F(NumbersTest, LetterPairRoundTripOfAllBytes) {
  std::string data;
  for (int b = 0; b < 256; ++b) data += static_cast<char>(b);
  const std::string letters = BinToStr(data.data(), static_cast<int>(data.size()));
  ASSERT_EQ(letters.size(), 512u);
  const int base = buf_getseed();
  for (char c : letters) {
    EXPECT_GE(static_cast<unsigned char>(c), base);
    EXPECT_LT(static_cast<unsigned char>(c), base + 16);
  }
  std::string work = letters;
  int count = 0;
  StrToBin(work.data(), count);
  EXPECT_EQ(count, 256);
  EXPECT_EQ(work.substr(0, 256), data);
}

TEST_F(NumbersTest, LetterPairEdges) {
  // The letters for 0 and 15 are computed from buf_getseed, so the expectations follow the seed
  // instead of fixing certain letters.
  const std::string base(1, static_cast<char>(buf_getseed()));
  const std::string fifteen(1, static_cast<char>(buf_getseed() + 15));
  EXPECT_EQ(BinToStr("\x00\xFF", 2), base + base + fifteen + fifteen);
  EXPECT_EQ(BinToStr("abc", 0), "");
  EXPECT_EQ(BinToStr("abc", -1), "");
  EXPECT_EQ(BinToStr(nullptr, 3), "");

  std::string work = base + base + fifteen + fifteen;
  int count = 0;
  StrToBin(work.data(), count);
  EXPECT_EQ(count, 2);
  // Three bytes are compared although the count is 2: the third is the terminator that must follow
  // the decoded bytes directly.
  EXPECT_EQ(work.substr(0, 3), std::string("\x00\xFF\x00", 3));

  struct Row {
    std::string letters;
    std::string bytes;  // the decoded bytes
  };
  // Letters are taken in pairs: base, fifteen, base gives 0 * 16 + 15 = 0x0F, and the third letter
  // has no partner. The "ab" row uses fixed letters, so its value is worked out from the seed and
  // cut to eight bits.
  const Row rows[] = {
      {"", ""},
      {base, ""},  // a lone letter is ignored
      {base + fifteen + base, std::string(1, '\x0F')},
      {"ab", std::string(1, static_cast<char>((('a' - buf_getseed()) * 16 + ('b' - buf_getseed())) &
                                              0xFF))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.letters);
    // An exact heap copy: a read past the terminator would be caught.
    std::unique_ptr<char[]> exact(new char[row.letters.size() + 1]);
    std::memcpy(exact.get(), row.letters.c_str(), row.letters.size() + 1);
    int n = -1;
    StrToBin(exact.get(), n);
    EXPECT_EQ(n, static_cast<int>(row.bytes.size()));
    EXPECT_EQ(std::string(exact.get(), row.bytes.size()), row.bytes);
    EXPECT_EQ(exact[row.bytes.size()], '\0');
  }
  // A null text must still set the count, so the 5 has to become 0.
  int n = 5;
  StrToBin(nullptr, n);
  EXPECT_EQ(n, 0);
}

// The expected value is the offset of the hit, with -1 for a null result. The length -2 is a mark
// of this table and is resolved before the call, while -1 is passed on because MemPtr gives
// negative lengths a meaning of their own. With a block length of 5, "def" is not found in
// "abcdef", as it would need the byte at offset 5.
TEST_F(NumbersTest, MemPtrTable) {
  struct Row {
    std::string block, pattern;
    int blockLength, patternLength;  // -2: the std::string's size
    long expected;
  };
  const std::vector<Row> rows = {
      {"abcdef", "def", -2, -2, 3},     // ends at the end of the block
      {"abcdef", "abcdef", -2, -2, 0},  // the whole block
      {"abc", "abcd", -2, -2, -1},      // longer than the block
      {"abc", "", -2, -2, 0},           // an empty pattern at the start
      {"", "", -2, -2, 0},
      {"abcabc", "cab", -2, -2, 2},
      {"abcdef", "def", 5, -2, -1},                                   // only blockLength bytes
      {std::string("a\0b\0c", 5), std::string("\0c", 2), -2, -2, 3},  // zero bytes compare
      {"abcabc", "bc", -1, -1, 1},  // negative: the zero-terminated lengths
      {"ABC", "abc", -2, -2, -1},   // exact
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.block + " / " + row.pattern);
    const int bl = row.blockLength == -2 ? static_cast<int>(row.block.size()) : row.blockLength;
    const int pl =
        row.patternLength == -2 ? static_cast<int>(row.pattern.size()) : row.patternLength;
    const char* hit = MemPtr(row.block.data(), bl, row.pattern.data(), pl);
    EXPECT_EQ(hit == nullptr ? -1 : hit - row.block.data(), row.expected);
  }
  EXPECT_EQ(MemPtr(nullptr, 3, "a", 1), nullptr);
  EXPECT_EQ(MemPtr("abc", 3, nullptr, 1), nullptr);
}

// Each input byte is written as itself plus a zero byte, and two zero bytes close the text. The
// result counts bytes including that end, so "AB" gives 2 * 2 + 2 = 6. A count of -1 takes the
// text up to its terminator, while a positive count also carries zero bytes across.
TEST_F(NumbersTest, ConvUniCode) {
  struct Row {
    std::string input;
    int count;
    std::string expected;
  };
  const Row rows[] = {
      {"AB", -1, std::string("A\0B\0\0\0", 6)},
      {"AB", 0, std::string("\0\0", 2)},
      {"AB", 1, std::string("A\0\0\0", 4)},
      {"\xB0\xA1", -1, std::string("\xB0\0\xA1\0\0\0", 6)},  // widened, not translated
      {std::string("a\0b", 3), 3, std::string("a\0\0\0b\0\0\0", 8)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    // Four extra bytes are filled with "#" so that a write beyond the expected size can be seen.
    std::vector<char> out(row.expected.size() + 4, '#');
    EXPECT_EQ(ConvUniCode(out.data(), row.input.data(), row.count),
              static_cast<int>(row.expected.size()));
    EXPECT_EQ(std::string(out.data(), row.expected.size()), row.expected);
    EXPECT_EQ(std::string(out.end() - 4, out.end()), "####");
  }
  // Without an input the end mark is still written and counted, hence 2; without an output there
  // is nothing to write and the result is 0.
  char out[2] = {'#', '#'};
  EXPECT_EQ(ConvUniCode(out, nullptr, -1), 2);
  EXPECT_EQ(std::string(out, 2), std::string("\0\0", 2));
  EXPECT_EQ(ConvUniCode(nullptr, "AB", -1), 0);
}

TEST_F(NumbersTest, WideToStr) {
  struct Row {
    unsigned codePage;
    std::u16string wide;
    std::string expected;
  };
  const Row rows[] = {
      {949, u"\uAC00\uB098", "\xB0\xA1\xB3\xAA"},  // Korean syllables in their 949 form
      {949, u"a\uB620z", "a\x8C\x63z"},
      {65001, u"\uAC00", "\xEA\xB0\x80"},
      {949, u"", ""},
      {949, u"x\u0E01y", "x?y"},               // a character 949 lacks
      {949, std::u16string(u"a\0b", 3), "a"},  // up to the first zero code unit
      {65001, std::u16string(u"\0b", 2), ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    // WideToStr takes no code page argument and follows the one set here, so this must come before
    // the call.
    SetACP(row.codePage);
    EXPECT_EQ(WideToStr(row.wide), row.expected);
  }
}

// A failed conversion gives the same empty text as an empty input, so a caller cannot tell the two
// apart by the result. Switching back to 949 shows that the failure does not linger.
TEST_F(NumbersTest, WideToStrGivesNothingWhenTheConversionFails) {
  SetACP(54321);  // a code page no system converts
  EXPECT_EQ(WideToStr(u"\uAC00"), "");
  SetACP(949);
  EXPECT_EQ(WideToStr(u"\uAC00"), "\xB0\xA1");
}

}  // namespace
