// Tests of the dictionary's text form (Parse, ToString) and scrambled values (GetDecode,
// SetEncode).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kwlib/Kwbuf.h"
#include "kwlib/Kwhash.h"

namespace {

// The scrambled form of a text, as buf_encode writes it.
std::string scramble(const std::string& plain) {
  // Room for the three characters of "kw_", two characters for each byte and a closing zero byte:
  // 2 * n + 4.
  std::unique_ptr<char[]> out(new char[2 * plain.size() + 4]);
  const int n = buf_encode(out.get(), plain.data(), static_cast<int>(plain.size()));
  return std::string(out.get(), static_cast<std::size_t>(n));
}

// The entries after parsing text into an empty dictionary, as "name=value" lines.
std::string parsed(const char* text, int separator, int trimValues) {
  TKwHash dict(16);
  dict.Parse(text, separator, trimValues);
  return dict.ToString('\n');
}

TEST(TKwHashParse, EntriesOfEachText) {
  // A line gives an entry only if it has a mask with a name before it and a value after it, so
  // "c", "=3" and "d=" are dropped. The first mask splits, later ones belong to the value. Names
  // are always trimmed. Values are trimmed only on request, which is why "a = 1" gives "a= 1"
  // without it. A value of blanks alone becomes empty when trimmed, and the entry is then dropped.
  const struct {
    const char* what;
    const char* text;
    int separator;
    int trim;
    std::string entries;
  } rows[] = {
      {"mixed lines, trimming on", "a = 1\n\nb=2\nc\n=3\nd=", 10, 1, "a=1\nb=2\n"},
      {"mixed lines, trimming off", "a = 1\n\nb=2\nc\n=3\nd=", 10, 0, "a= 1\nb=2\n"},
      {"carriage returns trimmed away", "a=1\r\nb=2\r\n", 10, 1, "a=1\nb=2\n"},
      {"carriage returns kept untrimmed", "a=1\r\nb=2\r\n", 10, 0, "a=1\r\nb=2\r\n"},
      {"no final separator", "x=1\ny=2", 10, 1, "x=1\ny=2\n"},
      {"further masks stay in the value", "url=http://q?a=b&c=d", 10, 1, "url=http://q?a=b&c=d\n"},
      {"name trimmed even without value trimming", " \t name \r = v ", 10, 0, "name= v \n"},
      {"blank-only name", "  =x\n", 10, 1, ""},
      {"blank-only value, trimmed", "a=  \t", 10, 1, ""},
      {"blank-only value, kept", "a=  ", 10, 0, "a=  \n"},
      {"a name read again keeps its last value", "k=1\nk=2\nk=3", 10, 1, "k=3\n"},
      {"another separator", "b=2;a=1;", ';', 1, "a=1\nb=2\n"},
      {"line feeds inside values with another separator", "a=1\n2;b=3", ';', 0, "a=1\n2\nb=3\n"},
      {"separator 0 adds nothing", "a=1", 0, 1, ""},
      {"only the low byte of the separator", "a=1;b=2", 0x100 + ';', 1, "a=1\nb=2\n"},
      {"bytes above 127", "\xB0\xA1=\xC7\xD1\n\xFF=\x80", 10, 1, "\xB0\xA1=\xC7\xD1\n\xFF=\x80\n"},
      {"only separators", "\n\n\n", 10, 1, ""},
      {"empty text", "", 10, 1, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(parsed(row.text, row.separator, row.trim), row.entries);
  }
  // A null text is accepted and adds nothing, like an empty one.
  EXPECT_EQ(parsed(nullptr, 10, 1), "");
}

TEST(TKwHashParse, MergesIntoWhatIsThere) {
  TKwHash dict(4);
  dict.Set("keep", "1");
  dict.Set("swap", "old");
  const char text[] = "swap=new\nadd=2";
  // Parse adds to the dictionary instead of replacing it: "swap" gets the new value, "add" is put
  // in order, and "keep" stays although the text does not name it.
  dict.Parse(text, 10, 1);
  EXPECT_EQ(dict.ToString('\n'), "add=2\nkeep=1\nswap=new\n");
  EXPECT_STREQ(text, "swap=new\nadd=2");  // the caller's text is not changed
}

TEST(TKwHashParse, ScrambledTextGivesTheSameEntriesAsItsPlainForm) {
  const std::string plain =
      "google.key={ABE0}\r\ngoogle.URL = http://q?s={searchTerms}\r\n\r\nbad\r\n"
      "\xB0\xA1=\xC7\xD1\r\n";
  const std::string scrambled = scramble(plain);
  // This tag at the start is what marks a text as scrambled, so the test makes sure that it is
  // there before comparing.
  ASSERT_EQ(scrambled.compare(0, 3, "kw_"), 0);
  for (int trim : {0, 1}) {
    SCOPED_TRACE("trim " + std::to_string(trim));
    EXPECT_EQ(parsed(scrambled.c_str(), 10, trim), parsed(plain.c_str(), 10, trim));
  }
  // "google.URL" comes before "google.key" because "U" (0x55) is below "k" (0x6B). "bad" has no
  // mask and leaves no entry.
  EXPECT_EQ(parsed(scrambled.c_str(), 10, 1),
            "google.URL=http://q?s={searchTerms}\ngoogle.key={ABE0}\n\xB0\xA1=\xC7\xD1\n");
}

TEST(TKwHashParse, ScrambledTextEndsAtADecodedZeroByte) {
  // The length 12 is given because the text holds a zero byte. Built from the bare literal, the
  // string would end after "b=2" and the test would show nothing.
  const std::string plain("a=1\nb=2\0c=3\n", 12);
  EXPECT_EQ(parsed(scramble(plain).c_str(), 10, 1), "a=1\nb=2\n");
  // A lone last character after the tag is ignored.
  EXPECT_EQ(parsed((scramble("a=1") + "B").c_str(), 10, 1), "a=1\n");
}

TEST(TKwHashParse, LongTextsFitTheWorkArea) {
  // Long enough that any area sized from a fixed amount would overflow; checked by the sanitizer.
  std::string plain;
  // The lines add up to about 149,000 bytes, and the scrambled form is twice as long plus its tag.
  for (int i = 0; i < 3000; ++i)
    plain += "name" + std::to_string(i) + "=" + std::string(40, 'v') + "\n";
  TKwHash fromPlain(16);
  fromPlain.Parse(plain.c_str(), 10, 1);
  TKwHash fromScrambled(16);
  fromScrambled.Parse(scramble(plain).c_str(), 10, 1);
  EXPECT_EQ(fromPlain.Count(), 3000);
  // HashComp looks at values only, and all of them are equal here, so this line checks little more
  // than the count. The comparison of the two texts below covers the names.
  EXPECT_EQ(HashComp(&fromPlain, &fromScrambled), 0);
  EXPECT_EQ(fromPlain.ToString('\n'), fromScrambled.ToString('\n'));
}

// The capacity grows by whole steps of 256 only when new names outnumber the free slots, as
// adding the lines one by one would make it grow; names read again and present names take none.
TEST(TKwHashParse, CapacityGrowsInStepsOf256ForNewNamesOnly) {
  // The range includes from but not to. Adding 10000 gives all names five digits, so their order
  // as text is also their order as numbers.
  const auto lines = [](int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) text += "k" + std::to_string(10000 + i) + "=v\n";
    return text;
  };
  const struct {
    const char* what;
    int capacity;
    std::string text;
    int count;
    int slots;
  } rows[] = {
      {"fits exactly", 2048, lines(0, 2048), 2048, 2048},
      {"one more", 2048, lines(0, 2049), 2049, 2304},
      {"a whole step more", 2048, lines(0, 2304), 2304, 2304},
      {"one past the step", 2048, lines(0, 2305), 2305, 2560},
      {"repeated names take no slot", 2048, lines(0, 2048) + lines(0, 2048), 2048, 2048},
      {"capacity 1", 1, lines(0, 300), 300, 513},
  };
  // Growth goes by distinct names, not by lines: the text with 4096 lines has only 2048 names and
  // fits. 2305 names need two steps, 2048 + 2 * 256 = 2560, and 300 names from capacity 1 need 1 +
  // 2 * 256 = 513.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TKwHash dict(row.capacity);
    dict.Parse(row.text.c_str(), 10, 1);
    EXPECT_EQ(dict.Count(), row.count);
    EXPECT_EQ(dict.AllocCount(), row.slots);
  }

