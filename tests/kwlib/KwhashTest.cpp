// Tests of TKwHash as a container (order, search, insertion, growth, readers, writers, Attach,
// renaming, deletion, copying) and of HashComp.
#include "kwlib/Kwhash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A value on the heap from array new, as a hand-over with copy false requires.
char* heapText(const char* text) {
  // strlen leaves out the closing zero byte, so one more byte is allocated for the copy. Whoever
  // ends up holding the block has to release it with delete[].
  char* p = new char[std::strlen(text) + 1];
  std::strcpy(p, text);
  return p;
}

// The entries in the dictionary's order, "name=value" joined by line feeds.
std::string entries(TKwHash& dict) { return dict.ToString('\n'); }

TEST(TKwHash, CapacityAtConstruction) {
  // Capacities below 1 are raised to 1. Others are taken as given, without rounding up to the
  // growth step: 7 stays 7.
  const struct {
    int capacity;
    int slots;
  } rows[] = {{-5, 1}, {0, 1}, {1, 1}, {7, 7}, {2048, 2048}};
  for (const auto& row : rows) {
    SCOPED_TRACE("capacity " + std::to_string(row.capacity));
    TKwHash dict(row.capacity);
    EXPECT_EQ(dict.Count(), 0);
    EXPECT_EQ(dict.AllocCount(), row.slots);
  }
}

// The single slot is used up by "b", so "a" finds the dictionary full and makes it grow by one
// step, 1 + 256 = 257. As "a" sorts first, the same call also has to move "b" out of slot 0.
TEST(TKwHash, CapacityBelowOneStillHoldsEntries) {
  TKwHash dict(0);
  EXPECT_EQ(dict.Set("b", "2"), 1);
  EXPECT_EQ(dict.AllocCount(), 1);
  EXPECT_EQ(dict.Set("a", "1"), 2);
  EXPECT_EQ(dict.AllocCount(), 257);
  EXPECT_EQ(entries(dict), "a=1\nb=2\n");
}

TEST(TKwHash, NamesSortByUnsignedBytesCaseSensitively) {
  // Bytes compare as unsigned values: "G" (0x47) comes before "a" (0x61), a prefix comes before
  // the longer name, and "\x80" comes after all ASCII names. With signed characters the last two
  // names would sort first.
  const std::vector<std::string> sorted = {"A",     "B", "Google.key", "a",    "ab",
                                           "a\xFF", "b", "google.key", "\x80", "\xB0\xA1"};
  const std::vector<std::string> inserted = {"google.key", "\xB0\xA1", "a",  "B", "a\xFF",
                                             "Google.key", "\x80",     "ab", "A", "b"};
  // Four slots for ten names, so the dictionary has to grow in the middle of the unordered
  // insertions.
  TKwHash dict(4);
  for (const std::string& name : inserted) dict.Set(name.c_str(), ("v" + name).c_str());
  ASSERT_EQ(dict.Count(), static_cast<int>(sorted.size()));
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    SCOPED_TRACE("name \"" + sorted[i] + "\"");
    // The index found must equal the position in the sorted list, which checks both the stored
    // order and the search that relies on it.
    EXPECT_EQ(dict.getindex(sorted[i].c_str()), static_cast<int>(i));
    EXPECT_EQ(dict.Get(sorted[i].c_str(), true), "v" + sorted[i]);
  }
  // Names that differ only in case are separate entries, each with its own value.
  EXPECT_STRNE(dict.Get("google.key", false), dict.Get("Google.key", false));
}

// The second argument of Get matters only for a non-empty name that is not found: true gives null,
// false gives "". A null or empty name gives "" either way, so null cannot be used to detect a bad
// name. The last rows are near misses in case and length, which must not match.
TEST(TKwHash, GetOfNullEmptyAbsentAndPresentNames) {
  TKwHash dict(8);
  dict.Set("present", "value");
  dict.Set("blank", "");
  const struct {
    const char* name;
    bool nullIfAbsent;
    const char* value;  // null: a null result
  } rows[] = {
      {nullptr, true, ""},
      {nullptr, false, ""},
      {"", true, ""},
      {"", false, ""},
      {"absent", true, nullptr},
      {"absent", false, ""},
      {"present", true, "value"},
      {"present", false, "value"},
      {"blank", true, ""},
      {"Present", true, nullptr},
      {"presen", true, nullptr},
      {"presentx", true, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("name ") + (row.name ? row.name : "(null)") + ", null if absent " +
                 (row.nullIfAbsent ? "true" : "false"));
    const char* got = dict.Get(row.name, row.nullIfAbsent);
    // Null and "" are different answers here, so an expected null is checked apart from the text.
    if (row.value == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, row.value);
    }
  }
}

