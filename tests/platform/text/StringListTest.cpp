// Tests of TStrings and TStringList: items and their objects, index errors, the whole-text form,
// loading a file, moving and reordering, name lookup, batches with notification and sorting.
#include "platform/text/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/CodePage.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;

// Holds TStringList and the abstract base TStrings, reached through PlainStrings, to the same
// results wherever both offer an operation. Items copies a list into a vector by Count and index,
// so whole contents can be compared at once. One set of text cases feeds both Text and
// LoadFromFile; ObjectList checks that objects follow their items, RecordingStrings exposes the
// moves and batches of the base class, and Notified counts a list's events. Handlers and recorders
// are attached or read around a single action, so the set-up of a list must not leak into the
// counts.
std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

// Has no content: tests tell markers apart by address. They live on the stack or in vectors, so
// the list must not own or delete the objects attached to it.
class Marker : public TObject {};

// A list built only on the abstract base's storage calls, with no objects: what TStrings
// itself does (Add, Put, Text, LoadFromFile) must work through them.
class PlainStrings : public TStrings {
 public:
  // An index equal to Count is allowed here and appends. IndexError has to raise, since nothing
  // after it stops the insertion at a bad position.
  void Insert(std::int32_t index, const std::string& text) override {
    if (index < 0 || index > Count()) IndexError(index);
    items_.insert(items_.begin() + index, text);
  }
  void Delete(std::int32_t index) override {
    Check(index);
    items_.erase(items_.begin() + index);
  }
  void Clear() override { items_.clear(); }

 protected:
  std::string Get(std::int32_t index) const override {
    Check(index);
    return items_[static_cast<std::size_t>(index)];
  }
  std::int32_t GetCount() const override { return static_cast<std::int32_t>(items_.size()); }

 private:
  // Stricter than Insert: an index equal to Count is refused, so on an empty list no index passes.
  void Check(std::int32_t index) const {
    if (index < 0 || index >= Count()) IndexError(index);
  }
  std::vector<std::string> items_;
};

// A fresh temporary folder and a helper that writes a file into it.
class TempDir {
 public:
  const std::string& Path() const { return folder_.Path(); }
  std::string File(const std::string& name, const std::string& bytes) const {
    const std::string full = folder_ / name;
    WriteBytes(full, bytes);
    return full;
  }

 private:
  TempFolder folder_;
};

struct TextCase {
  const char* label;
  std::string text;
  std::vector<std::string> lines;
};

