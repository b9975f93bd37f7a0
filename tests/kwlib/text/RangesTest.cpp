// Tests of range extraction and replacement, the end of the replacement loops, and the fault log
// of the buffer range search.
#include "kwlib/text/Ranges.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "kwlib/Kwbuf.h"
#include "platform/base/Exception.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextMode.h"

namespace {

using RangesTest = TextTest;

// The copy has room for the text and its terminator and nothing more, so a search that runs past
// the end leaves the allocation, where a memory checker can notice it. The caller owns the copy
// and must keep it alive during the call.
std::unique_ptr<char[]> Exact(const std::string& s) {
  std::unique_ptr<char[]> p(new char[s.size() + 1]);
  std::memcpy(p.get(), s.c_str(), s.size() + 1);
  return p;
}

// The range runs from the first begin marker through the first end marker behind it, both
// included, and is empty if either is missing. Nesting is not counted: in "<<a>b>" the begin is at
// 0 and the first end at 3, which gives "<<a>".
TEST_F(RangesTest, GetStrRangeTable) {
  struct Row {
    std::string text, begin, end;
    bool ignoreCase;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"a<b>c", "<", ">", false, "<b>"},
      {"a<bc", "<", ">", false, ""},
      {"aba", "ab", "ba", false, ""},  // the markers never share a byte
      {"abba", "ab", "ba", false, "abba"},
      {"ab>c", "", ">", false, "ab>"},  // an empty begin marker: the start of the text
      {"a<b", "<", "", false, "<"},     // an empty end marker: the begin marker alone
      {"a<b", "<", "", true, "<"},
      {"a<", "<", "", false, "<"},
      {"a<", "<", "", true, ""},  // strstri finds nothing in the empty rest
      {"<<a>b>", "<", ">", false, "<<a>"},
      {"x<B>y", "<b", ">", false, ""},
      {"x<B>y", "<b", ">", true, "<B>"},
      {"x<!-- c -->y", "<!--", "-->", false, "<!-- c -->"},
      {"x\xB0<a>", "<", ">", false, "<a>"},  // found also after a lead byte
      {"", "", "", false, ""},
      {std::string("a\0<b>", 5), "<", ">", false, ""},  // the text ends at its first zero byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "\"" << row.text << "\" \"" << row.begin << "\" \""
                                      << row.end << "\" case " << row.ignoreCase);
    // The case switch is a global and not an argument, so it has to be set for the row before the
    // call.
    bIgnoreCase = row.ignoreCase;
    EXPECT_EQ(GetStr_Range(row.text, row.begin, row.end), row.expected);
  }
}

// Unlike GetStr_Range, this form returns the rest of the text when the end marker is missing. A
// length of -1 stands for the marker's own length.
TEST_F(RangesTest, GetStrRange2Table) {
  struct Row {
    std::string text, begin, end;
    int beginLength, endLength;
    bool ignoreCase;
    std::string expected;
  };
  // The two lengths move the bounds. In "a<>>c" the begin is at 1 and the end search starts at 1 +
  // 2 = 3, so it meets the second ">" and the range is "<>>". In "a<b>c" with an end length of 0
  // the range stops at offset 3, before the ">", and is "<b".
  const std::vector<Row> rows = {
      {"a<b>c", "<", ">", -1, -1, false, "<b>"},
      {"a<bc", "<", ">", -1, -1, false, "<bc"},  // no end marker: the rest of the text
      {"abc", "<", ">", -1, -1, false, ""},
      {"a<b>c", "<", ">", 1, 0, false, "<b"},  // the range ends endLength after the end marker
      {"a<b>c", "<", ">", 2, -1, false, "<b>"},
      {"a<>>c", "<", ">", 2, -1, false, "<>>"},  // the end search starts beginLength on
      {"a<", "<", ">", 5, -1, false, "<"},       // never past the terminator
      {"a<b>", "<", ">", -1, 9, false, "<b>"},
      {"xAB>y", "ab", ">", -1, -1, false, ""},
      {"xAB>y", "ab", ">", -1, -1, true, "AB>"},
      {"xAB>y", "abz", ">", 2, -1, true, "AB>"},  // with the switch on, beginLength bytes compare
      {"xAB>y", "abz", ">", 2, -1, false, ""},    // exact searches use the whole marker
      {"ab<", "<", "", -1, -1, true, "<"},
      {"ab<", "<", "", -1, -1, false, "<"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "\"" << row.text << "\" \"" << row.begin << "\" " << row.beginLength << " \""
                 << row.end << "\" " << row.endLength << " case " << row.ignoreCase);
    bIgnoreCase = row.ignoreCase;
    const auto text = Exact(row.text);
    EXPECT_EQ(GetStr_Range2(text.get(), row.begin.c_str(), row.end.c_str(), 0, row.beginLength,
                            row.endLength),
              row.expected);
  }
  // A null in any of the three pointers gives an empty result, the same as a range that was not
  // found.
  EXPECT_EQ(GetStr_Range2(nullptr, "<", ">", 0, -1, -1), "");
  EXPECT_EQ(GetStr_Range2("a<b>", nullptr, ">", 0, -1, -1), "");
  EXPECT_EQ(GetStr_Range2("a<b>", "<", nullptr, 0, -1, -1), "");
}