// The number is turned into decimal text, sign included, and then looked up like any other name,
// so Get(-7) finds the entry stored as "-7".
TEST(TKwHash, GetOfANumberLooksUpItsDecimalText) {
  TKwHash dict(8);
  dict.Set("42", "answer");
  dict.Set("-7", "negative");
  EXPECT_STREQ(dict.Get(42), "answer");
  EXPECT_STREQ(dict.Get(-7), "negative");
  ASSERT_NE(dict.Get(5), nullptr);  // absent: "" as with null-if-absent false
  EXPECT_STREQ(dict.Get(5), "");
}

// Add and Set give the number of entries after the call, and 0 when they refuse. As a successful
// call leaves at least one entry, 0 cannot be mistaken for a count.
TEST(TKwHash, AddRefusesEmptyNamesAndNullValues) {
  TKwHash dict(2);
  dict.Set("keep", "1");
  EXPECT_EQ(dict.Add("", "x", true), 0);
  EXPECT_EQ(dict.Add(nullptr, "x", true), 0);
  EXPECT_EQ(dict.Add("name", nullptr, true), 0);
  // A null value is refused for a present name as well. It neither deletes the entry nor empties
  // it, so "keep" still holds "1" below.
  EXPECT_EQ(dict.Add("keep", nullptr, true), 0);
  EXPECT_EQ(dict.Set("", "x"), 0);
  EXPECT_EQ(dict.Set("", std::int32_t{5}), 0);
  EXPECT_EQ(dict.Count(), 1);
  // One slot was still free, and no refused call may take it or make the dictionary grow.
  EXPECT_EQ(dict.AllocCount(), 2);
  EXPECT_EQ(entries(dict), "keep=1\n");

  EXPECT_EQ(dict.Add("empty", "", true), 2);  // an empty value is stored
  ASSERT_NE(dict.Get("empty", true), nullptr);
  EXPECT_STREQ(dict.Get("empty", true), "");
}

// A replacement leaves the count at 3, so the result of Add alone does not tell a new name from a
// present one.
TEST(TKwHash, AddOfAPresentNameReplacesTheValueInPlace) {
  TKwHash dict(8);
  dict.Set("a", "1");
  dict.Set("b", "2");
  dict.Set("c", "3");
  EXPECT_EQ(dict.Add("b", "two", true), 3);
  EXPECT_EQ(dict.getindex("b"), 1);
  EXPECT_EQ(entries(dict), "a=1\nb=two\nc=3\n");
}

TEST(TKwHash, AddWithoutCopyTakesOwnership) {
  TKwHash dict(4);
  char* first = heapText("first");
  EXPECT_EQ(dict.Add("name", first, false), 1);
  // EXPECT_EQ on two pointers compares addresses, not characters, so it shows that the block
  // itself was stored.
  EXPECT_EQ(dict.Get("name", true), first);  // the very block, not a copy

  // Freeing the old value without comparing the pointers first would leave the entry pointing at
  // released memory.
  EXPECT_EQ(dict.Add("name", first, false), 1);  // the block it already holds: nothing changes
  EXPECT_EQ(dict.Get("name", true), first);

  char* second = heapText("second");
  EXPECT_EQ(dict.Add("name", second, false), 1);  // frees the first block
  EXPECT_EQ(dict.Get("name", true), second);

  // The result has to be looked at after each hand-over: on 0 the caller still owns the block and
  // must delete it, on any other result it must not.
  char* refused = heapText("refused");
  EXPECT_EQ(dict.Add("", refused, false), 0);  // a refusal leaves the block with the caller
  delete[] refused;

  char* numbered = heapText("by number");
  // The number serves as the name here, so the block is stored under "9" with the same ownership
  // rule.
  EXPECT_EQ(dict.Add(9, numbered, false), 2);
  EXPECT_EQ(dict.Get(9), numbered);
}

