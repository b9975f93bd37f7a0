// Tests of the replacement and deletion routines and of the case switch.
#include "kwlib/text/Replace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "kwlib/Kwbuf.h"
#include "kwlib/text/AsciiFold.h"

namespace {

using ReplaceTest = TextTest;

// One case for the replacement routines that handle text of any size; the expected text is the
// same for each of them.
struct TextRow {
  std::string source, search, replacement;
  bool ignoreCase;
  std::string expected;
};

// Rows that hold in code page 949 and in UTF-8 alike.
const std::vector<TextRow>& CommonRows() {
  // Matches are taken from left to right without overlap, and inserted text is not searched again.
  // In "aaa" the search for "aa" takes bytes 0 and 1 and goes on at 2, which gives "ba"; in "aba"
  // each "a" becomes "aa" just once.
  static const std::vector<TextRow> rows = {
      {"aaa", "aa", "b", false, "ba"},
      {"aba", "a", "aa", false, "aabaa"},
      {"abc", "", "x", false, "abc"},
      {"", "a", "x", false, ""},
      {"a-b-c", "-", "", false, "abc"},
      {"ABC abc", "abc", "X", false, "ABC X"},
      {"ABC abc", "abc", "X", true, "X X"},
      {"xAbCy abc", "ABC", "-", true, "x-y -"},
      {"Hello World", "O W", "_", true, "Hell_orld"},  // the rest keeps its case
      {"\xB0\xA1"
       "a\xB0\xA1",
       "\xB0\xA1", "k", false, "kak"},
  };
  return rows;
}

// The string functions and the buffer function must agree on each row, in each test code page. The
// last argument 1 asks for all occurrences.
TEST_F(ReplaceTest, StrReplaceAndItsBufferTwins) {
  for (unsigned cp : kTestCodePages) {
    SetACP(cp);
    for (const TextRow& row : CommonRows()) {
      SCOPED_TRACE(::testing::Message() << "cp " << cp << " \"" << row.source << "\" \""
                                        << row.search << "\" case " << row.ignoreCase);
      bIgnoreCase = row.ignoreCase;
      EXPECT_EQ(Str_Replace(row.source, row.search, row.replacement), row.expected);
      EXPECT_EQ(Str_Replace3(row.source, row.search, row.replacement), row.expected);
      EXPECT_EQ(Str_Replace2(row.source, row.search, row.replacement, 1), row.expected);
      TKwBuf buffer(row.source);
      // The result is 1 for the rows without a match too, so it does not tell whether anything was
      // replaced. That differs from szStr_ReplaceSmall.
      EXPECT_EQ(szStr_Replace(&buffer, row.search.c_str(), row.replacement.c_str(), 1), 1);
      EXPECT_EQ(std::string(buffer.data), row.expected);
      EXPECT_EQ(buffer.length, static_cast<int>(row.expected.size()));
    }
  }
}

// The same three bytes give different results by code page. In 949 the first "A" belongs to the
// character begun by 0xB0 and only the last one goes; in UTF-8 0xB0 does not bind the next byte,
// so both go.
TEST_F(ReplaceTest, SecondBytesFollowTheCodePage) {
  // 0xB0 0x41 is one character in 949: the "A" in it is not an occurrence.
  const std::string source =
      "\xB0"
      "AA";
  SetACP(949);
  EXPECT_EQ(Str_Replace(source, "A", ""),
            "\xB0"
            "A");
  SetACP(65001);
  EXPECT_EQ(Str_Replace(source, "A", ""), "\xB0");
  // The second byte of U+B620 in 949 is 'c'; case-ignoring replacement leaves it alone.
  SetACP(949);
  // With case ignored, the "C" searched for would also fit the byte 0x63, so this shows that the
  // check for second bytes holds in the folding search as well.
  bIgnoreCase = true;
  EXPECT_EQ(Str_Replace("\x8C\x63"
                        "c",
                        "C", "-"),
            "\x8C\x63"
            "-");
}

// An all value of 0 stops after the first match, and the case switch decides which match that is:
// in "AB-ab-ab" the exact search removes the "ab" at offset 3, the folding one the "AB" at offset
// 0.
TEST_F(ReplaceTest, FirstOccurrenceOnlyAndEveryCaseCombination) {
  struct Row {
    int all;
    bool ignoreCase;
    std::string expected;
  };
  const Row rows[] = {
      {0, false, "AB--ab"},
      {1, false, "AB--"},
      {0, true, "-ab-ab"},
      {1, true, "--"},
  };
  const std::string source = "AB-ab-ab";
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "all " << row.all << " case " << row.ignoreCase);
    bIgnoreCase = row.ignoreCase;
    EXPECT_EQ(Str_Replace2(source, "ab", "", row.all), row.expected);
    TKwBuf buffer(source);
    EXPECT_EQ(szStr_Replace(&buffer, "ab", "", row.all), 1);
    EXPECT_EQ(std::string(buffer.data), row.expected);
  }
}

