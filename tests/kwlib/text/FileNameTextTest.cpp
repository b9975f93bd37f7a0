// Tests of GetFileName: tags, entities, removed and replaced characters, trimming.
#include "kwlib/text/FileNameText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FileNameSteps.h"
#include "TextTestSupport.h"

namespace {

using FileNameTextTest = TextTest;

TEST_F(FileNameTextTest, Table) {
  struct Row {
    std::string html, expected;
  };
  const std::vector<Row> rows = {
      {"<b>Hello</b> &amp; World!", "Hello & World"},
      {"&lt;tag&gt;", "tag"},
      {"a<b", "ab"},
      {"&quot;Title&quot;", "Title"},
      {"Tom's", "Toms"},
      {"a=b", "a-b"},
      {"Q: yes / no", "Q yes  no"},
      {"  x  ", "x"},
      {" <i></i> \t?*| ", ""},
      {"&amp;lt;", "&lt;"},
      {"", ""},
      {"a&nbsp;b", "a b"},
      {"&nbsp;a&nbsp;", "a"},
      {"a\\b/c:d*e?f\"g|h[i]j!k", "abcdefghijk"},
      {"line\r\none\ttab", "lineonetab"},
      {"&NBSP;x", "&NBSP;x"},  // exact while bIgnoreCase is false
      {"<a href=\"x\">Link</a> <<b>>", "Link"},
      {"\xB0\xA1\xB3\xAA <b>\xB4\xD9</b>", "\xB0\xA1\xB3\xAA \xB4\xD9"},  // Korean passes through
      {std::string("a<b>\0c", 6), "a"},
  };
  for (unsigned cp : kTestCodePages) {
    SetACP(cp);
    for (const Row& row : rows) {
      SCOPED_TRACE(::testing::Message() << "cp " << cp << " \"" << row.html << "\"");
      EXPECT_EQ(GetFileName(row.html), row.expected);
    }
  }
}

TEST_F(FileNameTextTest, TagsWithinTags) {
  // A range runs from the first '<' to the next '>': what is left of a bracket becomes ']' and
  // goes with the other brackets.
  EXPECT_EQ(GetFileName("x <<b>> y"), "x  y");
  EXPECT_EQ(GetFileName("1 < 2 > 0"), "1  0");
}

TEST_F(FileNameTextTest, CaseSwitch) {
  bIgnoreCase = true;
  EXPECT_EQ(GetFileName("&NBSP;x&AMP;y"), "x&y");
  EXPECT_EQ(GetFileName("<B>Bold</b>"), "Bold");
}

TEST_F(FileNameTextTest, SecondBytesFollowTheCodePage) {
  // 0xB0 followed by '/' is one two-byte character in 949, so its '/' is not removed there.
  SetACP(949);
  EXPECT_EQ(GetFileName("\xB0/x"), "\xB0/x");
  SetACP(65001);
  EXPECT_EQ(GetFileName("\xB0/x"), "\xB0x");
}

TEST_F(FileNameTextTest, SameAsEachRewriteInTurn) {
  // Texts of the characters that the rewrites look at, entity pieces, letters of both cases and
  // bytes that begin or end two-byte characters, under code pages with and without them.
  const std::vector<std::string> pieces = {
      "<",  ">",  "&", ";", "amp",  "AMP",  "lt;",  "gt;",  "nbsp;", "quot;", "\n", "\r",
      "\t", "\\", "/", ":", "*",    "?",    "\"",   "'",    "|",     "[",     "]",  "=",
      "!",  " ",  "a", "Z", "\xB0", "\xA1", "\x81", "\xE0", "\x5C",  "\xFF"};
  std::mt19937 random(20261222);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (unsigned cp : {949u, 932u, 65001u, 1252u}) {
    SetACP(cp);
    for (bool ignoreCase : {false, true}) {
      bIgnoreCase = ignoreCase;
      for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
        SCOPED_TRACE(::testing::Message()
                     << "cp " << cp << " ignoreCase " << ignoreCase << " \"" << text << "\"");
        ASSERT_EQ(GetFileName(text), FileNameByRewrites(text));
      }
    }
  }
}

}  // namespace