TEST(TKwHash, ValuesMayComeFromTheDictionaryItself) {
  TKwHash dict(4);
  dict.Set("a", "prefix-tail");
  // "prefix-" is seven characters long, so the argument points into the very value that is being
  // replaced. Freeing that value before copying would read released memory.
  dict.Set("a", dict.Get("a", false) + 7);  // the old value is freed only after the copy
  EXPECT_STREQ(dict.Get("a", false), "tail");
  dict.Set("b", dict.Get("a", false));
  // "b" was set from the value of "a" and must hold a copy of its own, or this deletion would take
  // its text away.
  dict.Delete("a");
  EXPECT_STREQ(dict.Get("b", false), "tail");
}

TEST(TKwHash, GrowsByExactly256AndNeverForAPresentName) {
  TKwHash dict(2048);
  for (int i = 0; i < 2048; ++i) {
    // Each number is a new name, so the count goes up by one each time. The names are ordered as
    // text, with "10" before "2", so many of them are inserted in the middle.
    ASSERT_EQ(dict.Add(i, "v", true), i + 1);
  }
  ASSERT_EQ(dict.AllocCount(), 2048);

  // The dictionary is full at this point. A present name needs no slot, so neither Set nor
  // getinsindex may make it grow.
  EXPECT_EQ(dict.Set("100", "present"), 2048);
  EXPECT_EQ(dict.getinsindex("100"), dict.getindex("100"));
  EXPECT_EQ(dict.AllocCount(), 2048);

  // The first new name beyond the capacity adds exactly one step: 2048 + 256 = 2304.
  EXPECT_EQ(dict.Set("new", "x"), 2049);
  EXPECT_EQ(dict.AllocCount(), 2304);
  // All earlier entries are read back, because growing must carry over every name with its value,
  // including the one replaced just before.
  for (int i = 0; i < 2048; ++i) {
    ASSERT_STREQ(dict.Get(i), i == 100 ? "present" : "v") << "entry " << i;
  }
  EXPECT_STREQ(dict.Get("new", true), "x");
}