// On success the destination is overwritten with the first range and its length is set, while the
// source keeps its content. On refusal the result is false and the destination must stay as it
// was.
TEST_F(RangesTest, SzGetStrRange) {
  TKwBuf source("a<b>c<d>");
  TKwBuf destination("keep");
  EXPECT_TRUE(szGetStr_Range(&destination, &source, "<", ">"));
  EXPECT_STREQ(destination.data, "<b>");
  EXPECT_EQ(destination.length, 3);
  EXPECT_STREQ(source.data, "a<b>c<d>");

  // The fields are plain pointers because some rows pass a null marker, which a std::string could
  // not hold.
  struct Refusal {
    const char* content;
    const char* begin;
    const char* end;
  };
  // Empty markers are refused here, although GetStr_Range accepts them, so the two forms cannot be
  // swapped where a marker may be empty.
  const Refusal refusals[] = {
      {"a<bc", "<", ">"}, {"abc", "<", ">"},      {"a<b>", "", ">"},      {"a<b>", "<", ""},
      {"", "<", ">"},     {"a<b>", nullptr, ">"}, {"a<b>", "<", nullptr},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.content);
    TKwBuf from(r.content);
    // Both buffers are made anew for each row, so "keep" can only be left if this very call did
    // not touch it.
    TKwBuf to("keep");
    EXPECT_FALSE(szGetStr_Range(&to, &from, r.begin, r.end));
    EXPECT_STREQ(to.data, "keep");
    EXPECT_EQ(to.length, 4);
  }
  EXPECT_FALSE(szGetStr_Range(&destination, nullptr, "<", ">"));
  EXPECT_FALSE(szGetStr_Range(nullptr, &source, "<", ">"));

  bIgnoreCase = true;
  TKwBuf mixed("x<B>y");
  EXPECT_TRUE(szGetStr_Range(&destination, &mixed, "<b", ">"));
  EXPECT_STREQ(destination.data, "<B>");
}

// The limit is inclusive: 81920000 bytes are still searched, one more is refused. The range sits
// at the very front in both cases, so only the length can make the difference.
TEST_F(RangesTest, BufferRangeSearchRefusesOversizedContent) {
  constexpr int kLimit = 81920000;
  TKwBuf big(kLimit + 1);
  ASSERT_NE(big.data, nullptr);
  std::memset(big.data, 'x', kLimit + 1);
  std::memcpy(big.data, "<a>", 3);
  // The terminator goes to the index equal to the size asked for, so the buffer has to hold one
  // byte more than that size.
  big.data[kLimit + 1] = '\0';
  big.length = kLimit + 1;
  TKwBuf destination;
  EXPECT_FALSE(szGetStr_Range(&destination, &big, "<", ">"));
  // The same buffer is cut by one byte instead of allocating a second one of this size. The
  // terminator and the length field are changed together because the buffer's content is described
  // by both.
  big.data[kLimit] = '\0';
  big.length = kLimit;
  EXPECT_TRUE(szGetStr_Range(&destination, &big, "<", ">"));
  EXPECT_STREQ(destination.data, "<a>");
}

// One case for the replacement loops. The code page belongs to the row because it decides whether
// a byte after a lead byte can start a match.
struct LoopRow {
  std::string text, begin, end, replacement;
  unsigned codePage;
  bool ignoreCase;
  std::string expected;
};