// Str_Replace works on the whole std::string, while the other two see only what stands before the
// first zero byte. This also holds for the search text: "-", zero, "x" acts as "-" alone.
TEST_F(ReplaceTest, BufferRoutesStopAtTheFirstZeroByte) {
  const std::string source("a-b\0-c", 6);
  EXPECT_EQ(Str_Replace(source, "-", "+"), std::string("a+b\0+c", 6));
  EXPECT_EQ(Str_Replace3(source, "-", "+"), "a+b");
  EXPECT_EQ(Str_Replace2(source, "-", "+", 1), "a+b");
  EXPECT_EQ(Str_Replace3("a-b", std::string("-\0x", 3), "+"), "a+b");
}

TEST_F(ReplaceTest, SzStrReplaceGrowsAndResetsTheLength) {
  TKwBuf buffer("x");
  // The length is deliberately larger than the text, to show that a replacement sets it to the
  // real text length, 2, even when nothing is found.
  buffer.Set("ab", 5);  // length 5: "ab" and zero bytes behind it
  ASSERT_EQ(buffer.length, 5);
  EXPECT_EQ(szStr_Replace(&buffer, "zz", "y", 1), 1);  // nothing found
  EXPECT_EQ(std::string(buffer.data), "ab");
  EXPECT_EQ(buffer.length, 2);

  // One byte is replaced by 5000, so the content grows to 1 + 5000 and the buffer has to enlarge
  // itself during the call.
  const std::string longer(5000, 'b');
  EXPECT_EQ(szStr_Replace(&buffer, "b", longer.c_str(), 1), 1);
  EXPECT_EQ(std::string(buffer.data), "a" + longer);
  EXPECT_EQ(buffer.length, 5001);
  EXPECT_GE(buffer.capacity, 5001);

  // A null buffer or a null search text changes nothing and still gives 1. A null replacement is
  // different: it acts as an empty one and deletes the matches.
  EXPECT_EQ(szStr_Replace(nullptr, "a", "b", 1), 1);
  EXPECT_EQ(szStr_Replace(&buffer, nullptr, "b", 1), 1);
  EXPECT_EQ(buffer.length, 5001);
  EXPECT_EQ(szStr_Replace(&buffer, "a", nullptr, 1), 1);
  EXPECT_EQ(std::string(buffer.data), longer);
}

// A case for the in-place routine, with its result: 1 if something was replaced, 0 if the text was
// left alone.
struct SmallRow {
  std::string string, search, replacement;
  int all;
  bool ignoreCase;
  std::string expected;
  int result;
};

// This routine writes into the caller's array, whose size it does not know, so it refuses a
// replacement longer than the search text. It compares bytes without regard to the code page,
// which is why one set of expectations serves for each code page.
TEST_F(ReplaceTest, SzStrReplaceSmallTable) {
  const std::vector<SmallRow> rows = {
      {"abcabc", "b", "", 1, false, "acac", 1},
      {"abcabc", "b", "", 0, false, "acabc", 1},
      {"abcabc", "x", "", 1, false, "abcabc", 0},
      {"abcabc", "b", "xy", 1, false, "abcabc", 0},  // would grow: refused
      {"abcabc", "", "", 1, false, "abcabc", 0},
      {"abcabc", "bc", "X", 1, false, "aXaX", 1},
      {"aaaa", "aa", "b", 1, false, "bb", 1},
      {"aaa", "aa", "a", 1, false, "aa", 1},
      {"abc", "abc", "xyz", 1, false, "xyz", 1},
      {"", "a", "", 1, false, "", 0},
      {"\xB0"
       "A",
       "A", "", 1, false, "\xB0", 1},  // taken inside a two-byte character
      {"xABCx abc", "abc", "-", 1, false, "xABCx -", 1},
      {"xABCx abc", "abc", "-", 1, true, "x-x -", 1},
      {"xABCx abc", "abc", "-", 0, true, "x-x abc", 1},
      {"\xE9\xC9", "\xC9", "", 1, true, "\xE9", 1},  // only a-z fold
  };
  for (unsigned cp : kTestCodePages) {
    SetACP(cp);
    for (const SmallRow& row : rows) {
      SCOPED_TRACE(::testing::Message() << "cp " << cp << " \"" << row.string << "\" \""
                                        << row.search << "\" all " << row.all);
      bIgnoreCase = row.ignoreCase;
      // Sentinels behind the terminator show that nothing past the string is written.
      std::vector<char> area(row.string.size() + 8, '#');
      std::memcpy(area.data(), row.string.c_str(), row.string.size() + 1);
      EXPECT_EQ(
          szStr_ReplaceSmall(area.data(), row.search.c_str(), row.replacement.c_str(), row.all),
          row.result);
      EXPECT_EQ(std::string(area.data()), row.expected);
      EXPECT_EQ(std::string(area.end() - 7, area.end()), std::string(7, '#'));
    }
  }
  // Null arguments give 0 and leave the text as it is. A null replacement does not delete here,
  // unlike in szStr_Replace.
  char text[] = "abc";
  EXPECT_EQ(szStr_ReplaceSmall(nullptr, "a", "", 1), 0);
  EXPECT_EQ(szStr_ReplaceSmall(text, nullptr, "", 1), 0);
  EXPECT_EQ(szStr_ReplaceSmall(text, "a", nullptr, 1), 0);
  EXPECT_STREQ(text, "abc");
}