TEST(TKwHash, TypedWritersStoreDecimalText) {
  TKwHash dict(8);
  EXPECT_EQ(dict.Set("int", std::int32_t{12}), 1);
  EXPECT_EQ(dict.Set("zero", std::int32_t{0}), 2);
  EXPECT_EQ(dict.Add("neg", std::int32_t{-5}), 3);
  // The smallest 32-bit value has no positive counterpart in its type, so a conversion that
  // negates first and then writes digits would go wrong on it.
  EXPECT_EQ(dict.Add("min", std::numeric_limits<std::int32_t>::min()), 4);
  dict.SetLong("long", std::numeric_limits<std::int64_t>::min());
  dict.SetLong("", std::int64_t{1});  // refused without a word
  // Four entries and "long" make five, so a result of 6 also shows that the SetLong with an empty
  // name stored nothing.
  EXPECT_EQ(dict.Add(-1, "minus one", true), 6);
  // Both name and value are numbers in this form: the name comes first, giving "3" with the value
  // "33".
  EXPECT_EQ(dict.Add(std::int32_t{3}, std::int32_t{33}), 7);

  const struct {
    const char* name;
    const char* value;
  } rows[] = {{"int", "12"},
              {"zero", "0"},
              {"neg", "-5"},
              {"min", "-2147483648"},
              {"long", "-9223372036854775808"},
              {"-1", "minus one"},
              {"3", "33"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(dict.Get(row.name, true), row.value);
  }
  EXPECT_EQ(dict.Count(), 7);
}

TEST(TKwHash, GetIntAgainstGetLongOnTheSameTexts) {
  // GetInt reads leading digits, stops at the first other character and keeps the low 32 bits:
  // 4294967297 is 2^32 + 1 and gives 1, and 2147483648 wraps to the smallest value. GetLong needs
  // the whole text to be a number. It accepts leading spaces, but no tab, line feed or trailing
  // blank, and takes hexadecimal after "$", "0x" or "X", so "-$10" is -16. Beyond 64 bits it gives
  // 0.
  const struct {
    const char* text;
    int asInt;            // as C atol on 32 bits
    std::int64_t asLong;  // strictly, 0 when the whole text is not a number
  } rows[] = {
      {"12", 12, 12},
      {"12abc", 12, 0},
      {"abc", 0, 0},
      {"", 0, 0},
      {"-7", -7, -7},
      {"+5", 5, 5},
      {" 12", 12, 12},
      {"12 ", 12, 0},
      {"\t12", 12, 0},
      {"\n 3", 3, 0},
      {"$1F", 0, 31},
      {"0x1f", 0, 31},
      {"X1f", 0, 31},
      {"-$10", 0, -16},
      {"1e3", 1, 0},
      {"- 1", 0, 0},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", std::numeric_limits<std::int32_t>::min(), 2147483648LL},
      {"-2147483648", std::numeric_limits<std::int32_t>::min(), -2147483648LL},
      {"4294967297", 1, 4294967297LL},
      {"9223372036854775807", -1, std::numeric_limits<std::int64_t>::max()},
      {"9223372036854775808", 0, 0},
      {"-9223372036854775808", 0, std::numeric_limits<std::int64_t>::min()},
  };
  TKwHash dict(64);
  int number = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string("text \"") + row.text + "\"");
    dict.Set("v", row.text);
    EXPECT_EQ(dict.GetInt("v"), row.asInt);
    EXPECT_EQ(dict.GetLong("v"), row.asLong);
    // The same text is also stored under the row's number, so that the readers taking a number as
    // the name are checked against the same results.
    dict.Add(number, row.text, true);
    EXPECT_EQ(dict.GetInt(number), row.asInt);
    EXPECT_EQ(dict.GetLong(number), row.asLong);
    ++number;
  }
  // Absent, null and empty names all read as 0, so these readers cannot tell a missing entry from
  // a stored zero.
  EXPECT_EQ(dict.GetInt("absent"), 0);
  EXPECT_EQ(dict.GetLong("absent"), 0);
  EXPECT_EQ(dict.GetInt(nullptr), 0);
  EXPECT_EQ(dict.GetLong(""), 0);
}

TEST(TKwHash, AttachBuildsACommaList) {
  TKwHash dict(8);
  dict.Set("list", "abc");
  // The check looks for the text anywhere in the value, not for a whole list item: "bc" is found
  // inside "abc" although it is no item of its own. Callers that need whole items cannot rely on
  // Attach for that.
  EXPECT_EQ(dict.Attach("list", "bc", true), 0);  // already contained
  EXPECT_STREQ(dict.Get("list", false), "abc");
  EXPECT_EQ(dict.Attach("list", "", true), 0);  // "" is always contained
  // The result is the number of entries, not of list items, so it stays 1 while the list grows.
  EXPECT_EQ(dict.Attach("list", "d", true), 1);
  EXPECT_STREQ(dict.Get("list", false), "abc,d");
  // The search also runs across the commas: ",d" is part of "abc,d".
  EXPECT_EQ(dict.Attach("list", ",d", true), 0);
  EXPECT_EQ(dict.Attach("list", "D", true), 1);  // byte-exact: case counts
  EXPECT_STREQ(dict.Get("list", false), "abc,d,D");

  EXPECT_EQ(dict.Attach("fresh", "x", true), 2);  // absent: stored alone
  EXPECT_STREQ(dict.Get("fresh", false), "x");
  EXPECT_EQ(dict.Attach("", "x", true), 0);
  EXPECT_EQ(dict.Attach(nullptr, "x", true), 0);
  EXPECT_EQ(dict.Attach("list", nullptr, true), 0);
  EXPECT_EQ(dict.Count(), 2);
}

