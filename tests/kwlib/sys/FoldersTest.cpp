// Folder trees, string-list sorting and name=value lookup on every system: _FindFileFunc on real
// trees and through the folder seam, SortStringList against the plain insertion sort,
// GetMsgFromList and GetMsgFromBuffer. Links, loops, depth and special folders are tested in
// posix/ and win32/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "kwlib/sys/Folders.h"
#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringList.h"
#include "tests/kwlib/sys/FolderTestSupport.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/support/SystemPaths.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;
using kwfstest::FaultyFileSystem;
using kwtest::JoinedAsTheLibraryDoes;
using UseFileSystem = kwbase::ScopedOverride<kwfs::FileSystem>;

// Reads the list through its public index and Count, so the expectations below can compare a whole
// list at once and print both sides when they differ.
std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

void MakeFile(const std::string& name) { WriteBytes(name, "x"); }

using kwsystest::Find;

// Two checks back each other up. ReferenceWalk supplies the order, which depends on the system and
// cannot be written down here. The hand-written set supplies the names, so a mistake common to
// both walks would still show.
TEST(FindFile, ListsEveryFileDepthFirstAndNoFolder) {
  TempFolder dir;
  MakeFile(dir / "a.txt");
  MakeFile(dir / ".hidden");
  std::filesystem::create_directories(dir / "sub/deeper");
  std::filesystem::create_directories(dir / "empty");
  MakeFile(dir / "sub/b.txt");
  MakeFile(dir / "sub/deeper/c");
  MakeFile(dir / "sub/\xEB\xAC\xB8\xEC\x84\x9C.txt");
  MakeFile(dir / "z");

  std::vector<std::string> expected;
  kwsystest::ReferenceWalk(expected, dir.Path());
  std::vector<std::string> found = Find(dir.Path());
  EXPECT_EQ(found, expected);
  // Neither "empty" nor "sub" nor "deeper" stands in the expected set: a folder contributes the
  // files below it and no entry of its own.
  const std::set<std::string> all(found.begin(), found.end());
  auto in = [&dir](const std::string& rest) { return JoinedAsTheLibraryDoes(dir.Path(), rest); };
  EXPECT_EQ(all,
            (std::set<std::string>{in("a.txt"), in(".hidden"), in("sub/b.txt"), in("sub/deeper/c"),
                                   in("sub/\xEB\xAC\xB8\xEC\x84\x9C.txt"), in("z")}));
  // Depth first: the three files under sub come in one run.
  std::vector<std::size_t> underSub;
  for (std::size_t i = 0; i < found.size(); ++i) {
    // rfind with start position 0 can match at the beginning only, so this is a starts-with test.
    // The separator after "sub" keeps a sibling whose name merely begins with "sub" from counting.
    if (found[i].rfind(in("sub") + kwtest::kFolderSeparator, 0) == 0) underSub.push_back(i);
  }
  ASSERT_EQ(underSub.size(), 3u);
  // The indices were collected in ascending order, so three of them spanning 2 must be neighbours,
  // for example 1, 2, 3 with 3 - 1 = 2. A file from elsewhere in between would widen the span.
  EXPECT_EQ(underSub.back() - underSub.front(), 2u);

  // Items already in the list stay before the new ones; nothing is cleared or sorted.
  TStringList list;
  list.Add("zzz earlier");
  _FindFileFunc(&list, dir.Path());
  // One earlier item plus the six files made above.
  ASSERT_EQ(list.Count(), 7);
  EXPECT_EQ(list[0], "zzz earlier");
}

TEST(FindFile, TheFolderTextIsNotAltered) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "sub");
  MakeFile(dir / "sub/b.txt");
  // The found path has to begin with the text exactly as passed in, trailing slash or "/./"
  // included. A walk that tidied up the folder first would return other strings, although they
  // lead to the same file.
  const std::string slashed = dir.Path() + "/";
  EXPECT_EQ(Find(slashed), std::vector<std::string>{JoinedAsTheLibraryDoes(slashed, "sub/b.txt")});
  const std::string dotted = dir.Path() + "/./sub";
  EXPECT_EQ(Find(dotted), std::vector<std::string>{JoinedAsTheLibraryDoes(dotted, "b.txt")});
}