  // Merging into a full dictionary: present names take no slot, each new one needs room.
  TKwHash full(256);
  full.Parse(lines(0, 256).c_str(), 10, 1);
  ASSERT_EQ(full.AllocCount(), 256);
  // The first 256 lines name entries that are already there. Only "k11000" is new, so one step is
  // enough: 256 + 256 = 512.
  full.Parse((lines(0, 256) + lines(1000, 1001)).c_str(), 10, 1);
  EXPECT_EQ(full.Count(), 257);
  EXPECT_EQ(full.AllocCount(), 512);
}

TEST(TKwHashParse, FollowsTheMask) {
  TKwHash colon(4);
  colon.SetMask(':');
  colon.Parse("a:1\nb=2\nc:x=y", 10, 1);
  // "b=2" holds no colon and is dropped, while the equals sign in "c:x=y" is now an ordinary
  // character of the value.
  EXPECT_EQ(colon.ToString('\n'), "a:1\nc:x=y\n");

  TKwHash zero(4);
  // A zero byte ends the text, so no line can contain this mask and no entry is made.
  zero.SetMask('\0');
  zero.Parse("a=1\nb=2", 10, 1);
  EXPECT_EQ(zero.Count(), 0);
}

TEST(TKwHashToString, WritesEveryEntryInOrder) {
  TKwHash dict(4);
  dict.Set("b", "2");
  dict.Set("a", "1");
  EXPECT_EQ(dict.ToString(10), "a=1\nb=2\n");
  // The separator follows every entry, the last one included, so a text built this way ends with
  // it.
  EXPECT_EQ(dict.ToString(';'), "a=1;b=2;");
  EXPECT_EQ(dict.ToString(0x100 + ';'), "a=1;b=2;");  // the separator's low byte

  dict.Set("@QOLM#session", "s");
  dict.Set("empty", "");
  // An entry with an empty value is written as "empty=". Parse drops such a line, so this entry
  // would not survive being written and read back.
  EXPECT_EQ(dict.ToString(10), "@QOLM#session=s\na=1\nb=2\nempty=\n");

  TKwHash none(4);
  EXPECT_EQ(none.ToString(10), "");
}