// Attach checks for a free slot before it looks at the name, and unlike Set it never grows the
// dictionary. With both slots taken, even "a", which needs no new slot, is refused and keeps its
// value.
TEST(TKwHash, AttachIsRefusedWhenFullEvenForAPresentName) {
  TKwHash dict(2);
  dict.Set("a", "1");
  dict.Set("b", "2");
  EXPECT_EQ(dict.Attach("a", "more", true), 0);
  EXPECT_EQ(dict.Attach("c", "3", true), 0);
  EXPECT_EQ(entries(dict), "a=1\nb=2\n");
  EXPECT_EQ(dict.AllocCount(), 2);

  dict.Delete("b");  // a free slot again
  EXPECT_EQ(dict.Attach("a", "more", true), 1);
  EXPECT_STREQ(dict.Get("a", false), "1,more");
}

TEST(TKwHash, AttachWithoutCopy) {
  TKwHash dict(8);
  char* alone = heapText("alone");
  EXPECT_EQ(dict.Attach("absent", alone, false), 1);
  EXPECT_EQ(dict.Get("absent", true), alone);  // stored as handed over

  // A present name gets a fresh joined text; the handed-over block is the dictionary's to free.
  char* added = heapText("added");
  EXPECT_EQ(dict.Attach("absent", added, false), 1);
  EXPECT_STREQ(dict.Get("absent", true), "alone,added");

  // "lone" is part of "alone,added", so the text counts as contained and ownership does not pass.
  char* contained = heapText("lone");
  EXPECT_EQ(dict.Attach("absent", contained, false), 0);  // refused: still the caller's
  delete[] contained;
}

TEST(TKwHash, DeleteKeepsTheOrderOfLaterEntries) {
  TKwHash dict(4);
  dict.Set("a", "1");
  dict.Set("b", "2");
  dict.Set("c", "3");
  // The first entry goes, and the later ones each move down one index. An index kept from before a
  // deletion therefore no longer names the same entry.
  dict.Delete(0);
  EXPECT_EQ(dict.Count(), 2);
  EXPECT_EQ(dict.getindex("b"), 0);
  EXPECT_EQ(dict.getindex("c"), 1);
  EXPECT_EQ(dict.getindex("a"), -1);

  // With two entries left, 2 is one past the last. Indexes out of range and names not found are
  // ignored, and so is a null name.
  dict.Delete(-1);
  dict.Delete(2);
  dict.Delete("absent");
  dict.Delete(static_cast<const char*>(nullptr));
  EXPECT_EQ(entries(dict), "b=2\nc=3\n");

  dict.Delete("c");
  dict.Delete("b");
  EXPECT_EQ(dict.Count(), 0);
  EXPECT_EQ(dict.AllocCount(), 4);  // never shrinks
  // The emptied dictionary takes new entries in the slots it already has.
  EXPECT_EQ(dict.Set("z", "26"), 1);
  EXPECT_EQ(entries(dict), "z=26\n");
}

TEST(TKwHash, SetNameRenamesInPlace) {
  TKwHash dict(4);
  dict.Set("a", "1");
  dict.Set("c", "3");
  dict.Set("e", "5");
  // Index 1 holds "c". The new name "d" still lies between "a" and "e", so the order holds and the
  // search finds it.
  dict.SetName(1, "d");  // still between its neighbours
  EXPECT_EQ(dict.getindex("d"), 1);
  EXPECT_STREQ(dict.Get("d", true), "3");
  EXPECT_EQ(dict.getindex("c"), -1);

  dict.SetName("e", "f");
  EXPECT_STREQ(dict.Get("f", true), "5");

  // Three entries have the indexes 0 to 2, so 3 is already out of range. These calls and the null
  // name must leave the entries as they are.
  dict.SetName(3, "x");
  dict.SetName(-1, "x");
  dict.SetName("absent", "x");
  dict.SetName(0, nullptr);
  EXPECT_EQ(entries(dict), "a=1\nd=3\nf=5\n");

  // No re-sorting: a name out of order stays where it is, and the search may miss it.
  dict.SetName(0, "z");
  // Only the name changes: the value "1" stays in slot 0, although "z" belongs last. A caller of
  // SetName has to choose a name that fits between its neighbours if the entry is to be found
  // again.
  EXPECT_EQ(entries(dict), "z=1\nd=3\nf=5\n");
  EXPECT_EQ(dict.Count(), 3);
}