// Built once, on the first call, and shared by the Text and the LoadFromFile tests. A CR counts as
// a pair only with an LF right after it: in "a\r\rb" the first CR ends "a" and the second ends an
// empty line, and "a\n\rb" splits the same way. A break at the very end adds no further item. The
// s suffix keeps the bytes behind a zero in the literal, so the cases can show that reading stops
// there.
const std::vector<TextCase>& TextCases() {
  static const std::vector<TextCase> cases = {
      {"empty", "", {}},
      {"one line, no break", "abc", {"abc"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"bare CR", "a\rb\r", {"a", "b"}},
      {"mixed, CR last", "a\r\nb\nc\r", {"a", "b", "c"}},
      {"a break alone is one empty line", "\r\n", {""}},
      {"CR CR", "a\r\rb", {"a", "", "b"}},
      {"LF CR", "a\n\rb", {"a", "", "b"}},
      {"LF LF", "\n\n", {"", ""}},
      {"ends at the first zero byte", "a\nb\0c\nd"s, {"a", "b"}},
      {"zero byte first", "\0a\n"s, {}},
      {"blanks kept", " a \t\r\n", {" a \t"}},
      {"bytes above 127", "\xB0\xA1\n\xFF\x80", {"\xB0\xA1", "\xFF\x80"}},
  };
  return cases;
}

TEST(StringListTest, TextSplitsAtCrLfLfAndCr) {
  for (const TextCase& c : TextCases()) {
    SCOPED_TRACE(c.label);
    TStringList list;
    // Must be gone afterwards: setting the text replaces the items and does not append to them.
    list.Add("earlier item");
    list.Text(c.text);
    EXPECT_EQ(Items(list), c.lines);
    // The abstract base does the same through its storage calls.
    PlainStrings plain;
    plain.Add("earlier item");
    plain.Text(c.text);
    EXPECT_EQ(Items(plain), c.lines);
  }
}

TEST(StringListTest, TextJoinsEveryItemWithTheLineBreak) {
  TStringList list;
  EXPECT_EQ(list.Text(), "");
  list.Add("a");
  list.Add("");
  list.Add("b\xB0");
  // The break follows the last item too, so three items give three breaks; an empty list gives no
  // break at all.
  EXPECT_EQ(list.Text(), "a\r\n\r\nb\xB0\r\n");
  list.LineBreak("\n");
  EXPECT_EQ(list.Text(), "a\n\nb\xB0\n");
  // Reading the text back gives the same items.
  TStringList back;
  // This list still has its default line break, yet reads text joined with LF: reading accepts
  // each kind of break whatever LineBreak says.
  back.Text(list.Text());
  EXPECT_EQ(Items(back), Items(list));
}

TEST(StringListTest, ItemsCarryTheirObjects) {
  Marker first;
  Marker second;
  TStringList list;
  EXPECT_EQ(list.Add("a"), 0);
  EXPECT_EQ(list.AddObject("b", &first), 1);
  // From a, b this makes z, a, b; the insertion at 2 then gives z, a, m, b, so b has moved from 1
  // to 3 and must have brought its object along.
  list.InsertObject(0, "z", &second);
  list.Insert(2, "m");
  EXPECT_EQ(Items(list), (std::vector<std::string>{"z", "a", "m", "b"}));
  EXPECT_EQ(list.Objects(0), &second);
  EXPECT_EQ(list.Objects(1), nullptr);
  EXPECT_EQ(list.Objects(3), &first);

  list.Strings(3, "B");  // the text changes, the object stays
  EXPECT_EQ(list.Strings(3), "B");
  EXPECT_EQ(list.Objects(3), &first);
  list.Objects(1, &first);
  EXPECT_EQ(list.Objects(1), &first);

  list.Delete(0);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "m", "B"}));
  // The object attached to "a" at index 1 follows it to index 0 once "z" is deleted.
  EXPECT_EQ(list.Objects(0), &first);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);

  PlainStrings plain;
  plain.Add("x");
  plain.Strings(0, "y");
  EXPECT_EQ(Items(plain), (std::vector<std::string>{"y"}));
  // PlainStrings stores no objects, so the base class has to answer with null.
  EXPECT_EQ(plain.Objects(0), nullptr);
}

TEST(StringListTest, ItemsAreKeptByteForByte) {
  TStringList list;
  list.Add("a\0b"s);
  // Only Text splits at breaks; an item added directly may contain them and stays one item.
  list.Add("\r\n");
  EXPECT_EQ(list[0], "a\0b"s);
  EXPECT_EQ(list[1], "\r\n");
}

TEST(StringListTest, IndexesOutsideTheListRaise) {
  TStringList list;
  list.Add("a");
  list.Add("b");
  // With two items, 2 is the first index past the end. INT32_MIN checks that a far negative index
  // is not wrapped into range.
  for (std::int32_t bad : {-1, 2, 100, INT32_MIN}) {
    SCOPED_TRACE("index " + std::to_string(bad));
    EXPECT_THROW(list.Strings(bad), EStringListError);
    EXPECT_THROW(list[bad], EStringListError);
    EXPECT_THROW(list.Strings(bad, "x"), EStringListError);
    EXPECT_THROW(list.Objects(bad), EStringListError);
    EXPECT_THROW(list.Delete(bad), EStringListError);
  }
  EXPECT_THROW(list.Insert(3, "x"), EStringListError);
  EXPECT_THROW(list.Insert(-1, "x"), EStringListError);
  list.Insert(2, "c");  // at the end is allowed
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c"}));
  try {
    list.Delete(7);
    FAIL() << "no error raised";
  } catch (const Exception& e) {
    // The message has to carry the index that was refused.
    EXPECT_NE(e.Message().find('7'), std::string::npos) << e.Message();
  }
}

