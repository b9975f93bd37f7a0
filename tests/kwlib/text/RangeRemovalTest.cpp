// Tests of the one-walk range removal against the plain loop of passes it stands for.
#include "kwlib/text/RangeRemoval.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TextTestSupport.h"
#include "kwlib/Kwbuf.h"
#include "kwlib/text/Ranges.h"
#include "kwlib/text/Replace.h"

namespace {

using RangeRemovalTest = TextTest;

// The loop of passes, written plainly: take the first range, delete every copy, until no range
// is left or a pass changes nothing.
std::string Passes(std::string text, char begin, char end) {
  for (;;) {
    const std::string range = GetStr_Range(text, std::string(1, begin), std::string(1, end));
    if (range.empty()) return text;
    std::string next = Str_Replace(text, range, "");
    if (next.size() == text.size()) return text;
    text = std::move(next);
  }
}

// A marker search that is not the system's makes the buffer loop run its passes.
class PlainSearch : public RangeMarkerSearch {};

TEST_F(RangeRemovalTest, WhichMarkersTheWalkTakes) {
  struct Row {
    char begin, end;
    unsigned codePage;
    bool ignoreCase;
    bool accepted;
  };
  const Row rows[] = {
      {'<', '>', 949, false, true},
      {'<', '>', 949, true, true},
      {'<', '>', 1252, true, true},
      {'(', ')', 65001, false, true},
      {'<', '<', 949, false, false},  // the same byte
      {'\0', '>', 949, false, false},
      {'<', '\0', 949, false, false},
      {'a', '>', 65001, false, false},  // letters fold in strstri
      {'<', 'Z', 65001, false, false},
      {'\xB0', '>', 949, false, false},   // a lead byte in 949...
      {'\xB0', '>', 65001, false, true},  // ...but not in UTF-8
      {'\xC9', '>', 1252, true, false},   // 0xE9 upper-cases to it in 1252
      {'\xC9', '>', 1252, false, true},
      {'\xE9', '>', 1252, true, false},  // it upper-cases to 0xC9 itself
      {'\xE9', '>', 949, true, false},   // a lead byte in 949
      {'\xE9', '>', 65001, true, true},  // UTF-8 folds only ASCII letters
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(static_cast<unsigned char>(row.begin)) << " "
                 << static_cast<int>(static_cast<unsigned char>(row.end)) << " cp " << row.codePage
                 << " case " << row.ignoreCase);
    EXPECT_EQ(CanRemoveRangesInOneWalk(row.begin, row.end, row.codePage, row.ignoreCase),
              row.accepted);
  }
}

TEST_F(RangeRemovalTest, Examples) {
  struct Row {
    std::string text, expected;
    bool complete;
  };
  const Row rows[] = {
      {"<b>x</b> <b>y</b>", "x y", true},
      {"<a>z<y<a>", "z<y", true},  // the second copy is deleted, its '<y' stays
      {"<a><<a>a>", "", true},     // joining "<" and "a>" brings the range back
      {"<<a>b>", "b>", true},
      {"a<b", "a<b", true},
      {"", "", true},
      {"\xB0<a>", "\xB0<a>", false},  // in 949 the range begins on a second byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const RangeRemoval walk = RemoveRangesInOneWalk(row.text, '<', '>', 949, false);
    EXPECT_EQ(walk.complete, row.complete);
    if (row.complete) {
      EXPECT_EQ(walk.text, row.expected);
    }
    EXPECT_EQ(walk.removed, row.complete && row.text != row.expected);
  }
}

TEST_F(RangeRemovalTest, AgreesWithThePassesOnGeneratedTexts) {
  // Markers, letters of both cases, a blank, lead bytes of 949 and 932, a letter of 1252 in both
  // cases: ranges repeat, nest, join and begin on second bytes.
  const char alphabet[] = {'<', '>', '<', '>', 'a', 'A', 'b', ' ', '\xB0', '\x81', '\xE9', '\xC9'};
  std::mt19937 random(4242);
  for (unsigned cp : {949u, 932u, 65001u, 1252u}) {
    SetACP(cp);
    for (int round = 0; round < 6000; ++round) {
      std::string text(random() % 41, ' ');
      for (char& c : text) c = alphabet[random() % sizeof alphabet];
      bIgnoreCase = round % 2 == 1;
      const std::string expected = Passes(text, '<', '>');
      SCOPED_TRACE(::testing::Message()
                   << "cp " << cp << " round " << round << " case " << bIgnoreCase);

      const RangeRemoval walk = RemoveRangesInOneWalk(text, '<', '>', cp, bIgnoreCase);
      if (walk.complete) {
        ASSERT_EQ(walk.text, expected);
      } else {
        ASSERT_EQ(Passes(walk.text, '<', '>'), expected);  // a state the passes go through
      }
      ASSERT_EQ(walk.removed, walk.text != text);

      ASSERT_EQ(Str_Replace_Range(text, "<", ">", ""), expected);
      TKwBuf fast(text);
      szStr_Replace_Range(&fast, "<", ">", "");
      ASSERT_EQ(std::string(fast.data), expected);
      TKwBuf slow(text);
      {
        PlainSearch plain;
        kwbase::ScopedOverride<RangeMarkerSearch> use(plain);
        szStr_Replace_Range(&slow, "<", ">", "");
      }
      ASSERT_EQ(std::string(slow.data), expected);
      ASSERT_EQ(fast.length, slow.length);
    }
  }
}

TEST_F(RangeRemovalTest, ManyDistinctTagsInALongText) {
  // Every tag differs, so the loop makes one pass per tag; the walk gives the same text.
  std::string html;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    html += "<a href=\"" + std::to_string(i) + "\">w" + std::to_string(i) + "</a> ";
    expected += 'w' + std::to_string(i) + ' ';
  }
  SetACP(949);
  EXPECT_EQ(Str_Replace_Range(html, "<", ">", ""), expected);
  TKwBuf buffer(html);
  szStr_Replace_Range(&buffer, "<", ">", "");
  EXPECT_EQ(std::string(buffer.data), expected);
}

}  // namespace
