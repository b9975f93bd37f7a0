// Tests of TKwStrTok: splitting at one delimiter, empty tokens, state, interleaved splits.
#include "kwlib/Kwstrtok.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every token of text (as a NUL-free C string) split at delimiters, in order.
std::vector<std::string> split(const std::string& text, const char* delimiters) {
  // strtok writes zero bytes into the text it splits, so the split works on a copy. With the zero
  // byte added, the copy is never empty, even for an empty text.
  std::vector<char> area(text.begin(), text.end());
  area.push_back('\0');
  std::vector<std::string> tokens;
  TKwStrTok tok;
  // The text is passed on the first call only. A null text means going on from where the last call
  // stopped.
  for (char* t = tok.strtok(area.data(), delimiters); t != nullptr;
       t = tok.strtok(nullptr, delimiters)) {
    tokens.emplace_back(t);
    if (tokens.size() > text.size() + 1) break;  // a split that never ends is a fault too
  }
  return tokens;
}

using Tokens = std::vector<std::string>;

TEST(TKwStrTok, SplitsAtTheFirstDelimiterCharacter) {
  // Each delimiter closes one token, and a further token follows only if text is left after it. So
  // "," gives one empty token, ",," gives two and the empty text gives none. Delimiters side by
  // side are not merged. Only the first character of the delimiter string is used.
  const struct {
    std::string text;
    const char* delimiters;
    Tokens tokens;
  } rows[] = {
      {"a,,b,", ",", {"a", "", "b"}},  // no empty token after a trailing delimiter
      {",a", ",", {"", "a"}},
      {"", ",", {}},
      {"abc", ",", {"abc"}},
      {",", ",", {""}},
      {",,", ",", {"", ""}},
      {"a,b", ",", {"a", "b"}},
      {"a,b;c", ",;", {"a", "b;c"}},  // only "," counts
      {"a;b,c", ",;", {"a;b", "c"}},
      {"\xB0\xA1,\xFF", ",", {"\xB0\xA1", "\xFF"}},
      {"a\xFF"
       "b\xFF",
       "\xFF",
       {"a", "b"}},
      {"name=value\n\nnext=1", "\n", {"name=value", "", "next=1"}},
      {"  ", " ", {"", ""}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE("text \"" + row.text + "\" at \"" + row.delimiters + "\"");
    EXPECT_EQ(split(row.text, row.delimiters), row.tokens);
  }
}

TEST(TKwStrTok, DelimitersBecomeZeroBytesInPlace) {
  char text[] = "a,,b,c";
  TKwStrTok tok;
  EXPECT_STREQ(tok.strtok(text, ","), "a");
  // The length is that of the whole text, not of the first token, and end points at its closing
  // zero byte.
  EXPECT_EQ(tok.textLength, 6);
  EXPECT_EQ(tok.end, text + 6);
  while (tok.strtok(nullptr, ",") != nullptr) {}
  // Seven bytes are compared, closing zero included: each of the three commas has become a zero
  // byte and nothing else has changed.
  EXPECT_EQ(std::memcmp(text, "a\0\0b\0c", 7), 0);
  EXPECT_EQ(tok.cursor, nullptr);
}

TEST(TKwStrTok, StaysExhaustedUntilANewText) {
  char text[] = "x,y";
  TKwStrTok tok;
  EXPECT_STREQ(tok.strtok(text, ","), "x");
  EXPECT_STREQ(tok.strtok(nullptr, ","), "y");
  EXPECT_EQ(tok.strtok(nullptr, ","), nullptr);
  // Asking again after the end must give null again and not start over on the old text.
  EXPECT_EQ(tok.strtok(nullptr, ","), nullptr);

  // A new text starts a fresh split in the same object, so nothing needs to be reset.
  char again[] = "p";
  EXPECT_STREQ(tok.strtok(again, ","), "p");
  EXPECT_EQ(tok.strtok(nullptr, ","), nullptr);
}

TEST(TKwStrTok, NothingBeforeTheFirstText) {
  TKwStrTok tok;
  EXPECT_EQ(tok.strtok(nullptr, ","), nullptr);
  EXPECT_EQ(tok.start, nullptr);
  EXPECT_EQ(tok.cursor, nullptr);
}

TEST(TKwStrTok, NullOrEmptyDelimitersChangeNothing) {
  char text[] = "a,b,c";
  TKwStrTok tok;
  EXPECT_EQ(tok.strtok(text, nullptr), nullptr);
  EXPECT_EQ(tok.strtok(text, ""), nullptr);
  // The delimiter is checked before the text is taken over, so a refused call leaves the object as
  // it was.
  EXPECT_EQ(tok.start, nullptr);  // not even started
  EXPECT_STREQ(text, "a,b,c");

  EXPECT_STREQ(tok.strtok(text, ","), "a");
  char* cursor = tok.cursor;
  // Null here does not mean that the split is over: the cursor has not moved, and tokens are still
  // to come.
  EXPECT_EQ(tok.strtok(nullptr, ""), nullptr);
  EXPECT_EQ(tok.cursor, cursor);
  EXPECT_STREQ(tok.strtok(nullptr, ","), "b");  // the split goes on where it was
  EXPECT_STREQ(tok.strtok(nullptr, ","), "c");
}

TEST(TKwStrTok, EachCallUsesItsOwnDelimiter) {
  char text[] = "a,b;c,d";
  TKwStrTok tok;
  EXPECT_STREQ(tok.strtok(text, ","), "a");
  // The rest is "b;c,d" at this point. Only the semicolon counts for this call, and the comma
  // after "c" is left for the next one.
  EXPECT_STREQ(tok.strtok(nullptr, ";"), "b");
  EXPECT_STREQ(tok.strtok(nullptr, ","), "c");
  EXPECT_STREQ(tok.strtok(nullptr, ","), "d");
  EXPECT_EQ(tok.strtok(nullptr, ","), nullptr);
}

TEST(TKwStrTok, InterleavedSplitsKeepTheirOwnState) {
  char lines[] = "a=1;b=2";
  TKwStrTok outer;
  std::vector<std::string> seen;
  for (char* line = outer.strtok(lines, ";"); line != nullptr; line = outer.strtok(nullptr, ";")) {
    // The inner split cuts up the line in place. This does not disturb the outer one, which has
    // already ended the line with a zero byte and keeps its own cursor beyond it. With one shared
    // state, the first inner split would end the outer loop after "a=1".
    TKwStrTok inner;
    for (char* part = inner.strtok(line, "="); part != nullptr; part = inner.strtok(nullptr, "=")) {
      seen.emplace_back(part);
    }
  }
  EXPECT_EQ(seen, (Tokens{"a", "1", "b", "2"}));
}

}  // namespace