TEST(TKwHashToString, IntoABufferLeavesItsLengthZero) {
  TKwHash dict(4);
  dict.Set("b", "2");
  dict.Set("a", "1");
  TKwBuf buffer("earlier content that must go away");
  EXPECT_TRUE(dict.ToString(buffer, '\n'));
  EXPECT_STREQ(buffer.Get(), "a=1\nb=2\n");
  // The buffer's length field says nothing about the text written, so the result has to be read as
  // a zero-ended string.
  EXPECT_EQ(buffer.length, 0);
  EXPECT_GE(buffer.capacity, 10 + 2 * 12);

  TKwHash none(4);
  // An empty dictionary also counts as success, and it must clear the text left by the call
  // before.
  EXPECT_TRUE(none.ToString(buffer, '\n'));
  EXPECT_STREQ(buffer.Get(), "");
}

TEST(TKwHashToString, SeparatorZeroKeepsEveryEntryInTheText) {
  TKwHash dict(4);
  dict.Set("a", "1");
  dict.Set("b", "2");
  // The separators are zero bytes inside the result, so the expected string needs its length of 8.
  // Read as a C string, the result would seem to end after "a=1".
  EXPECT_EQ(dict.ToString(0), std::string("a=1\0b=2\0", 8));
}

TEST(TKwHashToString, LargerThanTheWorkBuffer) {
  TKwHash dict(16);
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    // Each entry takes 48 characters: 41 for the name and 7 for "=value" and the line feed. That
    // makes 24,000 in all. Numbers from 1000 have four digits each, so the names are added in
    // sorted order and expected can be built alongside.
    const std::string name = "SOFTWARE\\Microsoft\\Internet Explorer\\" + std::to_string(1000 + i);
    dict.Set(name.c_str(), "value");
    expected += name + "=value\n";
  }
  ASSERT_GT(expected.size(), 4096u);
  EXPECT_EQ(dict.ToString('\n'), expected);
}

