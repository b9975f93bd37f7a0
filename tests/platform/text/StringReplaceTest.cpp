// Tests of StringReplace: its flags, the two-byte character rule under several code pages, and a
// comparison with a plain character-by-character reference on many generated texts.
#include "platform/text/StringReplace.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"

namespace {

class StringReplaceTest : public ::testing::Test {
 protected:
  void TearDown() override { SetACP(0); }
};

const TReplaceFlags kNone;
const TReplaceFlags kAll = rfReplaceAll;
const TReplaceFlags kCase = rfIgnoreCase;
const TReplaceFlags kAllCase = rfReplaceAll | rfIgnoreCase;

TEST_F(StringReplaceTest, FlagSet) {
  EXPECT_FALSE(kNone.Contains(rfReplaceAll));
  EXPECT_FALSE(kNone.Contains(rfIgnoreCase));
  EXPECT_TRUE(kAllCase.Contains(rfReplaceAll));
  EXPECT_TRUE(kAllCase.Contains(rfIgnoreCase));
  TReplaceFlags built;
  built << rfIgnoreCase;
  EXPECT_EQ(built, kCase);
  EXPECT_FALSE(built.Contains(rfReplaceAll));
  built << rfReplaceAll;
  EXPECT_EQ(built, kAllCase);
}

// Rows that hold in every code page.
TEST_F(StringReplaceTest, ReplacementTable) {
  struct Row {
    std::string source, pattern, replacement;
    TReplaceFlags flags;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"aaa", "aa", "b", kAll, "ba"},           // left to right, no overlaps
      {"aba", "a", "aa", kAll, "aabaa"},        // the replacement is not searched again
      {"abcabc", "b", "", kAll, "acac"},        // an empty replacement deletes
      {"abcabc", "b", "XY", kNone, "aXYcabc"},  // the first only
      {"abc", "", "x", kAll, "abc"},            // an empty pattern changes nothing
      {"", "a", "x", kAll, ""},
      {"", "", "x", kAll, ""},
      {"ab", "abc", "x", kAll, "ab"},  // a pattern longer than the source
      {"abc", "abc", "", kAll, ""},
      {"xyz", "q", "r", kAll, "xyz"},
      {"ABC abc", "abc", "x", kAll, "ABC x"},  // exact by default
      {"ABC abc", "abc", "x", kAllCase, "x x"},
      {"aBc ABC", "abc", "x", kCase, "x ABC"},
      {"Hello World", "o w", "_", kAllCase, "Hell_orld"},  // kept bytes keep their case
      {"x-Y-z", "y", "Q", kAllCase, "x-Q-z"},
      {std::string("a\0b\0c", 5), std::string("\0", 1), "-", kAll, "a-b-c"},  // zero bytes
      {std::string("a\0b", 3), "b", "c", kAll, std::string("a\0c", 3)},
      {"tttt", "tt", "t", kAll, "tt"},
  };
  for (unsigned cp : {949u, 65001u, 1252u, 932u}) {
    SetACP(cp);
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message()
                   << "cp " << cp << " \"" << row.source << "\" \"" << row.pattern << "\"");
      EXPECT_EQ(StringReplace(row.source, row.pattern, row.replacement, row.flags), row.expected);
    }
  }
}

