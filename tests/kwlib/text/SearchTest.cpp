// Tests of the search, trimming and position routines.
#include "kwlib/text/Search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "TextTestSupport.h"
#include "kwlib/text/AsciiFold.h"

namespace {

using SearchTest = TextTest;

bool IsBlank(unsigned b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; }

// A heap copy of exactly the text and its terminator, so that a read past it is caught.
std::unique_ptr<char[]> Exact(const std::string& s) {
  std::unique_ptr<char[]> p(new char[s.size() + 1]);
  std::memcpy(p.get(), s.c_str(), s.size() + 1);
  return p;
}

TEST_F(SearchTest, StrstriTable) {
  struct Row {
    std::string text, pattern;
    int length;
    long expected;  // offset, or -1 for null
  };
  const Row rows[] = {
      {"xxabcxx", "ABC", -1, 2},
      {"xxAbCxx", "abc", 3, 2},
      {"xxabcxx", "ABD", -1, -1},
      {"", "", -1, -1},  // an empty text never matches
      {"", "a", -1, -1},
      {"abc", "", -1, 0},
      {"abc", "zzz", 0, 0},  // length 0 matches at the start
      {"abcab", "AB", 1, 0},
      {"xab", "AB", 5, 1},  // longer than the pattern: only where it ends the text
      {"abx", "AB", 5, -1},
      {"ab", "ABC", 2, 0},  // only the first two bytes compared
      {"\xB0"
       "A",
       "a", -1, 1},              // every offset, also a second byte
      {"\xE9", "\xC9", -1, -1},  // only a-z fold
      {"aaab", "AAB", -1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text + " / " + row.pattern + " / " + std::to_string(row.length));
    const auto text = Exact(row.text);
    const auto pattern = Exact(row.pattern);
    const char* hit = strstri(text.get(), pattern.get(), 0, row.length);
    EXPECT_EQ(hit == nullptr ? -1 : hit - text.get(), row.expected);
  }
  EXPECT_EQ(strstri(nullptr, "a", 0, -1), nullptr);
  EXPECT_EQ(strstri("a", nullptr, 0, -1), nullptr);
}

// strstri as a walk over every offset with strnicmp, the search it replaces.
long PlainStrstri(const std::string& text, const std::string& pattern) {
  if (text.empty()) return -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (AsciiCompareNoCase(text.c_str() + i, pattern.c_str(), pattern.size()) == 0) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

TEST_F(SearchTest, StrstriAgreesWithAPlainSearchOnRandomAndAdversarialTexts) {
  // Letters in both cases, bytes that fold with nothing, lead and trail bytes of code page 949
  // and of UTF-8: the search must give the plain walk's offset under either code page.
  const char alphabet[] = {'a', 'A', 'b', 'B', '-', '\xB0', '\xA1', '\xC3', '\xA9', '\xE9', '\xC9'};
  std::mt19937 random(5150);
  auto make = [&](std::size_t maxLength, std::size_t letters) {
    std::string s(random() % (maxLength + 1), ' ');
    for (char& c : s) c = alphabet[random() % letters];
    return s;
  };
  std::vector<std::pair<std::string, std::string>> cases;
  for (int round = 0; round < 6000; ++round) {
    const std::size_t letters = round % 3 == 0 ? 2 : sizeof alphabet;  // "aA": many near matches
    std::string text = make(round % 20 == 0 ? 3000 : 80, letters);
    std::string pattern = make(round % 5 == 0 ? 60 : 6, letters);
    if (round % 2 == 0 && !text.empty()) {
      const std::size_t at = random() % text.size();
      pattern = text.substr(at, 1 + random() % 40);
      for (char& c : pattern) {
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z' && random() % 2 == 0) c ^= 0x20;
      }
    }
    if (!pattern.empty()) cases.emplace_back(std::move(text), std::move(pattern));
  }
  // The input that made the old search quadratic, and its folded and found variants.
  const std::string as(20000, 'a');
  cases.emplace_back(as, std::string(10000, 'a') + "b");
  cases.emplace_back(as + "B", std::string(10000, 'A') + "b");
  cases.emplace_back(std::string("x").append(as).append("aB").append(as),
                     std::string(5000, 'A') + "b");
  for (unsigned cp : kTestCodePages) {
    SetACP(cp);
    for (const auto& [text, pattern] : cases) {
      const auto t = Exact(text);
      const char* hit = strstri(t.get(), pattern.c_str(), 0, -1);
      ASSERT_EQ(hit == nullptr ? -1 : hit - t.get(), PlainStrstri(text, pattern))
          << "cp " << cp << " text " << text.substr(0, 60) << " pattern " << pattern.substr(0, 60);
    }
  }
}

TEST_F(SearchTest, StrstriIgnoresTheCaseSwitch) {
  bIgnoreCase = false;
  EXPECT_NE(strstri("ABC", "abc", 0, -1), nullptr);
  bIgnoreCase = true;
  EXPECT_NE(strstri("ABC", "abc", 0, -1), nullptr);
}

TEST_F(SearchTest, StrrstrTable) {
  struct Row {
    std::string text;
    std::size_t endAt;
    int reach;
    std::string pattern;
    long expected;
  };
  const Row rows[] = {
      {"abcabc", 6, 6, "abc", 3},
      {"abcabc", 6, 2, "abc", -1},  // reach below the pattern's length
      {"abcabc", 6, 3, "abc", 3},
      {"abcabc", 5, 5, "abc", 0},  // a match must end by the end position
      {"abcabc", 5, 4, "abc", -1},
      {"abcxx", 5, 5, "abc", 0},
      {"abc", 3, 3, "", 3},  // an empty pattern is found at the end position
      {"abc", 3, 0, "", 3},
      {"abc", 3, 3, "ABC", -1},  // always exact
      {"aaaa", 4, 4, "aa", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text + " / " + row.pattern + " / " + std::to_string(row.reach));
    const auto text = Exact(row.text);
    const char* hit = strrstr(text.get() + row.endAt, row.reach, row.pattern.c_str());
    EXPECT_EQ(hit == nullptr ? -1 : hit - text.get(), row.expected);
  }
  bIgnoreCase = true;
  EXPECT_EQ(strrstr("ABC" + 3, 3, "abc"), nullptr);
  EXPECT_EQ(strrstr(nullptr, 3, "a"), nullptr);
}

TEST_F(SearchTest, BlankClassificationForAllByteValues) {
  for (unsigned b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    const char c = static_cast<char>(b);
    char lead[] = {c, 'x', '\0'};
    EXPECT_EQ(StrBeg(lead) - lead, IsBlank(b) ? 1 : 0);
    char first[] = {'x', c, '\0'};
    EXPECT_EQ(StrBegSpc(first) - first, IsBlank(b) ? 1 : 2);
    char tail[] = {'x', c, '\0'};
    EXPECT_EQ(StrCut(tail), IsBlank(b) ? 1 : 2);
    EXPECT_EQ(tail[1], IsBlank(b) ? '\0' : c);
  }
}

TEST_F(SearchTest, TrimmingTable) {
  struct Row {
    std::string text;
    long begin;     // StrBeg offset
    long blank;     // StrBegSpc offset
    int cutLength;  // StrCut result
  };
  const Row rows[] = {
      {"ab \t\r\n", 0, 2, 2}, {"  x", 2, 0, 3},  {"abc", 0, 3, 3},      {" \t\r\n", 4, 0, 0},
      {"", 0, 0, 0},          {"a b ", 0, 1, 3}, {"\xB0\x20", 0, 1, 1},  // no two-byte handling
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::string work = row.text;
    EXPECT_EQ(StrBeg(work.data()) - work.data(), row.begin);
    EXPECT_EQ(StrBegSpc(work.data()) - work.data(), row.blank);
    const std::string& constant = row.text;
    EXPECT_EQ(StrBeg(constant.c_str()) - constant.c_str(), row.begin);
    EXPECT_EQ(StrBegSpc(constant.c_str()) - constant.c_str(), row.blank);
    EXPECT_EQ(StrCut(work.data()), row.cutLength);
    EXPECT_EQ(std::strlen(work.c_str()), static_cast<std::size_t>(row.cutLength));
  }
  EXPECT_EQ(StrBeg(static_cast<char*>(nullptr)), nullptr);
  EXPECT_EQ(StrBegSpc(static_cast<char*>(nullptr)), nullptr);
  EXPECT_EQ(StrCut(nullptr), 0);
}

TEST_F(SearchTest, StrCutTailEscTable) {
  const std::string longText = std::string(3000, 'x') + "\\";
  struct Row {
    std::string text, expected;
  };
  const Row rows[] = {
      {"a\\\\", "a\\"},
      {"a\\", "a"},
      {"a", "a"},
      {"", ""},
      {"\\", ""},
      {"\\a", "\\a"},
      {std::string("a\\\0b\\", 5), "a"},   // up to the first zero byte
      {longText, std::string(3000, 'x')},  // longer than a 1024-byte area, handled whole
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 20));
    EXPECT_EQ(StrCutTailEsc(row.text), row.expected);
  }
}