TEST(StringListTest, LoadFromFileGivesTheFilesLines) {
  TempDir dir;
  // Stops here without a folder, because names built on an empty path would point outside it.
  ASSERT_FALSE(dir.Path().empty());
  for (const TextCase& c : TextCases()) {
    SCOPED_TRACE(c.label);
    // The same file name serves each case, so the write has to replace the bytes of the case
    // before.
    const std::string name = dir.File("lines.txt", c.text);
    TStringList list;
    list.Add("earlier item");
    list.LoadFromFile(name);
    EXPECT_EQ(Items(list), c.lines);
  }
  // A big file with long lines comes in whole.
  std::string big;
  // Line lengths run from 0 to 96 and start over, so breaks fall at shifting offsets in about
  // 150,000 bytes. The last line has 2999 % 97 = 89 characters.
  for (int i = 0; i < 3000; ++i) big += std::string(static_cast<std::size_t>(i % 97), 'x') + "\r\n";
  TStringList list;
  list.LoadFromFile(dir.File("big.txt", big));
  ASSERT_EQ(list.Count(), 3000);
  EXPECT_EQ(list[2999], std::string(2999 % 97, 'x'));
}

// What loading a folder's name raises: a folder opens on POSIX but does not read; Windows does not
// open it.
#if defined(_WIN32)
using FolderLoadError = EFOpenError;
#else
using FolderLoadError = EReadError;
#endif

TEST(StringListTest, LoadFromFileRaisesWhenTheFileCannotBeReadAndKeepsTheItems) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  TStringList list;
  list.Add("kept");
  EXPECT_THROW(list.LoadFromFile(dir.Path() + "/missing.txt"), EFOpenError);
  EXPECT_THROW(list.LoadFromFile(""), EFOpenError);
  EXPECT_THROW(list.LoadFromFile(dir.Path()), FolderLoadError);
  // Holds only if a load touches the items after the file has been read, not before.
  EXPECT_EQ(Items(list), (std::vector<std::string>{"kept"}));
  try {
    // The same load was shown to raise above; this one is repeated to look at the message.
    list.LoadFromFile(dir.Path() + "/missing.txt");
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message().find("missing.txt"), std::string::npos) << e.Message();
  }
}

// --- Moving and reordering -----------------------------------------------------------------

// A list whose items carry objects, for checking that they travel together.
struct ObjectList {
  // Declared before the list, so it is destroyed after it. The vector never grows, which keeps the
  // addresses held by the list valid; a copy of this struct would still point at the markers of
  // the original.
  std::vector<Marker> markers = std::vector<Marker>(6);
  TStringList list;
  ObjectList() {
    for (std::size_t i = 0; i < markers.size(); ++i)
      list.AddObject(std::string(1, static_cast<char>('a' + i)), &markers[i]);
  }
  // The items' texts, each checked to carry the object it was added with.
  std::string Order() const {
    std::string order;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      // The letter leads back to the marker it was added with: "c" must carry markers[2] wherever
      // it now stands. This needs items that are not empty.
      std::string text = list[i];
      EXPECT_EQ(list.Objects(i), &markers[static_cast<std::size_t>(text[0] - 'a')])
          << "item " << text;
      order += text;
    }
    return order;
  }
};

TEST(StringListTest, MoveTakesTheItemWithItsObject) {
  struct Row {
    std::int32_t from, to;
    const char* order;
  };
  // The target is the index the item has afterwards, counted with the item already taken out. For
  // 1 to 3, removing b leaves acdef, and putting it in at 3 gives acdbef.
  const Row rows[] = {
      {0, 5, "bcdefa"}, {5, 0, "fabcde"}, {1, 3, "acdbef"}, {3, 1, "adbcef"},
      {2, 2, "abcdef"}, {4, 5, "abcdfe"}, {5, 4, "abcdfe"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to);
    ObjectList fixture;
    fixture.list.Move(row.from, row.to);
    EXPECT_EQ(fixture.Order(), row.order);
    // The base class's own Move (made of Delete and InsertObject) gives the same order.
    PlainStrings plain;
    for (char c : std::string("abcdef")) plain.Add(std::string(1, c));
    plain.Move(row.from, row.to);
    std::string plainOrder;
    for (const std::string& item : Items(plain)) plainOrder += item;
    EXPECT_EQ(plainOrder, row.order);
  }
}