TEST(FindFile, EmptyMissingAndNonFoldersAddNothing) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "empty");
  MakeFile(dir / "file");
  // The s suffix matters for the last text: it keeps the leading zero byte and the "/etc" behind
  // it. Without the suffix the text would end at the zero byte and merely repeat the empty case.
  for (const std::string& folder : {dir / "empty", dir / "missing", dir / "file", ""s, "\0/etc"s}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(Find(folder).empty());
  }
  // There is no result to compare here; the test passes if the call returns without a crash or an
  // exception.
  _FindFileFunc(nullptr, dir.Path());  // a null list is left alone
}

TEST(FindFile, WhatCannotBeReadIsLeftOutAndTheRestIsListed) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "locked/inner");
  std::filesystem::create_directories(dir / "open");
  MakeFile(dir / "locked/x");
  MakeFile(dir / "locked/inner/y");
  MakeFile(dir / "open/a");
  MakeFile(dir / "open/unreadable");
  MakeFile(dir / "top");
  auto in = [&dir](const std::string& rest) { return JoinedAsTheLibraryDoes(dir.Path(), rest); };
  // A row pairs one fault with the files that must still be found. A fault costs the entry it hits
  // and what lies below it, while the siblings stay in the listing.
  struct Row {
    const char* label;
    std::function<void(FaultyFileSystem&)> setup;
    std::set<std::string> files;
  };
  const Row rows[] = {
      {"a subfolder that cannot be opened",
       [](FaultyFileSystem& f) {
         f.Refuse("Open(folder)", std::errc::permission_denied, "locked");
       },
       {in("open/a"), in("open/unreadable"), in("top")}},
      {"types hidden: every entry is examined",
       [](FaultyFileSystem& f) { f.hideKinds = true; },
       {in("locked/x"), in("locked/inner/y"), in("open/a"), in("open/unreadable"), in("top")}},
      {"an entry whose status cannot be read",
       [](FaultyFileSystem& f) {
         // Hiding the kinds is what makes the walk ask StatusAt, so the two refusals below take
         // effect. A later row refuses the same query for "unreadable" without hiding the kinds,
         // and nothing is lost.
         f.hideKinds = true;
         f.Refuse("StatusAt", std::errc::io_error, "unreadable");
         // Without a status the walk cannot tell that "locked" is a folder, so it does not go into
         // it: locked/x and locked/inner/y are missing from the expected files.
         f.Refuse("StatusAt", std::errc::io_error, "locked");
       },
       {in("open/a"), in("top")}},
      {"a status query the listing's types make needless",
       [](FaultyFileSystem& f) { f.Refuse("StatusAt", std::errc::io_error, "unreadable"); },
       {in("locked/x"), in("locked/inner/y"), in("open/a"), in("open/unreadable"), in("top")}},
      {"the top folder cannot be listed",
       [](FaultyFileSystem& f) { f.Refuse("ListFolder", std::errc::not_enough_memory); },
       {}},
      {"the top folder cannot be examined",
       [](FaultyFileSystem& f) { f.Refuse("Status", std::errc::io_error); },
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    FaultyFileSystem calls;
    row.setup(calls);
    // The override is declared after calls and so is destroyed first; the other order would leave
    // a destroyed file system installed for a moment. The faults are set before it takes over.
    UseFileSystem use(calls);
    std::vector<std::string> found = Find(dir.Path());
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), row.files);
    // The set above swallows repeats, so the count is compared as well: a path listed twice passes
    // the first check and fails here.
    EXPECT_EQ(found.size(), row.files.size());
    EXPECT_EQ(calls.OpenHandles(), 0) << "folders left open";
  }
}