TEST(TKwHash, ClearEmptiesButKeepsCapacityAndMask) {
  TKwHash dict(1);
  dict.SetMask(':');
  dict.Set("a", "1");
  dict.Set("b", "2");
  ASSERT_EQ(dict.AllocCount(), 257);
  dict.Clear();
  EXPECT_EQ(dict.Count(), 0);
  EXPECT_EQ(dict.AllocCount(), 257);
  EXPECT_EQ(dict.Get("a", true), nullptr);
  dict.Set("c", "3");
  // The colon between name and value shows that the mask set before Clear is still in force.
  EXPECT_EQ(entries(dict), "c:3\n");
  dict.Free();  // the same as Clear: the dictionary stays usable
  EXPECT_EQ(dict.Count(), 0);
  EXPECT_EQ(dict.Set("d", "4"), 1);
}

TEST(TKwHash, AddHashAndAssign) {
  TKwHash source(4);
  source.Set("a", "new");
  source.Set("c", "3");

  TKwHash merged(4);
  merged.Set("a", "old");
  merged.Set("b", "2");
  // Where both have the name, the source's value wins, so "a" becomes "new". Names found only in
  // the target stay.
  merged.AddHash(&source);
  EXPECT_EQ(entries(merged), "a=new\nb=2\nc=3\n");
  merged.AddHash(nullptr);
  // Here the dictionary is both source and target, so it reads the values that it is replacing.
  merged.AddHash(&merged);
  EXPECT_EQ(entries(merged), "a=new\nb=2\nc=3\n");

  TKwHash replaced(4);
  replaced.Set("b", "2");
  // With true the target is emptied first, so "b" is gone. With false, as below, Assign does the
  // same as AddHash.
  replaced.Assign(&source, true);
  EXPECT_EQ(entries(replaced), "a=new\nc=3\n");

  TKwHash kept(4);
  kept.Set("b", "2");
  kept.Assign(&source, false);
  EXPECT_EQ(entries(kept), "a=new\nb=2\nc=3\n");

  kept.Assign(&kept, true);  // itself: not emptied
  EXPECT_EQ(entries(kept), "a=new\nb=2\nc=3\n");
  // A null source still empties the target when the second argument is true.
  kept.Assign(nullptr, true);
  EXPECT_EQ(kept.Count(), 0);
  EXPECT_EQ(entries(source), "a=new\nc=3\n");  // the source is never changed
}