// Rows that hold for the text and the buffer form alike.
const std::vector<LoopRow>& LoopRows() {
  // The table is built on the first call and then shared by both loop tests. To trace one row:
  // "<a>" replaced by "<<a>>" gives "<<a>>", whose first range is "<<a>"; replacing that gives
  // "<<a>>>". The first range is now "<<a>" again, and the loop must stop there rather than grow
  // the text forever. In "<a>b<c>" the new "<x>" is found first and replaced by itself, so the
  // loop ends before it reaches "<c>".
  static const std::vector<LoopRow> rows = {
      {"<b>x</b> <b>y</b>", "<", ">", "", 949, false, "x y"},
      {"<<a>b>", "<", ">", "", 949, false, "b>"},
      {"a<b>c", "<", ">", "[tag]", 949, false, "a[tag]c"},
      {"no tags", "<", ">", "", 949, false, "no tags"},
      {"a<b", "<", ">", "", 949, false, "a<b"},
      {"<a><<a>a>", "<", ">", "", 949, false, ""},  // a pass that joins "<" and "a>" again
      {"<B>x<b>", "<b", ">", "", 949, true, "x"},
      {"<B>x<b>", "<b", ">", "", 949, false, "<B>x"},
      {"<!--a-->x<!--b-->", "<!--", "-->", "", 65001, false, "x"},
      // The replacement brings a range back: the loops end instead of repeating.
      {"<a>", "<", ">", "<<a>>", 949, false, "<<a>>>"},
      {"x<a>y", "<", ">", "<a>", 949, false, "x<a>y"},
      {"<a><a>", "<", ">", "<b>", 949, false, "<b><b>"},
      {"<a>b<c>", "<", ">", "<x>", 65001, false, "<x>b<c>"},
      // A range after a lead byte begins on a second byte in 949: the replacement skips it.
      {"\xB0<a>", "<", ">", "", 949, false, "\xB0<a>"},
      {"\xB0<a>", "<", ">", "", 65001, false, "\xB0"},
      {"\xB0<a>z<a>", "<", ">", "", 949, false, "\xB0<a>z"},
      {"\xB0<a>", "<", ">", "<aa>", 949, false, "\xB0<a>"},
      {"<x>\xB0<a>z<a>", "<", ">", "", 949, false, "\xB0<a>z"},
      {"<x>\xB0<a>z<a>", "<", ">", "", 65001, false, "\xB0z"},
  };
  return rows;
}

TEST_F(RangesTest, ReplacementLoopsOnTexts) {
  for (const LoopRow& row : LoopRows()) {
    SCOPED_TRACE(::testing::Message() << "cp " << row.codePage << " \"" << row.text << "\" by \""
                                      << row.replacement << "\"");
    // Code page and case switch are both global state that the loop reads, so they are set again
    // for each row.
    SetACP(row.codePage);
    bIgnoreCase = row.ignoreCase;
    EXPECT_EQ(Str_Replace_Range(row.text, row.begin, row.end, row.replacement), row.expected);
  }
}

TEST_F(RangesTest, ReplacementLoopsOnBuffers) {
  for (const LoopRow& row : LoopRows()) {
    SCOPED_TRACE(::testing::Message() << "cp " << row.codePage << " \"" << row.text << "\" by \""
                                      << row.replacement << "\"");
    SetACP(row.codePage);
    bIgnoreCase = row.ignoreCase;
    TKwBuf buffer(row.text);
    szStr_Replace_Range(&buffer, row.begin.c_str(), row.end.c_str(), row.replacement.c_str());
    EXPECT_EQ(std::string(buffer.data), row.expected);
    // The length field must follow the text after any number of passes, including rows where
    // nothing was replaced.
    EXPECT_EQ(buffer.length, static_cast<int>(std::strlen(buffer.data)));
  }
}

// With an empty begin marker the text loop eats its way from the front: "ab>c>d" loses "ab>", then
// "c>", and stops at "d", which has no end marker left.
TEST_F(RangesTest, EmptyMarkersInTheTwoLoops) {
  // The text loop takes an empty begin marker as the start of the text...
  EXPECT_EQ(Str_Replace_Range("ab>c>d", "", ">", ""), "d");
  // ...the buffer loop refuses empty markers and leaves the buffer alone.
  for (const auto& [begin, end] : {std::pair{"", ">"}, std::pair{"<", ""}}) {
    TKwBuf buffer("ab>c<d>");
    szStr_Replace_Range(&buffer, begin, end, "");
    EXPECT_STREQ(buffer.data, "ab>c<d>");
  }
  TKwBuf buffer("a<b>");
  szStr_Replace_Range(&buffer, "<", ">", nullptr);  // a null replacement deletes
  EXPECT_STREQ(buffer.data, "a");
  // There is no result to check; the call only has to return when the buffer is null.
  szStr_Replace_Range(nullptr, "<", ">", "");
}