TEST_F(SearchTest, CodeTypeTable) {
  struct Row {
    std::string text;
    std::vector<int> types;  // for offsets 0, 1, ..., and one past the end
  };
  const Row rows[] = {
      {"\xB0\xA1"
       "A",
       {1, 2, 0, -1}},
      {"\xB0\xB0\xB0\xB0", {1, 2, 1, 2, -1}},
      {"\xB0"
       "A"
       "\xB0",
       {1, 2, 1, -1}},
      {"ab", {0, 0, -1}},
      {"", {-1}},
      {"a\x80\x7F"
       "b",
       {0, 1, 2, 0, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    for (std::size_t i = 0; i < row.types.size(); ++i) {
      EXPECT_EQ(GetStrCodeType(row.text.c_str(), static_cast<int>(i)), row.types[i]) << i;
    }
    EXPECT_EQ(GetStrCodeType(row.text.c_str(), -1), -1);
    EXPECT_EQ(GetStrCodeType(row.text.c_str(), 100), -1);
  }
  EXPECT_EQ(GetStrCodeType(nullptr, 0), -1);
}

TEST_F(SearchTest, CodeTypeOfEveryByteValue) {
  // The classification ignores the code page: it is the same under 949 and UTF-8.
  for (unsigned cp : kTestCodePages) {
    SetACP(cp);
    for (unsigned b = 1; b < 256; ++b) {
      SCOPED_TRACE(::testing::Message() << "cp " << cp << " byte " << b);
      const char c = static_cast<char>(b);
      const char text[] = {c, c, c, 'A', '\0'};
      const bool high = b >= 0x80;
      EXPECT_EQ(GetStrCodeType(text, 0), high ? 1 : 0);
      EXPECT_EQ(GetStrCodeType(text, 1), high ? 2 : 0);
      EXPECT_EQ(GetStrCodeType(text, 2), high ? 1 : 0);
      EXPECT_EQ(GetStrCodeType(text, 3), high ? 2 : 0);  // 'A' after a lead byte: a second byte
      EXPECT_EQ(GetStrCodeType(text, 4), -1);
    }
  }
}

TEST_F(SearchTest, GetStrPosTable) {
  const std::string three = "\xB0\xA1\xB0\xA1\xB0\xA1";  // three two-byte characters
  struct Row {
    std::string text;
    int width;
    bool exact;
    int expected;
  };
  const Row rows[] = {
      {"hello world", 5, false, 5},  // the width ends right before a space
      {"hello world", 7, false, 6},  // the start of the crossing word
      {"hello world", 3, false, 0},  // the first word is already too wide
      {"hello world", 7, true, 7},
      {"hello world", 11, true, 0},
      {"hello world", 11, false, 0},
      {"hello world", 12, false, 0},
      {"hello world", 0, true, 0},
      {"hello world", -3, false, 0},
      {"", 5, true, 0},
      {three, 3, true, 2},  // would split the second character
      {three, 4, true, 4},
      {three, 1, true, 0},
      {"<b>abcdef</b>", 4, true, 7},  // the tag takes no width
      {"<b>abcdef</b>", 6, true, 9},  // a closing tag after the cut still makes one
      {"abc<def", 2, true, 2},
      {"ab<cdef", 3, true, 0},  // '<' without '>': the rest is passed
      {"one two three", 9, false, 8},
      {"one two three", 8, false, 8},
      {"one two three", 7, false, 7},  // the width ends right before the second space
      {"<i>one</i> two three", 5, false, 11},
      {"ab \xB0\xA1\xB0\xA1", 4, false, 3},  // two-byte characters count 2 each
      {"ab \xB0\xA1\xB0\xA1", 4, true, 3},   // not inside the first character
      {"ab \xB0\xA1\xB0\xA1", 5, true, 5},
      {"ab\xB0", 1, false, 0},  // the walk meets a last lone high byte and stops there
      {"abc \xB0", 3, false, 3},
      {"a b", 1, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "\"" << row.text << "\" width " << row.width
                                      << (row.exact ? " exact" : " word"));
    EXPECT_EQ(GetStrPos(row.text, row.width, row.exact), row.expected);
  }
}

}  // namespace