TEST(StringListTest, MoveOutsideTheListRaisesAndLosesNothing) {
  // With six items the last valid target is 5, so even 6, which Insert would accept as the end, is
  // refused.
  const std::pair<std::int32_t, std::int32_t> bad[] = {{-1, 0}, {0, -1},  {6, 0},
                                                       {0, 6},  {2, 100}, {INT32_MIN, 1}};
  for (auto [from, to] : bad) {
    SCOPED_TRACE(testing::Message() << from << " -> " << to);
    ObjectList fixture;
    EXPECT_THROW(fixture.list.Move(from, to), EStringListError);
    EXPECT_EQ(fixture.Order(), "abcdef");
    PlainStrings plain;
    plain.Add("a");
    plain.Add("b");
    // The base Move deletes before it inserts, so the target must be checked first; otherwise a
    // pair such as 0 and 6 would lose the item.
    EXPECT_THROW(plain.Move(from, to), EStringListError);
    EXPECT_EQ(Items(plain), (std::vector<std::string>{"a", "b"}));
  }
}

// A list built on the base class that records every Move made on it and every batch.
class RecordingStrings : public PlainStrings {
 public:
  std::vector<std::pair<std::int32_t, std::int32_t>> moves;
  std::vector<bool> updateStates;
  int failAtMove = 0;  // 1-based; 0 never
  // Records the call before deciding whether to refuse it, so a refused move is counted in moves
  // as well. The base version then does the actual work.
  void Move(std::int32_t from, std::int32_t to) override {
    moves.emplace_back(from, to);
    if (failAtMove != 0 && static_cast<int>(moves.size()) == failAtMove)
      throw EStringListError("refused");
    TStrings::Move(from, to);
  }

 protected:
  void SetUpdateState(bool updating) override { updateStates.push_back(updating); }
};

// The shuffle may differ between standard libraries even with the same seed, so callers must work
// out what they expect from the returned order and not from fixed numbers. For n = 0 the order is
// empty.
std::vector<std::int32_t> RandomOrder(std::mt19937& random, std::size_t n) {
  std::vector<std::int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), random);
  return order;
}

TEST(StringListTest, ReorderPutsTheItemsInTheOrderGiven) {
  std::mt19937 random(7);
  for (std::size_t n : {0u, 1u, 2u, 3u, 6u, 40u}) {
    for (int round = 0; round < 5; ++round) {
      SCOPED_TRACE(testing::Message() << n << " items, round " << round);
      std::vector<std::int32_t> order = RandomOrder(random, n);
      std::vector<Marker> markers(n);
      TStringList list;
      RecordingStrings plain;
      for (std::size_t i = 0; i < n; ++i) {
        list.AddObject("item" + std::to_string(i), &markers[i]);
        plain.Add("item" + std::to_string(i));
      }
      list.Reorder(order);
      plain.Reorder(order);
      ASSERT_EQ(list.Count(), static_cast<std::int32_t>(n));
      for (std::size_t k = 0; k < n; ++k) {
        // order[k] names the old index of the item that ends up at k, not the place item k goes
        // to: {2, 0, 1} turns c, b, a into a, c, b.
        auto was = static_cast<std::size_t>(order[k]);
        EXPECT_EQ(list[static_cast<std::int32_t>(k)], "item" + std::to_string(was));
        EXPECT_EQ(list.Objects(static_cast<std::int32_t>(k)), &markers[was]);
        EXPECT_EQ(plain[static_cast<std::int32_t>(k)], "item" + std::to_string(was));
      }
      // The base class gets there by the moves of an insertion sort: item i (i = 1 .. n-1) once,
      // to the number of items before it that end up before it; all inside one batch.
      std::vector<std::pair<std::int32_t, std::int32_t>> expected;
      // The inverse of order: the final place of each old index. For {2, 0, 1} the ranks are 1, 2,
      // 0. Item 1 then has one smaller rank before it and moves 1 to 1, and item 2 has none and
      // moves 2 to 0. The first of these changes nothing but is still expected as a call.
      std::vector<std::int32_t> rank(n);
      for (std::size_t k = 0; k < n; ++k)
        rank[static_cast<std::size_t>(order[k])] = static_cast<std::int32_t>(k);
      for (std::size_t i = 1; i < n; ++i) {
        std::int32_t place = 0;
        for (std::size_t j = 0; j < i; ++j) place += rank[j] < rank[i] ? 1 : 0;
        expected.emplace_back(static_cast<std::int32_t>(i), place);
      }
      EXPECT_EQ(plain.moves, expected);
      // Below two items there is nothing to move, and not even a batch is opened. From two on, one
      // true and one false must frame the moves, however many there are.
      const std::vector<bool> batch = n >= 2 ? std::vector<bool>{true, false} : std::vector<bool>();
      EXPECT_EQ(plain.updateStates, batch);
    }
  }
}