TEST_F(StringReplaceTest, NoOccurrenceBeginsOnASecondByte) {
  struct Row {
    unsigned cp;
    std::string source, pattern;
    TReplaceFlags flags;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {949,
       "\xB0"
       "A",
       "A", kAll,
       "\xB0"
       "A"},  // A is the second byte
      {65001,
       "\xB0"
       "A",
       "A", kAll,
       "\xB0"
       "_"},  // no lead bytes in UTF-8
      {1252,
       "\xB0"
       "A",
       "A", kAll,
       "\xB0"
       "_"},
      {949,
       "\xB0\xB0"
       "A",
       "A", kAll,
       "\xB0\xB0"
       "_"},  // a whole character before
      {949,
       "\xB0\xB0\xB0"
       "A",
       "A", kAll,
       "\xB0\xB0\xB0"
       "A"},                                                            // the run pairs up to the A
      {949, "\xB0\xA1\xA1\xB0", "\xA1\xA1", kAll, "\xB0\xA1\xA1\xB0"},  // straddles two characters
      {949, "\xB0\xA1\xA1\xB0", "\xA1\xB0", kAll, "\xB0\xA1_"},         // the second character
      {949, "\xB0\xA1\xA1\xB0", "\xA1", kAll, "\xB0\xA1_\xB0"},  // only the first byte of a pair
      {949,
       "A\xB0"
       "AA",
       "A", kAll,
       "_\xB0"
       "A_"},
      {949,
       "\x8C\x63"
       "c",
       "c", kAllCase,
       "\x8C\x63"
       "_"},  // U+B620's second byte is 'c'
      {949,
       "\x8C\x63"
       "C",
       "c", kAllCase,
       "\x8C\x63"
       "_"},
      {949,
       "\x8C\x63"
       "c",
       "C", kAllCase,
       "\x8C\x63"
       "_"},
      {932,
       "\xB1"
       "A",
       "A", kAll,
       "\xB1"
       "_"},  // 0xB1 is one byte in 932
      {949,
       "\xB1"
       "A",
       "A", kAll,
       "\xB1"
       "A"},
      {932,
       "\x82"
       "A"
       "A",
       "A", kAll,
       "\x82"
       "A_"},
      {949, "\xB0", "\xB0", kAll, "_"},          // a lone lead byte at the end
      {949, "\xB0\xA1", "\xB0", kAll, "_\xA1"},  // an occurrence may end on a lead byte
      {949,
       "\xB0\xA1"
       "B\xB0\xA1",
       "\xB0\xA1", kNone, "_B\xB0\xA1"},
      {949, std::string("\xB0\0A", 3), "A", kAll, std::string("\xB0\0_", 3)},
      {949, std::string("\xB0\0A", 3), std::string("\0", 1), kAll, std::string("\xB0\0A", 3)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "cp " << row.cp << " \"" << row.source << "\"");
    SetACP(row.cp);
    EXPECT_EQ(StringReplace(row.source, row.pattern, "_", row.flags), row.expected);
  }
}

TEST_F(StringReplaceTest, IgnoringCaseInLatin1) {
  SetACP(1252);
  EXPECT_EQ(StringReplace("caf\xE9 CAF\xC9", "caf\xC9", "x", kAllCase), "x x");
  EXPECT_EQ(StringReplace("caf\xE9 CAF\xC9", "CAF\xC9", "x", kAll), "caf\xE9 x");
  EXPECT_EQ(StringReplace("caf\xE9 CAF\xC9", "CAF\xE9", "x", kAll), "caf\xE9 CAF\xC9");
  SetACP(65001);  // only ASCII letters fold in UTF-8
  EXPECT_EQ(StringReplace("\xC3\xA9 \xC3\x89", "\xC3\x89", "x", kAllCase), "\xC3\xA9 x");
}

// A plain reference: mark where characters begin by walking from the start, then try every
// character start in order.
std::string Reference(const std::string& s, const std::string& pattern, const std::string& with,
                      TReplaceFlags flags, unsigned cp) {
  if (pattern.empty()) return s;
  const bool fold = flags.Contains(rfIgnoreCase);
  const std::string hay = fold ? AnsiUpperCaseEx(cp, s) : s;
  const std::string needle = fold ? AnsiUpperCaseEx(cp, pattern) : pattern;
  std::vector<bool> starts(s.size() + 1, false);
  for (std::size_t i = 0; i < s.size();) {
    starts[i] = true;
    i += IsDBCSLeadByteEx(cp, static_cast<std::uint8_t>(s[i])) ? 2 : 1;
  }
  std::string out;
  std::size_t i = 0;
  bool done = false;
  while (i < s.size()) {
    if (!done && starts[i] && hay.compare(i, needle.size(), needle) == 0) {
      out += with;
      i += needle.size();
      if (!flags.Contains(rfReplaceAll)) done = true;
    } else {
      out += s[i];
      ++i;
    }
  }
  return out;
}

