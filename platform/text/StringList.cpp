// TStrings and TStringList: the item storage, the whole-text form, loading a file, moving and
// reordering, name=value lookup, batches with change notification and the sorted mode.
#include "platform/text/StringList.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/CodePage.h"

namespace {

// Calls add(line) for every line of text: lines end at CR LF, LF or CR, the text ends at its
// first zero byte, and a break after the last line adds no empty line.
template <class AddLine>
void ForEachLine(const std::string& text, AddLine add) {
  const char* p = text.c_str();  // zero-terminated: the scan stops at the first zero byte
  while (*p != '\0') {
    const char* start = p;
    while (*p != '\0' && *p != '\n' && *p != '\r') ++p;
    add(std::string(start, static_cast<std::size_t>(p - start)));
    // CR LF counts as one break because both tests run in this order. LF CR counts as two, so
    // "a\n\rb" gives "a", an empty line and "b".
    if (*p == '\r') ++p;
    if (*p == '\n') ++p;
  }
}

// unique_ptr skips its deleter for a null pointer, so fclose is not called after a failed fopen.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Compares a and b as unsigned bytes after the upper-case map of the ANSI code page, each text
// read with its own two-byte characters (a trail byte is never mapped); a prefix comes first.
int CompareIgnoringCase(const std::string& a, const std::string& b) {
  const std::array<unsigned char, 256>& upper = AnsiUpperTable(CP_ACP);
  const std::array<bool, 256>& lead = DBCSLeadByteTable(CP_ACP);
  std::size_t n = std::min(a.size(), b.size());
  bool trailA = false;
  bool trailB = false;
  for (std::size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    // In 949, the 0x61 in B0 61 is a trail byte and is compared as it is, while a lone 0x61 is
    // compared as "A".
    unsigned char ua = trailA ? ca : upper[ca];
    unsigned char ub = trailB ? cb : upper[cb];
    // Tests the raw byte. A byte that follows a lead byte cannot open another pair, even when its
    // value lies in the lead range: B0 B0 is one character and the byte after it starts afresh.
    trailA = !trailA && lead[ca];
    trailB = !trailB && lead[cb];
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareBytes(const std::string& a, const std::string& b) {
  int c = a.compare(b);  // char_traits<char>::compare is memcmp: unsigned bytes
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Cumulative counts over 0..n-1 (a Fenwick tree): how many marked positions lie below a bound.
class PositionCounter {
 public:
  // The tree counts from 1, so position p lives at slot p + 1 and slot 0 stays unused.
  explicit PositionCounter(std::size_t n) : tree_(n + 1, 0) {}
  void Mark(std::size_t position) {
    // i & (~i + 1) is the lowest set bit of i. Marking position 4 starts at slot 5 and goes on to
    // 6, 8 and so on, the slots whose ranges contain it.
    for (std::size_t i = position + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  // Marked positions in 0..bound-1.
  std::int32_t Below(std::size_t bound) const {
    std::int32_t sum = 0;
    // Removing the lowest bit walks over adjoining ranges: bound 6 adds slot 6 (positions 4 and 5)
    // and slot 4 (positions 0 to 3).
    for (std::size_t i = bound; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }

 private:
  std::vector<std::int32_t> tree_;
};

std::string SystemReason(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

// The whole file, byte for byte.
std::string ReadWholeFile(const std::string& fileName) {
  // Clears any older error, so a failure that sets no errno is reported as "unknown error" and not
  // with a stale reason.
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) {
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + SystemReason(errno));
  }
  std::string content;
  char block[65536];
  for (;;) {
    std::size_t got = std::fread(block, 1, sizeof block, file.get());
    content.append(block, got);
    // A short block means end of file or an error; ferror below tells them apart. A file of
    // exactly 65536 bytes takes a second read that returns 0.
    if (got < sizeof block) break;
  }
  if (std::ferror(file.get()) != 0) {
    throw EReadError("Cannot read file \"" + fileName + "\". " + SystemReason(errno));
  }
  return content;
}

}  // namespace

// --- TStrings -------------------------------------------------------------------------------

std::int32_t TStrings::Add(const std::string& text) {
  std::int32_t index = GetCount();
  Insert(index, text);
  return index;
}

std::int32_t TStrings::AddObject(const std::string& text, TObject* object) {
  std::int32_t index = GetCount();
  InsertObject(index, text, object);
  return index;
}

void TStrings::InsertObject(std::int32_t index, const std::string& text, TObject* object) {
  Insert(index, text);
  PutObject(index, object);
}

// Replaces by deleting and inserting again, so the object is fetched first, while the index still
// refers to the old item. For the last item the index then equals the count, which Insert must
// accept as appending.
void TStrings::Put(std::int32_t index, const std::string& text) {
  TObject* object = GetObject(index);
  Delete(index);
  InsertObject(index, text, object);
}

// The base class stores no objects: this gives null and PutObject drops what it gets. A descendant
// that keeps objects has to override both.
TObject* TStrings::GetObject(std::int32_t /*index*/) const { return nullptr; }

void TStrings::PutObject(std::int32_t /*index*/, TObject* /*object*/) {}

// The last line gets a line break too, so one empty item gives a lone break while an empty list
// gives an empty text.
std::string TStrings::GetTextStr() const {
  std::string text;
  std::int32_t count = GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    text += Get(i);
    text += FLineBreak;
  }
  return text;
}

void TStrings::SetTextStr(const std::string& text) {
  Clear();
  ForEachLine(text, [this](std::string line) { Add(line); });
}

// The file is read completely before the list is touched, so a failed open or read leaves the
// items as they were.
void TStrings::LoadFromFile(const std::string& fileName) { SetTextStr(ReadWholeFile(fileName)); }

void TStrings::IndexError(std::int32_t index) {
  throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// The right size, no index out of range and none repeated together make order a permutation: for 3
// items {2,0,1} passes, {0,0,1} fails at its second 0.
void TStrings::CheckOrder(const std::vector<std::int32_t>& order, std::int32_t count) {
  if (order.size() != static_cast<std::size_t>(count < 0 ? 0 : count)) {
    throw EStringListError("Invalid order: " + std::to_string(order.size()) + " indexes for " +
                           std::to_string(count) + " items");
  }
  std::vector<bool> seen(order.size(), false);
  for (std::int32_t index : order) {
    if (index < 0 || index >= count || seen[static_cast<std::size_t>(index)]) {
      throw EStringListError("Invalid order: index " + std::to_string(index) +
                             " is outside the list or given twice");
    }
    seen[static_cast<std::size_t>(index)] = true;
  }
}

void TStrings::Move(std::int32_t curIndex, std::int32_t newIndex) {
  std::int32_t count = GetCount();
  if (curIndex < 0 || curIndex >= count) IndexError(curIndex);
  if (newIndex < 0 || newIndex >= count) IndexError(newIndex);
  if (curIndex == newIndex) return;
  // Text and object are saved before Delete drops them. newIndex is the place after the removal:
  // with A B C D, Move(0, 2) leaves B C D, then inserts to give B C A D.
  InUpdateBatch(*this, [&] {
    std::string text = Get(curIndex);
    TObject* object = GetObject(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, text, object);
  });
}

// order[k] is the present index of the item that ends at place k, so {2,0,1} turns A B C into C A
// B.
void TStrings::Reorder(const std::vector<std::int32_t>& order) {
  std::int32_t count = GetCount();
  CheckOrder(order, count);
  // Also guards rank[0] below, which needs at least one item.
  if (count < 2) return;
  // rank[i]: the final place of the item now at i. Insertion by rank: the items before i are
  // already in rank order, so item i belongs after those of them with a lower rank.
  std::vector<std::int32_t> rank(order.size());
  for (std::size_t k = 0; k < order.size(); ++k)
    rank[static_cast<std::size_t>(order[k])] = static_cast<std::int32_t>(k);
  PositionCounter placed(order.size());
  InUpdateBatch(*this, [&] {
    placed.Mark(static_cast<std::size_t>(rank[0]));
    for (std::int32_t i = 1; i < count; ++i) {
      auto r = static_cast<std::size_t>(rank[static_cast<std::size_t>(i)]);
      // The target is at most i, so items after i still sit at their original indexes. For {2,0,1}
      // the ranks are 1, 2, 0: item 1 stays at 1, then item 2 moves to 0, giving C A B.
      Move(i, placed.Below(r));
      placed.Mark(r);
    }
  });
}

// Finds the first item whose text before its first separator equals name; items without a
// separator are skipped. The comparison is virtual, so a TStringList applies its own case setting.
std::int32_t TStrings::IndexOfName(const std::string& name) const {
  std::int32_t count = GetCount();
  for (std::int32_t i = 0; i < count; ++i) {
    std::string item = Get(i);
    std::size_t separator = item.find(FNameValueSeparator);
    if (separator == std::string::npos) continue;
    if (CompareStrings(item.substr(0, separator), name) == 0) return i;
  }
  return -1;
}

// Batches nest: just the outermost BeginUpdate and its matching EndUpdate reach SetUpdateState.
void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // A surplus EndUpdate is ignored, which keeps the count from going below zero.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) SetUpdateState(false);
}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const {
  return CompareIgnoringCase(a, b);
}

// --- TStringList ----------------------------------------------------------------------------

void TStringList::CheckIndex(std::int32_t index) const {
  if (index < 0 || index >= GetCount()) IndexError(index);
}

void TStringList::CheckNotSorted() const {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
}

std::string TStringList::Get(std::int32_t index) const {
  CheckIndex(index);
  return FList[static_cast<std::size_t>(index)].FString;
}

std::int32_t TStringList::GetCount() const { return static_cast<std::int32_t>(FList.size()); }

// Replaces the text alone, so the item keeps its object and place. A sorted list refuses this
// because the new text could break the order.
void TStringList::Put(std::int32_t index, const std::string& text) {
  CheckNotSorted();
  CheckIndex(index);
  Changing();
  FList[static_cast<std::size_t>(index)].FString = text;
  Changed();
}

TObject* TStringList::GetObject(std::int32_t index) const {
  CheckIndex(index);
  return FList[static_cast<std::size_t>(index)].FObject;
}

// Allowed on a sorted list, since the order depends on the texts and not on the objects.
void TStringList::PutObject(std::int32_t index, TObject* object) {
  CheckIndex(index);
  Changing();
  FList[static_cast<std::size_t>(index)].FObject = object;
  Changed();
}

std::int32_t TStringList::Add(const std::string& text) { return AddObject(text, nullptr); }

std::int32_t TStringList::AddObject(const std::string& text, TObject* object) {
  std::int32_t index = FSorted ? SortedPlace(text) : GetCount();
  Changing();
  FList.insert(FList.begin() + index, TStringItem{text, object});
  Changed();
  return index;
}

void TStringList::Insert(std::int32_t index, const std::string& text) {
  InsertObject(index, text, nullptr);
}

void TStringList::InsertObject(std::int32_t index, const std::string& text, TObject* object) {
  CheckNotSorted();
  // An index equal to the count is valid here and appends.
  if (index < 0 || index > GetCount()) IndexError(index);
  // Announced before the edit, so an exception from OnChanging leaves the list unaltered.
  Changing();
  FList.insert(FList.begin() + index, TStringItem{text, object});
  Changed();
}

void TStringList::Delete(std::int32_t index) {
  CheckIndex(index);
  Changing();
  FList.erase(FList.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

void TStringList::Move(std::int32_t curIndex, std::int32_t newIndex) {
  CheckNotSorted();
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  if (curIndex == newIndex) return;
  Changing();
  auto from = FList.begin() + curIndex;
  auto to = FList.begin() + newIndex;
  if (curIndex < newIndex) {
    // Rotates just the span between the two places: with A B C D, Move(0, 2) turns A B C into B C
    // A and D stays put.
    std::rotate(from, from + 1, to + 1);
  } else {
    std::rotate(to, from, from + 1);
  }
  Changed();
}

void TStringList::Reorder(const std::vector<std::int32_t>& order) {
  std::int32_t count = GetCount();
  // With fewer than two items no order can disturb the sorting, so a sorted list accepts the call;
  // order is still checked.
  if (count >= 2) CheckNotSorted();
  CheckOrder(order, count);
  if (count < 2) return;
  std::vector<TStringItem> items;
  items.reserve(FList.size());
  // Comes after the allocation, so running out of memory raises before any change is announced.
  Changing();
  // Nothing below can fail: the room is reserved and moving an item does not raise.
  for (std::int32_t index : order)
    items.push_back(std::move(FList[static_cast<std::size_t>(index)]));
  FList.swap(items);
  Changed();
}

// The new items are built and sorted aside, so a failure there leaves the old list whole, and the
// replacement counts as one change. Earlier objects are not carried over.
void TStringList::SetTextStr(const std::string& text) {
  std::vector<TStringItem> items;
  ForEachLine(text, [&items](std::string line) {
    items.push_back(TStringItem{std::move(line), nullptr});
  });
  if (FSorted) SortItems(items);
  Changing();
  FList = std::move(items);
  Changed();
}

void TStringList::CaseSensitive(bool caseSensitive) {
  if (caseSensitive == FCaseSensitive) return;
  // Must be set before sorting, because SortItems compares through CompareStrings, which reads
  // this flag.
  FCaseSensitive = caseSensitive;
  if (!FSorted || FList.size() < 2) return;
  // Sorts a copy, so the list itself is intact if sorting or OnChanging raises.
  std::vector<TStringItem> items = FList;
  try {
    SortItems(items);
    Changing();
  } catch (...) {
    FCaseSensitive = !caseSensitive;  // refused: the list stays sorted by the rule it had
    throw;
  }
  FList = std::move(items);
  Changed();
}

void TStringList::Sorted(bool sorted) {
  if (sorted == FSorted) return;
  if (sorted && FList.size() >= 2) {
    std::vector<TStringItem> items = FList;
    SortItems(items);
    Changing();
    FList = std::move(items);
    // Set after Changing, so a refusal leaves the list unsorted, and before Changed, so the
    // handler already sees it as sorted.
    FSorted = true;
    Changed();
    return;
  }
  // Reached when sorting is switched off or there are fewer than two items; no item moves, so no
  // change is announced.
  FSorted = sorted;
}

void TStringList::Changing() {
  // Inside a batch only the first change is announced.
  if (UpdateCount() > 0 && FChangedInBatch) return;
  if (OnChanging) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() > 0) {
    // Set here and not in Changing, so if OnChanging refuses the first change of a batch, the next
    // attempt is announced again. OnChange itself waits for SetUpdateState(false).
    FChangedInBatch = true;
    return;
  }
  if (OnChange) OnChange(this);
}

void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    FChangedInBatch = false;
    return;
  }
  if (!FChangedInBatch) return;
  // Cleared before the handler runs, so the batch's state is already reset even if OnChange
  // raises.
  FChangedInBatch = false;
  if (OnChange) OnChange(this);
}

int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
  return FCaseSensitive ? CompareBytes(a, b) : CompareIgnoringCase(a, b);
}

// Binary search, which relies on the list being sorted by the current CompareStrings rule.
// Duplicates are kept and a new one goes after its equals: "b" added to a, b, c gets index 2.
std::int32_t TStringList::SortedPlace(const std::string& text) const {
  auto place = std::upper_bound(FList.begin(), FList.end(), text,
                                [this](const std::string& t, const TStringItem& item) {
                                  return CompareStrings(t, item.FString) < 0;
                                });
  return static_cast<std::int32_t>(place - FList.begin());
}

// The stable sort keeps equal texts in their earlier order, so with case ignored "b" before "B"
// stays that way. This matches SortedPlace, which puts later equals last.
void TStringList::SortItems(std::vector<TStringItem>& items) const {
  std::stable_sort(items.begin(), items.end(), [this](const TStringItem& a, const TStringItem& b) {
    return CompareStrings(a.FString, b.FString) < 0;
  });
}