TEST(StringListTest, ReorderRefusesWhatIsNoOrderOfTheItems) {
  // Each of these fails for three items: wrong length, an index used twice, which leaves another
  // one out, or an index outside 0 to 2.
  const std::vector<std::vector<std::int32_t>> bad = {
      {}, {0, 1}, {0, 1, 2, 3}, {0, 0, 1}, {0, 1, 3}, {-1, 0, 1}, {2, 1, 1},
  };
  for (const auto& order : bad) {
    SCOPED_TRACE(testing::Message() << order.size() << " indexes");
    TStringList list;
    list.Text("a\nb\nc");
    int changes = 0;
    // Set after the text, so filling the list is not counted.
    list.OnChange = [&changes](TObject*) { ++changes; };
    EXPECT_THROW(list.Reorder(order), EStringListError);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(changes, 0);
    RecordingStrings plain;
    plain.Text("a\nb\nc");
    EXPECT_THROW(plain.Reorder(order), EStringListError);
    // The whole order has to be checked before the first move; a check made along the way would
    // leave the list half reordered.
    EXPECT_TRUE(plain.moves.empty());
  }
}

TEST(StringListTest, AMoveThatRaisesDuringReorderStillEndsTheBatch) {
  RecordingStrings plain;
  plain.Text("c\nb\na");
  // Reversing c, b, a takes the moves 1 to 0 and 2 to 0. The first is carried out and the second
  // refused, so the items are left as b, c, a: an interrupted Reorder does not roll back.
  plain.failAtMove = 2;
  EXPECT_THROW(plain.Reorder({2, 1, 0}), EStringListError);
  EXPECT_EQ(plain.moves.size(), 2u);
  // The closing false must come even when a move raises, or the list would stay in its batch and
  // hold back later notifications.
  EXPECT_EQ(plain.updateStates, (std::vector<bool>{true, false}));
  EXPECT_EQ(plain.UpdateCount(), 0);
}

// --- Names and values ----------------------------------------------------------------------