// The in-place replacement as a byte-by-byte walk with strncmp, or ASCII folding.
std::string SmallReference(std::string s, const std::string& search, const std::string& with,
                           int all, bool fold, int& result) {
  // Set before the early return, so refused input also reports 0.
  result = 0;
  // An empty search text would match everywhere and never advance. A replacement of equal length
  // is allowed, since the text then keeps its size.
  if (search.empty() || search.size() < with.size()) return s;
  std::string out;
  std::size_t i = 0;
  bool done = false;
  const char* c = s.c_str();
  while (c[i] != '\0') {
    // strncmp stops at a terminator, so comparing near the end of the text does not read beyond
    // it.
    const bool equal = fold ? AsciiCompareNoCase(c + i, search.c_str(), search.size()) == 0
                            : std::strncmp(c + i, search.c_str(), search.size()) == 0;
    if (!done && equal) {
      out += with;
      i += search.size();
      result = 1;
      // After the first match the walk goes on only to copy the rest unchanged.
      if (all == 0) done = true;
    } else {
      out += c[i++];
    }
  }
  return out;
}

// The reference above is slow but simple, and the routine must match it in both text and result.
// The fixed seed makes each run draw the same cases, so the round number in a failure message is
// enough to find one again.
TEST_F(ReplaceTest, SzStrReplaceSmallAgreesWithAByteWalk) {
  const char alphabet[] = {'a', 'A', 'b', 'B', '\xB0', '\xA1', '\xC3', '-'};
  std::mt19937 random(77);
  // Lengths run from 0 to maxLength, so empty texts, empty searches and refused longer
  // replacements come up too. With letters at 2 only "a" and "A" are drawn, which gives long runs
  // and many near matches.
  auto text = [&](std::size_t maxLength, std::size_t letters) {
    std::string s(random() % (maxLength + 1), ' ');
    for (char& ch : s) ch = alphabet[random() % letters];
    return s;
  };
  // Long texts of two letters reach the searcher's later ways (and its two-way search).
  for (unsigned cp : kTestCodePages) {
    SetACP(cp);
    for (int round = 0; round < 10000; ++round) {
      const std::size_t letters = round % 4 == 0 ? 2 : sizeof alphabet;
      const std::string s = text(round % 25 == 0 ? 2000 : 40, letters);
      const std::string search = text(round % 10 == 0 ? 30 : 3, letters);
      const std::string with = text(3, letters);
      const int all = static_cast<int>(random() % 2);
      bIgnoreCase = random() % 2 == 1;
      int expectedResult = 0;
      const std::string expected =
          SmallReference(s, search, with, all, bIgnoreCase, expectedResult);
      std::string work = s;
      const int result = szStr_ReplaceSmall(work.data(), search.c_str(), with.c_str(), all);
      // The result may be shorter than the std::string that holds it, so the comparison goes
      // through c_str and stops at the new terminator.
      ASSERT_EQ(std::string(work.c_str()), expected) << "cp " << cp << " round " << round;
      ASSERT_EQ(result, expectedResult) << "cp " << cp << " round " << round;
    }
  }
}

// A plain search would compare about 20000 bytes at nearly each start and fail on the last one.
// With the "b" added, the text has 40001 bytes and the search text 20001, so the single match
// starts at offset 20000 and 20000 "a" remain before the "x".
TEST_F(ReplaceTest, SzStrReplaceSmallOnTheInputThatWasQuadratic) {
  // n bytes of "a" searched for n/2 "a" and a "b", found nowhere; then once at the end.
  for (bool fold : {false, true}) {
    SCOPED_TRACE(fold);
    bIgnoreCase = fold;
    std::string s(40000, 'a');
    const std::string search = std::string(20000, 'a') + (fold ? "B" : "b");
    EXPECT_EQ(szStr_ReplaceSmall(s.data(), search.c_str(), "", 1), 0);
    EXPECT_EQ(s, std::string(40000, 'a'));
    s += "b";
    EXPECT_EQ(szStr_ReplaceSmall(s.data(), search.c_str(), "x", 1), 1);
    EXPECT_EQ(std::string(s.c_str()), std::string(20000, 'a') + "x");
  }
}