// The tree's single file lies three folders down, so the first Add, and with it the exception,
// happens while the walk is inside nested folders. What the walk has opened must be released while
// the exception unwinds.
TEST(FindFile, AnErrorOfTheListPassesAndClosesEveryFolder) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "a/b/c");
  MakeFile(dir / "a/b/c/deep");
  FaultyFileSystem calls;
  UseFileSystem use(calls);
  TStringList list;
  list.OnChange = [](TObject*) { throw Exception("full"); };
  EXPECT_THROW(_FindFileFunc(&list, dir.Path()), Exception);
  EXPECT_EQ(calls.OpenHandles(), 0);
}

TEST(FindFile, TheFoldersHeldOpenDoNotGrowWithTheDepth) {
  struct Row {
    int depth;
    int mostOpen = 0;
  };
  Row rows[] = {{30}, {300}};
  for (Row& row : rows) {
    SCOPED_TRACE("depth " + std::to_string(row.depth));
    TempFolder dir;
    // Files at the two ends of the chain: the one at the bottom proves that the walk got there,
    // the one at the top that going deep does not lose what lies beside the first folder.
    const std::vector<std::string> files =
        kwsystest::MakeChain(dir.Path(), row.depth, {0, row.depth});
    FaultyFileSystem calls;
    // The hook samples the number of open handles at the calls it is told about and keeps the
    // highest value. It refers to row and calls, which both outlive the walk.
    calls.onCall = [&](int, const std::string&, const std::string&) {
      row.mostOpen = std::max(row.mostOpen, calls.OpenHandles());
    };
    UseFileSystem use(calls);
    const std::vector<std::string> found = Find(dir.Path());
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()),
              std::set<std::string>(files.begin(), files.end()));
    EXPECT_EQ(calls.OpenHandles(), 0);
  }
  // Equal peaks at depths 30 and 300 show that depth plays no part. Equality alone would accept a
  // walk that holds up to 30 folders and reaches that limit in both rows, so the next check also
  // demands a peak below 30.
  EXPECT_EQ(rows[1].mostOpen, rows[0].mostOpen);
  EXPECT_LT(rows[0].mostOpen, 30);
}

// --- SortStringList ------------------------------------------------------------------------