TEST(StringListTest, IndexOfNameFindsTheFirstItemWithThatName) {
  struct Row {
    const char* label;
    std::string text;
    std::string name;
    char separator;
    bool caseSensitive;
    std::int32_t index;
  };
  // A name is everything before the first separator, blanks included. "=x" therefore has an empty
  // name that can be found, while "color" without a separator has none and is passed over, even
  // when the name searched for is the same text.
  const Row rows[] = {
      {"plain", "size=10\ncolor=red", "color", '=', false, 1},
      {"other case", "size=10\ncolor=red", "COLOR", '=', false, 1},
      {"other case, case-sensitive", "size=10\ncolor=red", "COLOR", '=', true, -1},
      {"same case, case-sensitive", "size=10\ncolor=red", "color", '=', true, 1},
      {"no such name", "size=10\ncolor=red", "colour", '=', false, -1},
      {"a prefix is no name", "size=10\ncolor=red", "col", '=', false, -1},
      {"the first of two", "x=1\nx=2", "x", '=', false, 0},
      {"empty value", "color=", "color", '=', false, 0},
      {"blank before the separator belongs to the name", "color = red", "color", '=', false, -1},
      {"... and is found with it", "color = red", "color ", '=', false, 0},
      {"an item without separator has no name", "color\ncolor=red", "color", '=', false, 1},
      {"the first separator ends the name", "a=b=c", "a", '=', false, 0},
      {"not the second", "a=b=c", "a=b", '=', false, -1},
      {"empty name", "=x\ny=1", "", '=', false, 0},
      {"empty list", "", "x", '=', false, -1},
      {"own separator", "a=1\nb:2", "b", ':', false, 1},
      {"own separator, the = is part of the name", "a=1:2", "a", ':', false, -1},
      {"bytes above 127", "\xB0\xA1=1\n\xC0=2", "\xC0", '=', false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TStringList list;
    list.Text(row.text);
    list.NameValueSeparator(row.separator);
    list.CaseSensitive(row.caseSensitive);
    EXPECT_EQ(list.IndexOfName(row.name), row.index);
  }
  // A fresh list, to check the defaults that the rows above overwrite.
  TStringList list;
  EXPECT_EQ(list.NameValueSeparator(), '=');
  EXPECT_FALSE(list.CaseSensitive());
}

TEST(StringListTest, NamesIgnoreCaseByTheCodePageAndLeaveTrailBytesAlone) {
  struct Row {
    unsigned codePage;
    std::string item;
    std::string name;
    bool found;
  };
  // In the third row the x behind the two-byte character still matches X, so folding resumes right
  // after the trail byte.
  const Row rows[] = {
      {949, "Abc=1", "aBC", true},
      // 0x61 ('a') after the lead byte 0xB0 is a trail byte: it is not folded to 0x41.
      {949, "\xB0\x61=1", "\xB0\x41", false},
      {949, "\xB0\x61x=1", "\xB0\x61X", true},
      {1252, "\xE9t\xE9=1", "\xC9T\xC9", true},  // Latin-1 letters fold in 1252
      {65001, "\xC3\xA9=1", "\xC3\x89", false},  // ... but UTF-8 bytes are left as they are
      {65001, "Abc=1", "ABC", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.codePage << " " << row.name);
    // Must come before the lookups, since the code page decides which bytes fold and which are
    // trail bytes.
    SetACP(row.codePage);
    TStringList list;
    list.Add(row.item);
    EXPECT_EQ(list.IndexOfName(row.name) == 0, row.found);
    PlainStrings plain;  // the base class compares the same way
    plain.Add(row.item);
    EXPECT_EQ(plain.IndexOfName(row.name) == 0, row.found);
  }
  // This test uses no fixture, so it resets the code page itself; otherwise the tests after it
  // would run with 65001 from the last row.
  SetACP(0);
}

// --- Batches and notification --------------------------------------------------------------

struct Notified {
  int changing = 0;
  int changed = 0;
  // Both handlers keep a pointer to this object, so it must neither be copied in place of the
  // original nor go away while the list can still change. Creating it replaces handlers already
  // set on the list.
  explicit Notified(TStringList& list) {
    list.OnChanging = [this](TObject*) { ++changing; };
    list.OnChange = [this](TObject*) { ++changed; };
  }
};

TEST(StringListTest, EveryChangeNotifiesOnceOutsideABatch) {
  Marker m;
  struct Row {
    const char* label;
    std::function<void(TStringList&)> change;
    int notifications;  // OnChanging and OnChange each
  };
  // Operations that touch several items, such as Reorder, Text and Sorted, still count as one
  // change. A move to the same place counts as none, and neither does reading.
  const Row rows[] = {
      {"Add", [](TStringList& l) { l.Add("x"); }, 1},
      {"AddObject", [&m](TStringList& l) { l.AddObject("x", &m); }, 1},
      {"Insert", [](TStringList& l) { l.Insert(1, "x"); }, 1},
      {"Delete", [](TStringList& l) { l.Delete(0); }, 1},
      {"Clear", [](TStringList& l) { l.Clear(); }, 1},
      {"replace a text", [](TStringList& l) { l.Strings(0, "x"); }, 1},
      {"attach an object", [&m](TStringList& l) { l.Objects(0, &m); }, 1},
      {"Move", [](TStringList& l) { l.Move(0, 2); }, 1},
      {"Move to the same place", [](TStringList& l) { l.Move(1, 1); }, 0},
      {"Reorder",
       [](TStringList& l) {
         l.Reorder({2, 0, 1});
       },
       1},
      {"Text", [](TStringList& l) { l.Text("p\nq"); }, 1},
      {"Sorted", [](TStringList& l) { l.Sorted(true); }, 1},
      {"reading",
       [](TStringList& l) {
         (void)l.Text();
         (void)l[0];
         (void)l.IndexOfName("a");
       },
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TStringList list;
    list.Text("c\nb\na");
    // Attached after the list is filled, so only the change under test is counted.
    Notified seen(list);
    row.change(list);
    EXPECT_EQ(seen.changing, row.notifications);
    EXPECT_EQ(seen.changed, row.notifications);
  }
}

TEST(StringListTest, ABatchHoldsTheNotificationBackUntilItEnds) {
  TStringList list;
  Notified seen(list);
  std::vector<std::string> seenAtChange;
  // Replaces only the OnChange handler; OnChanging still counts through Notified. The copy of the
  // items shows what a handler sees, which must be the final state of the batch.
  list.OnChange = [&](TObject* sender) {
    ++seen.changed;
    EXPECT_EQ(sender, &list);
    seenAtChange = Items(list);
  };
  list.BeginUpdate();
  list.Add("a");
  list.Add("b");
  list.BeginUpdate();  // nested
  list.Move(1, 0);
  // Lowers the count from 2 to 1 only. The notification belongs to the outermost EndUpdate.
  list.EndUpdate();
  EXPECT_EQ(seen.changed, 0);
  EXPECT_EQ(seen.changing, 1);  // before the first change only
  EXPECT_EQ(list.UpdateCount(), 1);
  list.EndUpdate();
  EXPECT_EQ(seen.changed, 1);
  EXPECT_EQ(seenAtChange, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(list.UpdateCount(), 0);

  // A batch without changes tells nothing; an EndUpdate too many does nothing.
  list.BeginUpdate();
  (void)list.Text();
  list.EndUpdate();
  // The count must stay at 0 here; at -1 the next BeginUpdate would only reach 0 and open no
  // batch.
  list.EndUpdate();
  EXPECT_EQ(list.UpdateCount(), 0);
  EXPECT_EQ(seen.changed, 1);
  EXPECT_EQ(seen.changing, 1);
  // The next batch announces itself again.
  list.BeginUpdate();
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(seen.changing, 2);
  EXPECT_EQ(seen.changed, 2);
}

TEST(StringListTest, WhatAHandlerRaisesReachesTheCaller) {
  TStringList list;
  list.OnChange = [](TObject*) { throw Exception("handler"); };
  EXPECT_THROW(list.Add("a"), Exception);
  EXPECT_EQ(list.Count(), 1);  // the change was made before the notification
  list.BeginUpdate();
  list.Add("b");
  EXPECT_THROW(list.EndUpdate(), Exception);
  // The batch has to be closed before the handler is called, so that an exception from it cannot
  // leave the list stuck in an update.
  EXPECT_EQ(list.UpdateCount(), 0);
  // A change refused by OnChanging is not made.
  TStringList other;
  other.Text("z\ny");
  other.OnChanging = [](TObject*) { throw Exception("no"); };
  // OnChanging runs before the items are touched, which lets a handler veto a change by raising.
  EXPECT_THROW(other.Reorder({1, 0}), Exception);
  EXPECT_EQ(Items(other), (std::vector<std::string>{"z", "y"}));
}

// --- Sorted mode ---------------------------------------------------------------------------

TEST(StringListTest, ASortedListKeepsItsOrderAndRefusesPlacesChosenByTheCaller) {
  Marker first, second;
  TStringList list;
  // The objects sit on two items that change places in the sort: banana goes from 0 to 2 and apple
  // from 3 to 1.
  list.AddObject("banana", &first);
  list.Add("Apple");
  list.Add("cherry");
  list.AddObject("apple", &second);
  list.Sorted(true);
  // Stable: Apple came before apple and they compare equal without regard to case.
  EXPECT_EQ(Items(list), (std::vector<std::string>{"Apple", "apple", "banana", "cherry"}));
  EXPECT_EQ(list.Objects(1), &second);
  EXPECT_EQ(list.Objects(2), &first);
  // In sorted mode Add returns the place the item landed in, not the last index. Later callers
  // must use that result to reach the new item.
  EXPECT_EQ(list.Add("APPLE"), 2);  // after the items that compare equal
  EXPECT_EQ(list.Add("0"), 0);
  EXPECT_EQ(list.Add("zz"), 6);
  EXPECT_EQ(Items(list),
            (std::vector<std::string>{"0", "Apple", "apple", "APPLE", "banana", "cherry", "zz"}));

  const std::vector<std::string> before = Items(list);
  struct Refused {
    const char* label;
    std::function<void()> call;
  };
  // The mode is checked before the arguments: a move that would change nothing, one to index 99
  // and a Reorder to the present order all get the error about sorting, not a silent return or an
  // index error.
  const Refused refused[] = {
      {"Move", [&] { list.Move(0, 3); }},
      {"Move to the same place", [&] { list.Move(2, 2); }},
      {"Move outside", [&] { list.Move(0, 99); }},
      {"Insert", [&] { list.Insert(0, "a"); }},
      {"InsertObject", [&] { list.InsertObject(7, "a", &first); }},
      {"replace a text", [&] { list.Strings(0, "x"); }},
      {"Reorder",
       [&] {
         list.Reorder({6, 5, 4, 3, 2, 1, 0});
       }},
      {"Reorder to the same order",
       [&] {
         list.Reorder({0, 1, 2, 3, 4, 5, 6});
       }},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.label);
    try {
      r.call();
      ADD_FAILURE() << "no error raised";
    } catch (const EStringListError& e) {
      EXPECT_NE(e.Message().find("sorted"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Items(list), before);
  }
  // What does not choose a place still works.
  list.Objects(0, &first);
  // Removes "0", which stood first. Deleting cannot break the order, so it stays allowed.
  list.Delete(0);
  EXPECT_EQ(list[0], "Apple");
  // A list of one item has nothing to reorder.
  TStringList one;
  one.Add("x");
  one.Sorted(true);
  // Must not raise, although the list is sorted: the refusal applies from two items on.
  one.Reorder({0});
  EXPECT_EQ(Items(one), (std::vector<std::string>{"x"}));
}

TEST(StringListTest, ASortedListSortsWhatItReadsAndFollowsCaseSensitivity) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  TStringList list;
  list.Sorted(true);
  // The place of '_' shows that letters are compared as capitals: folded to small letters, 'a'
  // (0x61) would come after 0x5F. Bytes count as unsigned, or 0xB0 would be negative and come
  // first.
  list.Text("b\nB\na\nA\n_\n\xB0");
  // Without regard to case: a and A equal (kept as read), '_' (0x5F) after the capitals' Z, 0xB0
  // last.
  EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "A", "b", "B", "_", "\xB0"}));
  list.CaseSensitive(true);  // sorts again: capitals first
  EXPECT_EQ(Items(list), (std::vector<std::string>{"A", "B", "_", "a", "b", "\xB0"}));
  // Sorts the order just made, not the one first read. The sort is stable, so A now stays ahead of
  // a, where the first result had a ahead of A.
  list.CaseSensitive(false);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"A", "a", "B", "b", "_", "\xB0"}));
  // Loading sorts as well. Where one item is the beginning of another, the shorter comes first:
  // ab, abc, abcd.
  list.LoadFromFile(dir.File("lines.txt", "pear\nfig\nabc\nabcd\nab"));
  EXPECT_EQ(Items(list), (std::vector<std::string>{"ab", "abc", "abcd", "fig", "pear"}));
  // Turning the mode off keeps the order and allows placing items again.
  list.Sorted(false);
  list.Insert(0, "zz");
  // Takes "zz" from the front to index 5, the last of six; both calls would be refused while the
  // mode is on.
  list.Move(0, 5);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"ab", "abc", "abcd", "fig", "pear", "zz"}));
}

}  // namespace