TEST(TKwHashText, RoundTripThroughToStringAndParse) {
  TKwHash original(8);
  // This value comes back whole because only the first mask splits and blanks inside a value stay.
  // Blanks at its ends would be lost to the trimming.
  original.Set("name", "value with = and blanks inside");
  original.Set("\xB0\xA1", "\xC7\xD1\xB1\xDB");
  original.Set("n", std::int32_t{-12});
  TKwHash copy(8);
  copy.Parse(original.ToString('\n').c_str(), 10, 1);
  EXPECT_EQ(HashComp(&original, &copy), 0);
  // Equal values do not prove equal names for HashComp, so the texts are compared as well.
  EXPECT_EQ(copy.ToString('\n'), original.ToString('\n'));
}

TEST(TKwHashScrambled, SetEncodeThenGetDecode) {
  TKwHash dict(8);
  const struct {
    const char* name;
    std::string plain;
  } rows[] = {
      {"word", "password"},
      {"empty", ""},
      {"high", "\xB0\xA1\xFF\x80"},
      {"blanks", "  with blanks  "},
      {"long", std::string(5000, 'x')},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Unlike Set, SetEncode gives 1 here for each new entry, not the growing count.
    EXPECT_EQ(dict.SetEncode(row.name, row.plain.c_str()), 1);
    const char* stored = dict.Get(row.name, true);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string(stored), scramble(row.plain));
    // The decoded result is read up to its first zero byte, which works because none of the plain
    // texts contains one.
    EXPECT_EQ(std::string(dict.GetDecode(row.name)), row.plain);
  }
}

TEST(TKwHashScrambled, EveryNonZeroByteComesBack) {
  std::string all;
  // Zero is left out because it would end the value, which is passed as a C string.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  TKwHash dict(4);
  dict.SetEncode("all", all.c_str());
  // The tag and two characters for each of the 255 bytes make 513. A zero byte anywhere in the
  // scrambled form would give a shorter length.
  EXPECT_EQ(std::strlen(dict.Get("all", true)), 3 + 2 * all.size());
  EXPECT_EQ(std::string(dict.GetDecode("all")), all);
}

TEST(TKwHashScrambled, GetDecodeOfOtherValues) {
  TKwHash dict(8);
  dict.Set("plain", "not scrambled");
  // After the tag, "BE" is one whole pair and decodes to "A". The last "B" has no partner and is
  // ignored.
  dict.Set("odd", "kw_BEB");
  // A value without the tag comes back unchanged, so GetDecode can be used on plain entries too.
  EXPECT_STREQ(dict.GetDecode("plain"), "not scrambled");
  EXPECT_STREQ(dict.GetDecode("odd"), "A");
  EXPECT_STREQ(dict.GetDecode("absent"), "");
  EXPECT_STREQ(dict.GetDecode(""), "");
  EXPECT_STREQ(dict.GetDecode(nullptr), "");
}

TEST(TKwHashScrambled, ResultLastsUntilTheNextGetDecode) {
  TKwHash dict(8);
  dict.SetEncode("a", "first");
  dict.SetEncode("b", "second");
  const char* first = dict.GetDecode("a");
  EXPECT_STREQ(first, "first");
  dict.Set("c", "3");  // other changes leave the result alone
  EXPECT_STREQ(first, "first");
  // This call ends the life of the earlier result, so first must not be read from here on. A
  // caller that needs both texts has to copy the first.
  EXPECT_STREQ(dict.GetDecode("b"), "second");
}

TEST(TKwHashScrambled, SetEncodeAlwaysGivesOne) {
  TKwHash dict(8);
  // The result is 1 even when nothing is stored, as the count of 0 below shows, so it cannot be
  // used to detect a refusal.
  EXPECT_EQ(dict.SetEncode("", "x"), 1);
  EXPECT_EQ(dict.SetEncode(nullptr, "x"), 1);
  EXPECT_EQ(dict.SetEncode("null", nullptr), 1);
  EXPECT_EQ(dict.Count(), 0);

  dict.Set("self", "plain");
  // The input is the stored value that this call replaces, so it has to be scrambled before that
  // value is freed.
  EXPECT_EQ(dict.SetEncode("self", dict.Get("self", false)), 1);  // its own value as the input
  EXPECT_STREQ(dict.GetDecode("self"), "plain");
}

}  // namespace