// Every byte value 1..255 once, in order.
std::string AllBytes() {
  // Zero is left out because it would end the text for the routines that take a pointer.
  std::string s;
  for (int b = 1; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// The character is given as a signed number, so 0xB0 is named by -80. The loop covers the whole
// signed range; 0 deletes nothing, as the text holds no such byte.
TEST_F(ReplaceTest, DeletingEachByteValue) {
  const std::string all = AllBytes();
  for (int c = -128; c <= 127; ++c) {
    SCOPED_TRACE(c);
    std::string expected;
    for (char b : all) {
      // The cast fixes the sign, so the expectation is the same whether plain char is signed or
      // not.
      if (static_cast<signed char>(b) != c) expected += b;
    }
    std::string work = all;
    szStrDelChar(work.data(), c);
    EXPECT_EQ(std::string(work.c_str()), expected);
    EXPECT_EQ(StrDelChar(all, c), expected);
  }
  // Values outside the signed char range stand for no byte: 176 is not 0xB0.
  for (int c : {128, 176, 255, 256, -129, 0x1B0}) {
    SCOPED_TRACE(c);
    // The number is compared as a whole and not cut to a byte first: 0x1B0 ends in 0xB0 but
    // deletes nothing.
    EXPECT_EQ(StrDelChar(all, c), all);
  }
}

TEST_F(ReplaceTest, DeletingTable) {
  struct Row {
    std::string source;
    int character;
    std::string expected;
  };
  const Row rows[] = {
      {"010-1234-5678", '-', "01012345678"},
      {"010-1234-5678", 0, "010-1234-5678"},
      {"---", '-', ""},
      {"", '-', ""},
      {"a\r\nb\r\n", '\r', "a\nb\n"},
      {"\xB0x\xB0", -80, "x"},
      {"\xB0x\xB0", 176, "\xB0x\xB0"},
      {std::string("a-\0-b", 5), '-', "a"},  // the copy ends at the first zero byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    EXPECT_EQ(StrDelChar(row.source, row.character), row.expected);
    // Deleting in place may only shorten the text, so the seven "#" behind the terminator must
    // survive.
    std::vector<char> area(row.source.size() + 8, '#');
    std::memcpy(area.data(), row.source.c_str(), row.source.size() + 1);
    szStrDelChar(area.data(), row.character);
    EXPECT_EQ(std::string(area.data()), row.expected);
    EXPECT_EQ(std::string(area.end() - 7, area.end()), std::string(7, '#'));
  }
  szStrDelChar(nullptr, '-');  // left alone, no crash
}

// Replacing keeps the length, so the whole string can be compared and not just the part up to a
// terminator.
TEST_F(ReplaceTest, ReplacingEachByteValue) {
  const std::string all = AllBytes();
  for (int from = -128; from <= 127; ++from) {
    SCOPED_TRACE(from);
    std::string expected = all;
    for (char& b : expected) {
      if (from != 0 && static_cast<signed char>(b) == from) b = '#';
    }
    std::string work = all;
    szStrReplaceChar(work.data(), from, '#');
    EXPECT_EQ(work, expected);
    EXPECT_EQ(StrReplaceChar(all, from, '#'), expected);
  }
}

// The two numbers are treated differently: from must equal the signed byte value, so 176 finds
// nothing, while to is cut to its low byte, so 0x1B0 writes 0xB0.
TEST_F(ReplaceTest, ReplacingTable) {
  struct Row {
    std::string source;
    int from, to;
    std::string expected;  // the whole area, terminator and all
  };
  const Row rows[] = {
      {"a\rb\r", 13, 32, std::string("a b \0", 5)},
      {"a-b-c", '-', 0, std::string("a\0b\0c\0", 6)},  // zero bytes at every occurrence
      {"a-b", '-', 0x1B0,
       std::string("a\xB0"
                   "b\0",
                   4)},  // the low byte of to
      {"\xB0\xB0", -80, 'x', std::string("xx\0", 3)},
      {"\xB0\xB0", 176, 'x', std::string("\xB0\xB0\0", 3)},
      {"abc", 0, 'x', std::string("abc\0", 4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    std::string work = row.source;
    szStrReplaceChar(work.data(), row.from, row.to);
    // One byte more than the size is read to include the terminator, which must not be replaced
    // even when from is 0.
    EXPECT_EQ(std::string(work.c_str(), work.size() + 1), row.expected);
    // The returned copy ends at the first zero byte, so with to as 0 the text "a-b-c" comes back
    // as "a", although the in-place form went on and replaced both hyphens.
    EXPECT_EQ(StrReplaceChar(row.source, row.from, row.to), std::string(row.expected.c_str()));
  }
  szStrReplaceChar(nullptr, 'a', 'b');
}

}  // namespace