// Runs each test in a fresh temporary folder.
class RangeFaultLogTest : public TextTest {
 protected:
  // The tests look for test.log under a relative name, so the current folder decides where it
  // lies. The old folder is remembered before the switch, because TearDown has to return to it.
  void SetUp() override {
    TextTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
  }
  // The way back must come before folder_ is destroyed, since some systems refuse to delete a
  // folder that is still current.
  void TearDown() override {
    std::filesystem::current_path(previous_);
    TextTest::TearDown();
  }
  // Binary mode keeps line ends as they are on disk. A missing file also reads as an empty text,
  // so tests that care about its existence ask the file system instead.
  static std::string ReadLog() {
    std::ifstream in("test.log", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static void WriteLog(const std::string& content) {
    std::ofstream("test.log", std::ios::binary) << content;
  }

  std::filesystem::path previous_;
  TempFolder folder_;  // removed once the current folder is back
};

// Stands in for the marker search and throws the platform's Exception, whose message is the text
// expected in the log.
class ThrowPlatformFault : public RangeMarkerSearch {
 public:
  const char* Find(const char*, const char*) override { throw Exception("marker search failed"); }
};
// Throws a standard exception, which must be caught as well but must not reach the log.
class ThrowOtherFault : public RangeMarkerSearch {
 public:
  const char* Find(const char*, const char*) override { throw std::runtime_error("other"); }
};

TEST_F(RangeFaultLogTest, APlatformFaultIsLoggedAndGivesNoRange) {
  // The old content is longer than the new message, so a log written over it without being emptied
  // first would keep a tail and fail the exact comparison below.
  WriteLog("an older and longer content\n");
  ThrowPlatformFault failing;
  // The override is declared after the search it refers to, so it ends first and never points at a
  // destroyed object.
  kwbase::ScopedOverride<RangeMarkerSearch> use(failing);
  TKwBuf source("a<b>c");
  TKwBuf destination("keep");
  EXPECT_FALSE(szGetStr_Range(&destination, &source, "<", ">"));
  EXPECT_STREQ(destination.data, "keep");
  EXPECT_EQ(ReadLog(), std::string("marker search failed") + kwtest::kTextModeLineEnd);
}

// A fault counts as no range found, which is also what ends the loop, so the buffer keeps its text
// instead of the search being tried without end.
TEST_F(RangeFaultLogTest, AFaultEndsTheBufferReplacementLoop) {
  ThrowPlatformFault failing;
  kwbase::ScopedOverride<RangeMarkerSearch> use(failing);
  TKwBuf buffer("a<b>c");
  szStr_Replace_Range(&buffer, "<", ">", "");
  EXPECT_STREQ(buffer.data, "a<b>c");
  EXPECT_EQ(ReadLog(), std::string("marker search failed") + kwtest::kTextModeLineEnd);
}

// Two states are checked: an existing log keeps its content, and after its removal no new one
// appears. The first alone would not show that a log is not created.
TEST_F(RangeFaultLogTest, OtherFaultsLeaveTheLogAlone) {
  WriteLog("untouched");
  ThrowOtherFault failing;
  kwbase::ScopedOverride<RangeMarkerSearch> use(failing);
  TKwBuf source("a<b>c");
  TKwBuf destination("keep");
  EXPECT_FALSE(szGetStr_Range(&destination, &source, "<", ">"));
  EXPECT_EQ(ReadLog(), "untouched");
  std::filesystem::remove("test.log");
  EXPECT_FALSE(szGetStr_Range(&destination, &source, "<", ">"));
  EXPECT_FALSE(std::filesystem::exists("test.log"));
}

// The counterpart of the fault tests: a successful search must not even create an empty log.
TEST_F(RangeFaultLogTest, WithoutAFaultNoLogIsWritten) {
  TKwBuf source("a<b>c");
  TKwBuf destination;
  EXPECT_TRUE(szGetStr_Range(&destination, &source, "<", ">"));
  EXPECT_FALSE(std::filesystem::exists("test.log"));
}

}  // namespace