// The plain insertion sort with its own comparison: the reference the routine must agree with.
int ReferenceCompare(const std::string& a, const std::string& b) {
  // Folds a to z and nothing else, with no call that depends on the locale. Folding to capitals
  // rather than to small letters decides where the characters between the two ranges go: '_' is
  // 95, above 'Z' (90) but below 'a' (97), so it sorts after the letters.
  auto up = [](unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
  };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // The casts to unsigned char put bytes from 0x80 up after ASCII; where char is signed, a plain
    // comparison would put them first.
    unsigned char x = up(static_cast<unsigned char>(a[i]));
    unsigned char y = up(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // Reached when one text is a prefix of the other or both are equal after folding; the shorter
  // one comes first, so "ab" precedes "abc".
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Sorts items as the insertion sort does and records its Move calls.
template <class Item, class Text>
std::vector<std::pair<std::int32_t, std::int32_t>> ReferenceSort(std::vector<Item>& items,
                                                                 std::int32_t order, Text text) {
  std::vector<std::pair<std::int32_t, std::int32_t>> moves;
  const auto n = static_cast<std::int32_t>(items.size());
  for (std::int32_t i = 1; i < n; ++i) {
    std::int32_t j = i - 1;
    while (j >= 0) {
      int c = ReferenceCompare(text(items[static_cast<std::size_t>(i)]),
                               text(items[static_cast<std::size_t>(j)]));
      // The comparison is strict in both directions, so the search stops at an equal item and the
      // moving one lands behind it. That keeps equal items in their first order, descending as
      // well as ascending.
      if (order == 0 ? c < 0 : c > 0)
        --j;
      else
        break;
    }
    // Recorded even when the item stays where it is, so n items give n - 1 moves. For c, b, a
    // ascending: i = 1 gives (1, 0) and b, c, a; i = 2 gives (2, 0) and a, b, c.
    moves.emplace_back(i, j + 1);
    // The copy has to be taken before erase destroys the element. As j + 1 is never greater than
    // i, erasing at i does not shift the place of insertion.
    Item moving = items[static_cast<std::size_t>(i)];
    items.erase(items.begin() + i);
    items.insert(items.begin() + (j + 1), moving);
  }
  return moves;
}

TEST(SortStringList, ThePartsOrderInBothDirections) {
  struct Row {
    const char* label;
    std::vector<std::string> items;
    std::int32_t order;
    std::vector<std::string> sorted;
  };
  // "Apple" and "apple" compare as equal, so their order in the result shows stability: "Apple"
  // was added first and stays first in both directions. Sorting ascending and then reversing would
  // fail the descending row.
  const Row rows[] = {
      {"ascending",
       {"banana", "Apple", "cherry", "apple"},
       0,
       {"Apple", "apple", "banana", "cherry"}},
      {"descending",
       {"banana", "Apple", "cherry", "apple"},
       1,
       {"cherry", "banana", "Apple", "apple"}},
      {"any non-zero order descends", {"a", "c", "b"}, -1, {"c", "b", "a"}},
      {"empty", {}, 0, {}},
      {"one item", {"x"}, 1, {"x"}},
      {"a prefix first", {"abcd", "abc", "ab"}, 0, {"ab", "abc", "abcd"}},
      {"letters compare as capitals: _ after b", {"_a", "b", "B"}, 0, {"b", "B", "_a"}},
      {"bytes of 0x80 and above after ASCII",
       {"\x80", "~", "\xFF", "a", "\xE0"},
       0,
       {"a", "~", "\x80", "\xE0", "\xFF"}},
      {"no folding above 127", {"\xE0", "\xC0"}, 0, {"\xC0", "\xE0"}},
      {"zero bytes are ordinary", {"a\0c"s, "a\0b"s, "a"}, 0, {"a", "a\0b"s, "a\0c"s}},
      {"the empty text first", {"b", "", "a"}, 0, {"", "a", "b"}},
      {"equal items keep their order descending", {"x", "X", "y", "x"}, 1, {"y", "x", "X", "x"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TStringList list;
    for (const std::string& item : row.items) list.Add(item);
    SortStringList(&list, row.order);
    EXPECT_EQ(Items(list), row.sorted);
  }
}

TEST(SortStringList, MatchesTheInsertionSortOnRandomLists) {
  // A fixed seed gives the same lists in every run, so a failing round can be repeated.
  std::mt19937 random(2024);
  const std::vector<std::string> pieces = {"a", "A",    "b",    "B", "_", "z",
                                           "Z", "\x80", "\xE1", "1", ""};
  for (int round = 0; round < 200; ++round) {
    std::size_t n = random() % 40;
    std::vector<std::pair<std::string, std::size_t>> items;  // text and where it started
    for (std::size_t i = 0; i < n; ++i) {
      std::string text;
      // At most three pieces out of a small set, one of them empty, make texts that are equal or
      // differ only in case frequent, which is where an unstable sort would show.
      for (std::size_t k = random() % 4; k > 0; --k) text += pieces[random() % pieces.size()];
      items.emplace_back(text, i);
    }
    // Gives -1, 0 or 1: two orders that descend and one that ascends.
    const std::int32_t order = static_cast<std::int32_t>(random() % 3) - 1;
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " items, order " << order);
    // The address of a tag identifies an item even when its text occurs several times. The vector
    // has its final size from the start, so the addresses stay valid while the list refers to
    // them.
    std::vector<TObject> tags(n);
    TStringList list;
    for (const auto& item : items) list.AddObject(item.first, &tags[item.second]);
    auto reference = items;
    ReferenceSort(reference, order, [](const auto& item) { return item.first; });
    SortStringList(&list, order);
    ASSERT_EQ(list.Count(), static_cast<std::int32_t>(n));
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_EQ(list[static_cast<std::int32_t>(k)], reference[k].first);
      // Checks two things at once: that the object travels with its text, and that items with
      // equal texts keep their order.
      EXPECT_EQ(list.Objects(static_cast<std::int32_t>(k)), &tags[reference[k].second])
          << "at " << k;
    }
  }
}

// A list that is no TStringList: it gets the Move calls themselves.
class MoveRecorder : public TStrings {
 public:
  std::vector<std::string> items;
  std::vector<std::pair<std::int32_t, std::int32_t>> moves;
  // The arguments of SetUpdateState in order; one properly closed batch leaves true, false.
  std::vector<bool> batches;
  // Counted from 1: the number of the Move call that throws, or 0 for none.
  int failAtMove = 0;

  void Insert(std::int32_t index, const std::string& text) override {
    items.insert(items.begin() + index, text);
  }
  void Delete(std::int32_t index) override { items.erase(items.begin() + index); }
  void Clear() override { items.clear(); }
  void Move(std::int32_t from, std::int32_t to) override {
    moves.emplace_back(from, to);
    // The refused call is already recorded but has not changed items.
    if (failAtMove != 0 && static_cast<int>(moves.size()) == failAtMove)
      throw EStringListError("refused");
    // The inherited Move can reach items only through the overrides of this class, so the moves
    // really reorder the vector.
    TStrings::Move(from, to);
  }

 protected:
  std::string Get(std::int32_t index) const override {
    return items.at(static_cast<std::size_t>(index));
  }
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(items.size()); }
  void SetUpdateState(bool updating) override { batches.push_back(updating); }
};

TEST(SortStringList, AnyOtherListGetsTheInsertionSortsMoveCalls) {
  std::mt19937 random(99);
  for (int round = 0; round < 50; ++round) {
    MoveRecorder list;
    std::size_t n = random() % 30;
    // Indexes the literal directly: it has seven characters, so % 7 never picks its closing zero
    // byte.
    for (std::size_t i = 0; i < n; ++i)
      list.items.push_back(std::string(1, "aAbBcC_"[random() % 7]));
    std::int32_t order = static_cast<std::int32_t>(round % 2);
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::vector<std::string> reference = list.items;
    auto moves = ReferenceSort(reference, order, [](const std::string& s) { return s; });
    SortStringList(&list, order);
    EXPECT_EQ(list.items, reference);
    // The calls must agree one by one, including those that move an item onto its own place. An
    // end result that is merely sorted would not be enough.
    EXPECT_EQ(list.moves, moves);
    EXPECT_EQ(list.batches, (std::vector<bool>{true, false}));  // one batch, also for 0 or 1 item
  }
}

TEST(SortStringList, ErrorsPassToTheCallerAfterTheBatchEnds) {
  // A list that keeps itself sorted refuses the moves.
  TStringList sorted;
  sorted.Text("b\na\nc");
  sorted.Sorted(true);
  int changes = 0;
  // Attached after the list has been filled and sorted, so the changes made by the setup are not
  // counted.
  sorted.OnChange = [&changes](TObject*) { ++changes; };
  EXPECT_THROW(SortStringList(&sorted, 1), EStringListError);
  EXPECT_EQ(sorted.UpdateCount(), 0);
  EXPECT_EQ(Items(sorted), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(changes, 0);
  // One item needs no move, so nothing is refused.
  TStringList one;
  one.Add("x");
  one.Sorted(true);
  SortStringList(&one, 0);
  // A Move that fails half-way.
  MoveRecorder list;
  list.items = {"c", "b", "a"};
  // The first move turns c, b, a into b, c, a and the second one throws. The batch opened before
  // the first move must be closed all the same.
  list.failAtMove = 2;
  EXPECT_THROW(SortStringList(&list, 0), EStringListError);
  EXPECT_EQ(list.batches, (std::vector<bool>{true, false}));
  EXPECT_EQ(list.UpdateCount(), 0);
  SortStringList(nullptr, 0);
}

TEST(SortStringList, ATStringListTellsItsChangeOnce) {
  TStringList list;
  list.Text("c\nb\na\nd");
  int changes = 0;
  // The handler checks the contents as well, so a notice sent before the sort is complete fails
  // even if it is the only one.
  list.OnChange = [&](TObject*) {
    ++changes;
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c", "d"}));
  };
  SortStringList(&list, 0);
  EXPECT_EQ(changes, 1);
}

TEST(SortStringList, TheComparisonIgnoresTheProgramsLocale) {
  // Every pair of single bytes: folded a-z only, then unsigned.
  for (int x = 0; x < 256; ++x) {
    // All 65536 pairs are tried; ASSERT stops at the first mismatch, so a fault does not flood the
    // output.
    for (int y = 0; y < 256; ++y) {
      std::string a(1, static_cast<char>(x));
      std::string b(1, static_cast<char>(y));
      int expected = ReferenceCompare(a, b);
      int got = SortStringCompare(a, b);
      // Only the sign of the result is compared, so SortStringCompare is free to return values
      // other than -1 and 1.
      ASSERT_EQ(got < 0 ? -1 : (got > 0 ? 1 : 0), expected) << x << " vs " << y;
    }
  }
}

// --- GetMsgFromList and GetMsgFromBuffer ---------------------------------------------------

TEST(GetMsg, ValuesOfNameValueLines) {
  struct Row {
    const char* label;
    std::string lines;
    std::string name;
    bool caseSensitive;
    char separator;
    std::string value;
  };
  // An absent name and an empty value both give "", so a caller cannot tell them apart. In "color
  // = red" the name includes the blank before the separator, which is why "color" finds nothing
  // there.
  const Row rows[] = {
      {"plain", "size=10\ncolor=red", "color", false, '=', "red"},
      {"other case", "size=10\ncolor=red", "COLOR", false, '=', "red"},
      {"other case in a case-sensitive list", "size=10\ncolor=red", "COLOR", true, '=', ""},
      {"absent", "size=10\ncolor=red", "colour", false, '=', ""},
      {"empty value", "color=", "color", false, '=', ""},
      {"shortest value", "x=y", "x", false, '=', "y"},
      {"two bytes", "x=", "x", false, '=', ""},
      {"blanks around the separator", "color = red", "color", false, '=', ""},
      {"the value keeps its blanks", "color= red ", "color", false, '=', " red "},
      {"the first line of that name", "k=1\nk=2", "k", false, '=', "1"},
      {"separators in the value", "url=a=b=c", "url", false, '=', "a=b=c"},
      {"own separator", "url:http://x", "url", false, ':', "http://x"},
      {"bytes above 127", "\xB0\xA1=\xB3\xAA", "\xB0\xA1", false, '=', "\xB3\xAA"},
      {"empty list", "", "x", false, '=', ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TStringList list;
    list.Text(row.lines);
    list.CaseSensitive(row.caseSensitive);
    list.NameValueSeparator(row.separator);
    EXPECT_EQ(GetMsgFromList(row.name, &list), row.value);
  }
  // A null list answers like a list without the name.
  EXPECT_EQ(GetMsgFromList("x", nullptr), "");
}

TEST(GetMsg, FromAMultiLineText) {
  struct Row {
    std::string text;
    std::string name;
    std::string value;
  };
  // The row with the zero byte needs the s suffix: without it the literal would already be cut to
  // "a=1" on its way into the row, and the function would never see the rest.
  const Row rows[] = {
      {"a=1\r\nb=2\nc=3", "b", "2"},
      {"a=1\r\nb=2\nc=3", "c", "3"},
      {"a=1\rb=2\r", "B", "2"},  // lines end at a lone CR too; names ignore case
      {"", "b", ""},
      {"a=1\0b=2"s, "b", ""},  // the text ends at its first zero byte
      {"a=1\n\nb=22\n", "b", "22"},
      {"b\nb=2", "b", "2"},  // a line without separator has no name
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(GetMsgFromBuffer(row.name, row.text), row.value);
  }
}

}  // namespace