TEST(HashComp, ComparesCountsThenValues) {
  auto fill = [](TKwHash& d, const std::vector<std::pair<const char*, const char*>>& items) {
    for (const auto& [name, value] : items) d.Set(name, value);
  };
  TKwHash three(8), five(8), a(8), b(8), same(8), otherNames(8), high(8), empty1(8), empty2(8);
  fill(three, {{"1", "x"}, {"2", "x"}, {"3", "x"}});
  fill(five, {{"1", "x"}, {"2", "x"}, {"3", "x"}, {"4", "x"}, {"5", "x"}});
  // "l" is the first value that differs and decides the result. The later "m" would give the
  // opposite answer, so a comparison that went on to the end would fail here.
  fill(a, {{"k", "same"}, {"l", "a"}, {"m", "z"}});
  fill(b, {{"k", "same"}, {"l", "b"}, {"m", "a"}});
  fill(same, {{"k", "same"}, {"l", "a"}, {"m", "z"}});
  fill(otherNames, {{"p", "same"}, {"q", "a"}, {"r", "z"}});
  fill(high, {{"k", "same"}, {"l", "\xB0"}, {"m", "z"}});

  // Different counts give their difference, 3 - 5 = -2. With equal counts, the values are compared
  // position by position and the first difference gives -1 or 1. A missing dictionary also gives
  // -1, so that result alone does not say which case it was.
  const struct {
    const char* what;
    TKwHash* left;
    TKwHash* right;
    int result;
  } rows[] = {
      {"first missing", nullptr, &a, -1},
      {"second missing", &a, nullptr, -1},
      {"3 against 5", &three, &five, -2},
      {"5 against 3", &five, &three, 2},
      {"a against b", &a, &b, -1},
      {"b against a", &b, &a, 1},
      {"equal values", &a, &same, 0},
      {"itself", &a, &a, 0},
      {"names are not compared", &a, &otherNames, 0},
      {"unsigned bytes: 0xB0 after 'a'", &high, &a, 1},
      {"'a' before 0xB0", &a, &high, -1},
      {"two empty dictionaries", &empty1, &empty2, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(HashComp(row.left, row.right), row.result);
  }
}

TEST(TKwHash, SearchAndInsertionSteps) {
  TKwHash dict(4);
  EXPECT_EQ(dict.getindex("a"), -1);
  EXPECT_EQ(dict.getindex(nullptr), -1);
  EXPECT_EQ(dict.getinsindex("a"), 0);  // empty: slot 0 at once, nothing changes
  EXPECT_EQ(dict.Count(), 0);

  dict.Set("a", "1");
  dict.Set("c", "3");
  EXPECT_EQ(dict.getinsindex("c"), 1);  // present: its index
  // For a name beyond the last entry the result is one past the last index, which is where the new
  // entry would go.
  EXPECT_EQ(dict.getinsindex("d"), 2);  // sorts last: nothing is touched
  EXPECT_EQ(entries(dict), "a=1\nc=3\n");
  EXPECT_EQ(dict.getinsindex(nullptr), -1);
  // insname ignores an index outside the dictionary and a null name, so the entries stay as they
  // were.
  dict.insname("x", 5);  // out of range
  dict.insname("x", -1);
  dict.insname(nullptr, 0);
  EXPECT_EQ(entries(dict), "a=1\nc=3\n");

  // A slot in the middle is opened and holds the name with no value yet; the count stays.
  EXPECT_EQ(dict.getinsindex("b"), 1);
  // getinsindex is only the first step of an insertion: it writes the name but leaves the value
  // and the count for later steps. Until those are done the dictionary is half changed, so it must
  // not be called merely to ask for a position.
  EXPECT_EQ(dict.Count(), 2);
  EXPECT_EQ(dict.getindex("a"), 0);
  EXPECT_EQ(dict.getindex("b"), 1);
  EXPECT_EQ(dict.Get("b", true), nullptr);  // no value: reads as absent
  ASSERT_NE(dict.Get("b", false), nullptr);
  EXPECT_STREQ(dict.Get("b", false), "");
}

// Random adds, replacements and deletions checked against std::map as the reference.
TEST(TKwHash, AgreesWithAnOrderedMapUnderRandomChanges) {
  // The fixed seed makes a run repeatable with the same library, so a reported step number can be
  // reached again.
  std::mt19937 random(20240607);
  // Only 300 names for 5000 steps, so most names come up many times and are replaced, deleted and
  // added again.
  std::uniform_int_distribution<int> pick(0, 299);
  std::uniform_int_distribution<int> action(0, 9);
  TKwHash dict(1);
  std::map<std::string, std::string> reference;
  for (int step = 0; step < 5000; ++step) {
    const std::string name = "SOFTWARE\\Key" + std::to_string(pick(random));
    // About three steps in ten delete. The name may be absent at that moment, which must change
    // nothing on either side.
    if (action(random) < 3) {
      dict.Delete(name.c_str());
      reference.erase(name);
    } else {
      const std::string value = std::to_string(step);
      dict.Set(name.c_str(), value.c_str());
      reference[name] = value;
    }
    // The count is checked after each step, so a failure names the step at which the two first
    // differ in size.
    ASSERT_EQ(dict.Count(), static_cast<int>(reference.size())) << "step " << step;
  }
  std::string expected;
  // std::map orders its std::string keys by unsigned bytes, the same order the dictionary keeps,
  // so the two texts can be compared directly.
  for (const auto& [name, value] : reference) expected += name + "=" + value + "\n";
  EXPECT_EQ(entries(dict), expected);
  for (const auto& [name, value] : reference) {
    ASSERT_STREQ(dict.Get(name.c_str(), true), value.c_str());
  }
  EXPECT_EQ(dict.AllocCount() % 256, 1);  // 1 plus whole steps of 256
}

}  // namespace