TEST_F(StringReplaceTest, AgreesWithACharacterWalkOnGeneratedTexts) {
  // Letters in both cases, a blank, lead bytes of each code page, a byte that is a letter only
  // in 1252 and a zero byte: enough to meet every path of the search and the lead-byte rule.
  const char alphabet[] = {'a', 'A', 'b', ' ', '\x81', '\xB0', '\xE9', '\xC9', '\x63', '\0'};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> pick(0, sizeof alphabet - 1);
  auto text = [&](std::size_t maxLength) {
    std::string s(static_cast<std::size_t>(random() % (maxLength + 1)), ' ');
    for (char& c : s) c = alphabet[pick(random)];
    return s;
  };
  // A source of random bytes and copies of the pattern, some with their ASCII letters flipped,
  // so that long patterns occur too.
  auto sourceWith = [&](const std::string& pattern) {
    std::string s;
    const int pieces = static_cast<int>(random() % 8);
    for (int i = 0; i < pieces; ++i) {
      if (random() % 2 == 0) {
        s += text(3);
      } else {
        std::string copy = pattern;
        for (char& c : copy) {
          if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && random() % 2 == 0) c ^= 0x20;
        }
        s += copy;
      }
    }
    return s;
  };
  const TReplaceFlags allFlags[] = {kNone, kAll, kCase, kAllCase};
  for (unsigned cp : {949u, 932u, 65001u, 1252u}) {
    SetACP(cp);
    for (int round = 0; round < 3000; ++round) {
      const std::string pattern = text(round % 4 == 0 ? 12 : 3);
      const std::string source = round % 3 == 0 ? text(24) : sourceWith(pattern);
      const std::string with = text(2);
      for (TReplaceFlags flags : allFlags) {
        const std::string expected = Reference(source, pattern, with, flags, cp);
        ASSERT_EQ(StringReplace(source, pattern, with, flags), expected)
            << "cp " << cp << " round " << round;
      }
    }
  }
}

TEST_F(StringReplaceTest, PlanRefusesAResultPastItsLimitAtTheExactEdge) {
  SetACP(949);
  // "a-b-c" with "-" by "++" gives 7 bytes.
  struct Row {
    std::string source, search, with;
    TReplaceFlags flags;
    std::size_t limit;
    bool tooLarge;
  };
  const Row rows[] = {
      {"a-b-c", "-", "++", kAll, 7, false},   // exactly at the limit
      {"a-b-c", "-", "++", kAll, 6, true},    // one byte over
      {"a-b-c", "-", "++", kNone, 6, false},  // the first only: 6 bytes
      {"a-b-c", "-", "", kAll, 3, false},     // a shrinking result
      {"a-b-c", "x", "++", kAll, 5, false},   // nothing found: the source itself
      {"a-b-c", "x", "++", kAll, 4, true},    // the source alone is too long
      {"A-B", "b", std::string(10, '+'), kAllCase, 11, true},
      {"A-B", "b", std::string(10, '+'), kAllCase, 12, false},  // "A-" and ten "+"
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.source << " " << row.search << " limit " << row.limit);
    const TReplacePlan plan(row.source, row.search, row.with, row.flags, row.limit);
    EXPECT_EQ(plan.TooLarge(), row.tooLarge);
    if (row.tooLarge) continue;
    const std::string expected = StringReplace(row.source, row.search, row.with, row.flags);
    EXPECT_EQ(plan.Size(), expected.size());
    EXPECT_EQ(plan.Changes(), expected != row.source);
    std::string written;
    plan.ForEachPiece([&](const char* piece, std::size_t n) {
      EXPECT_GT(n, 0u);
      written.append(piece, n);
    });
    EXPECT_EQ(written, expected);
  }
}

}  // namespace
