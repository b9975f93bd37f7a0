// TKwHash, the container: construction, search and insertion steps, readers and writers,
// Attach, renaming, deletion, copying between dictionaries, bulk insertion, and HashComp.
// Why bulk insertion gives what one-by-one insertion gives: docs/kwhash-bulk-insertion.md.
// The text form and scrambled values are in Kwhash_text.cpp, the file form in Kwhash_file.cpp.
#include "kwlib/Kwhash.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "platform/base/Ascii.h"
#include "platform/text/Atol32.h"
#include "platform/text/StrToInt64.h"

namespace {

constexpr std::int32_t kGrowth = 256;  // slots added when an insertion finds the arrays full

// An owned copy of a zero-terminated text (array new).
char* copyText(const char* text) {
  const std::size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

// An owned copy of the length bytes at text, with a zero byte behind them (array new).
char* copyText(const char* text, std::size_t length) {
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// The decimal text of a number, as "%d" (or "%lld" for 64 bits) writes it.
struct Decimal {
  char text[24];
  explicit Decimal(std::int64_t value) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  }
};

}  // namespace

TKwHash::TKwHash(int capacity)
    : FNames(nullptr),
      FValues(nullptr),
      FAllocCount(0),
      FCount(0),
      FMask('='),
      FBuf(),
      FEmpty{'\0'},
      FOrderUnsure(false) {
  const std::int32_t slots = capacity < 1 ? 1 : capacity;
  std::unique_ptr<char*[]> names(new char*[static_cast<std::size_t>(slots)]());
  FValues = new char*[static_cast<std::size_t>(slots)]();
  FNames = names.release();
  FAllocCount = slots;
}

TKwHash::~TKwHash() {
  Clear();
  delete[] FNames;
  delete[] FValues;
  FBuf.Free();
}

void TKwHash::SetMask(char mask) { FMask = mask; }

void TKwHash::Clear() {
  for (std::int32_t i = 0; i < FAllocCount; ++i) {
    delete[] FNames[i];
    delete[] FValues[i];
    FNames[i] = nullptr;
    FValues[i] = nullptr;
  }
  FCount = 0;
  FOrderUnsure = false;
}

void TKwHash::Free() { Clear(); }

int TKwHash::search(const char* name) const {
  // std::strcmp compares as unsigned bytes, which is the dictionary's order.
  std::int32_t lo = 0;
  std::int32_t hi = FCount - 1;
  while (hi >= lo) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const int c = std::strcmp(name, FNames[mid]);
    if (c == 0) return mid;
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return -lo - 1;
}

int TKwHash::getindex(const char* name) {
  if (name == nullptr) return -1;
  const int i = search(name);
  return i >= 0 ? i : -1;
}

void TKwHash::grow() {
  const std::int32_t slots = FAllocCount + kGrowth;
  std::unique_ptr<char*[]> names(new char*[static_cast<std::size_t>(slots)]());
  std::unique_ptr<char*[]> values(new char*[static_cast<std::size_t>(slots)]());
  // Every old slot moves over; beyond FCount they are null in a consistent dictionary.
  std::copy(FNames, FNames + FAllocCount, names.get());
  std::copy(FValues, FValues + FAllocCount, values.get());
  delete[] FNames;
  delete[] FValues;
  FNames = names.release();
  FValues = values.release();
  FAllocCount = slots;
}

int TKwHash::getinsindex(const char* name) {
  if (name == nullptr) return -1;
  if (FCount == 0) return 0;  // slot 0 exists: the capacity is at least 1
  const int found = search(name);
  if (found >= 0) return found;
  const int p = -found - 1;
  if (FCount >= FAllocCount) grow();
  if (p < FCount) insname(name, p);
  return p;
}

void TKwHash::openSlot(int index) {
  // The slot behind the last entry is free in a consistent dictionary; whatever an earlier
  // direct insname left there is released rather than overwritten.
  delete[] FNames[FCount];
  delete[] FValues[FCount];
  const std::size_t moved = static_cast<std::size_t>(FCount - index);
  std::memmove(FNames + index + 1, FNames + index, moved * sizeof(char*));
  std::memmove(FValues + index + 1, FValues + index, moved * sizeof(char*));
  FNames[index] = nullptr;
  FValues[index] = nullptr;
}

void TKwHash::insname(const char* name, int index) {
  if (name == nullptr || index < 0 || index > FCount || FCount >= FAllocCount) return;
  char* copy = copyText(name);
  openSlot(index);
  FNames[index] = copy;
  FOrderUnsure = true;  // called directly, any index is taken
}

char* TKwHash::Get(const char* name, bool nullIfAbsent) {
  if (name == nullptr || name[0] == '\0') return FEmpty;
  const int i = search(name);
  if (i >= 0 && FValues[i] != nullptr) return FValues[i];
  return nullIfAbsent ? nullptr : FEmpty;
}

char* TKwHash::Get(int number) { return Get(Decimal(number).text, false); }

int TKwHash::GetInt(const char* name) { return Atol32(Get(name, false)); }

int TKwHash::GetInt(int number) { return GetInt(Decimal(number).text); }

std::int64_t TKwHash::GetLong(const char* name) {
  const char* value = Get(name, false);
  if (value[0] == '\0') return 0;  // an absent or empty value counts as "0"
  std::int64_t result = 0;
  return TryStrToInt64(value, result) ? result : 0;
}

std::int64_t TKwHash::GetLong(int number) { return GetLong(Decimal(number).text); }

int TKwHash::Set(const char* name, const char* value) { return Add(name, value, true); }

int TKwHash::Set(const char* name, std::int32_t value) {
  return Add(name, Decimal(value).text, true);
}

void TKwHash::SetLong(const char* name, std::int64_t value) {
  Add(name, Decimal(value).text, true);
}

int TKwHash::Add(const char* name, const char* value, bool copy) {
  if (name == nullptr || name[0] == '\0' || value == nullptr) return 0;

  const int found = search(name);
  if (found >= 0) {
    if (!copy && value == FValues[found]) return FCount;  // already holds this very block
    // Copy before freeing: value may point into the old value.
    char* stored = copy ? copyText(value) : const_cast<char*>(value);
    delete[] FValues[found];
    FValues[found] = stored;
    return FCount;
  }

  // The steps of getinsindex, with the search above not repeated: grow when full, open the
  // slot when the name does not sort last. The copies come first, so that running out of
  // memory leaves the dictionary as it was.
  std::unique_ptr<char[]> nameCopy(copyText(name));
  std::unique_ptr<char[]> valueCopy(copy ? copyText(value) : nullptr);
  const int p = -found - 1;
  if (FCount > 0 && FCount >= FAllocCount) grow();
  if (p < FCount) openSlot(p);
  delete[] FNames[p];  // null, unless an earlier direct insname left something there
  delete[] FValues[p];
  FNames[p] = nameCopy.release();
  FValues[p] = copy ? valueCopy.release() : const_cast<char*>(value);
  ++FCount;
  return FCount;
}

int TKwHash::Add(const char* name, std::int32_t value) {
  return Add(name, Decimal(value).text, true);
}

int TKwHash::Add(int number, const char* value, bool copy) {
  return Add(Decimal(number).text, value, copy);
}

int TKwHash::Add(int number, std::int32_t value) {
  return Add(Decimal(number).text, Decimal(value).text, true);
}

int TKwHash::Attach(const char* name, const char* value, bool copy) {
  if (FCount >= FAllocCount) return 0;  // never grows, also for a present name
  if (name == nullptr || name[0] == '\0' || value == nullptr) return 0;

  const int found = search(name);
  if (found < 0) return Add(name, value, copy);

  const char* old = FValues[found] != nullptr ? FValues[found] : FEmpty;
  if (std::strstr(old, value) != nullptr) return 0;  // already listed ("" always is)
  const std::size_t oldLength = std::strlen(old);
  const std::size_t addLength = std::strlen(value);
  char* joined = new char[oldLength + 1 + addLength + 1];
  std::memcpy(joined, old, oldLength);
  joined[oldLength] = ',';
  std::memcpy(joined + oldLength + 1, value, addLength + 1);
  delete[] FValues[found];
  FValues[found] = joined;
  if (!copy) delete[] value;  // handed over, and not kept: the entry holds the joined text
  return FCount;
}

void TKwHash::SetName(int index, const char* newName) {
  if (index < 0 || index >= FCount || newName == nullptr) return;
  char* copy = copyText(newName);  // before freeing: newName may point into the old name
  delete[] FNames[index];
  FNames[index] = copy;
  if ((index > 0 && std::strcmp(FNames[index - 1], copy) >= 0) ||
      (index + 1 < FCount && std::strcmp(copy, FNames[index + 1]) >= 0)) {
    FOrderUnsure = true;
  }
}

void TKwHash::SetName(const char* name, const char* newName) { SetName(getindex(name), newName); }

void TKwHash::Delete(int index) {
  if (index < 0 || index >= FCount) return;
  delete[] FNames[index];
  delete[] FValues[index];
  const std::size_t moved = static_cast<std::size_t>(FCount - index - 1);
  std::memmove(FNames + index, FNames + index + 1, moved * sizeof(char*));
  std::memmove(FValues + index, FValues + index + 1, moved * sizeof(char*));
  FNames[FCount - 1] = nullptr;
  FValues[FCount - 1] = nullptr;
  --FCount;
}

void TKwHash::Delete(const char* name) { Delete(getindex(name)); }

void TKwHash::AddHash(TKwHash* other) {
  if (other == nullptr || other == this) return;
  std::vector<Pending> items;
  items.reserve(static_cast<std::size_t>(other->FCount));
  for (std::int32_t i = 0; i < other->FCount; ++i) {
    const char* name = other->FNames[i];
    const char* value = other->FValues[i];
    if (name != nullptr && value != nullptr) {
      items.push_back({name, value, std::strlen(name), std::strlen(value)});
    }
  }
  addAll(items.data(), items.size());
}

void TKwHash::Assign(TKwHash* other, bool clearFirst) {
  if (other == this) return;  // clearing first would lose everything
  if (clearFirst) Clear();
  AddHash(other);
}

namespace {

// Trims blanks off both ends of [begin, end) in place and ends the text there with a zero byte;
// gives its length.
std::size_t trimRange(char*& begin, char* end) {
  while (begin < end && kwbase::IsBlank(*begin)) ++begin;
  while (end > begin && kwbase::IsBlank(end[-1])) --end;
  *end = '\0';
  return static_cast<std::size_t>(end - begin);
}

bool nameLess(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

// The first index in names[from, count) whose name is not below name, where every name before
// from is below it: a galloping search, so a sorted run of lookups costs O(log gap) each.
std::int64_t lowerBoundFrom(char* const* names, std::int64_t count, std::int64_t from,
                            const char* name) {
  std::int64_t lo = from;  // every name before lo sorts below name
  std::int64_t hi = from;  // name sorts at or below names[hi], or hi == count
  std::int64_t step = 1;
  while (hi < count && nameLess(names[hi], name)) {
    lo = hi + 1;
    hi = lo + step;
    step *= 2;
  }
  if (hi > count) hi = count;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (nameLess(names[mid], name)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Where one gathered entry goes: at an existing index (name null: the value replaces that
// entry's) or before it (name set: a new entry). Owns the copies until they are handed over.
struct Placement {
  std::int64_t at;
  char* name;
  char* value;
};

class Placements {
 public:
  explicit Placements(std::size_t count) { items_.reserve(count); }
  ~Placements() {
    for (Placement& p : items_) {
      delete[] p.name;
      delete[] p.value;
    }
  }
  Placements(const Placements&) = delete;
  Placements& operator=(const Placements&) = delete;

  std::vector<Placement>& Items() { return items_; }
  // The copies now belong to the dictionary.
  void HandOver() { items_.clear(); }

 private:
  std::vector<Placement> items_;
};

}  // namespace

TKwHash::Pending TKwHash::entryOf(char* begin, char* mask, char* end, bool trimValue) {
  char* name = begin;
  const std::size_t nameLength = trimRange(name, mask);
  char* value = mask + 1;
  std::size_t valueLength = static_cast<std::size_t>(end - value);
  if (trimValue) {
    valueLength = trimRange(value, end);
  } else {
    *end = '\0';
  }
  return {name, value, nameLength, valueLength};
}

bool TKwHash::inOrder() {
  if (!FOrderUnsure) return true;
  for (std::int32_t i = 1; i < FCount; ++i) {
    if (std::strcmp(FNames[i - 1], FNames[i]) >= 0) return false;
  }
  FOrderUnsure = false;
  return true;
}

void TKwHash::addAll(Pending* items, std::size_t count) {
  if (count == 0) return;
  if (count == 1 || !inOrder()) {
    // One entry gains nothing from a merge; a dictionary out of order must meet each entry
    // exactly as its own binary search finds it.
    for (std::size_t i = 0; i < count; ++i) Add(items[i].name, items[i].value, true);
    return;
  }

  // Empty names are refused, as Add refuses them.
  Pending* const end =
      std::remove_if(items, items + count, [](const Pending& p) { return p.nameLength == 0; });
  count = static_cast<std::size_t>(end - items);

  // Stably by name, so that of a repeated name the last given comes last and is kept.
  const auto less = [](const Pending& a, const Pending& b) { return nameLess(a.name, b.name); };
  if (!std::is_sorted(items, items + count, less)) std::stable_sort(items, items + count, less);

  // Each distinct name once, with its last value, placed against the entries held now. The
  // copies are made before anything changes, so that running out of memory changes nothing.
  Placements placements(count);
  std::vector<Placement>& placed = placements.Items();
  std::int64_t from = 0;
  std::int64_t added = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 1 < count && std::strcmp(items[i].name, items[i + 1].name) == 0) continue;
    const Pending& item = items[i];
    const std::int64_t at = lowerBoundFrom(FNames, FCount, from, item.name);
    const bool present = at < FCount && std::strcmp(FNames[at], item.name) == 0;
    placed.push_back({at, nullptr, nullptr});
    if (!present) {
      placed.back().name = copyText(item.name, item.nameLength);
      ++added;
    }
    placed.back().value = copyText(item.value, item.valueLength);
    from = at;
  }

  // The capacity one-by-one insertion reaches: 256 more slots whenever a new name finds the
  // arrays full.
  const std::int64_t total = FCount + added;
  std::int64_t slots = FAllocCount;
  if (total > slots) slots += (total - slots + kGrowth - 1) / kGrowth * kGrowth;
  if (slots > std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();
  std::unique_ptr<char*[]> names;
  std::unique_ptr<char*[]> values;
  if (slots > FAllocCount) {
    names.reset(new char*[static_cast<std::size_t>(slots)]);
    values.reset(new char*[static_cast<std::size_t>(slots)]);
  }

  // Nothing below allocates or fails. Present names get their new values first.
  for (Placement& p : placed) {
    if (p.name != nullptr) continue;
    delete[] FValues[p.at];
    FValues[p.at] = p.value;
    p.value = nullptr;
  }
  const std::size_t pointer = sizeof(char*);
  if (names) {
    // Into the new arrays, front to back.
    std::int64_t read = 0;
    std::int64_t write = 0;
    for (const Placement& p : placed) {
      if (p.name == nullptr) continue;
      const auto run = static_cast<std::size_t>(p.at - read);
      std::memcpy(names.get() + write, FNames + read, run * pointer);
      std::memcpy(values.get() + write, FValues + read, run * pointer);
      write += static_cast<std::int64_t>(run);
      read = p.at;
      names[write] = p.name;
      values[write] = p.value;
      ++write;
    }
    const auto rest = static_cast<std::size_t>(FCount - read);
    std::memcpy(names.get() + write, FNames + read, rest * pointer);
    std::memcpy(values.get() + write, FValues + read, rest * pointer);
    std::fill(names.get() + total, names.get() + slots, nullptr);
    std::fill(values.get() + total, values.get() + slots, nullptr);
    // Slots behind the entries are null, unless a direct insname left something there.
    for (std::int32_t i = FCount; i < FAllocCount; ++i) {
      delete[] FNames[i];
      delete[] FValues[i];
    }
    delete[] FNames;
    delete[] FValues;
    FNames = names.release();
    FValues = values.release();
    FAllocCount = static_cast<std::int32_t>(slots);
  } else {
    // In place, back to front: every entry moves up by the number of new names before it.
    for (std::int64_t i = FCount; i < total; ++i) {
      delete[] FNames[i];
      delete[] FValues[i];
    }
    std::int64_t read = FCount;  // entries [0, read) have not moved yet
    std::int64_t write = total;  // slots [write, total) are final
    for (auto p = placed.rbegin(); p != placed.rend(); ++p) {
      if (p->name == nullptr) continue;
      const auto run = static_cast<std::size_t>(read - p->at);
      write -= static_cast<std::int64_t>(run);
      std::memmove(FNames + write, FNames + p->at, run * pointer);
      std::memmove(FValues + write, FValues + p->at, run * pointer);
      read = p->at;
      --write;
      FNames[write] = p->name;
      FValues[write] = p->value;
    }
  }
  FCount = static_cast<std::int32_t>(total);
  placements.HandOver();
}

int HashComp(TKwHash* a, TKwHash* b) {
  if (a == nullptr || b == nullptr) return -1;
  if (a->FCount != b->FCount) return a->FCount - b->FCount;
  for (std::int32_t i = 0; i < a->FCount; ++i) {
    if (a->FValues[i] == nullptr || b->FValues[i] == nullptr) continue;
    const int c = std::strcmp(a->FValues[i], b->FValues[i]);
    if (c < 0) return -1;
    if (c > 0) return 1;
  }
  return 0;
}
