// TKwHash, the container: construction, search and insertion steps, readers and writers,
// Attach, renaming, deletion, copying between dictionaries, and HashComp.
// The text form and scrambled values are in Kwhash_text.cpp, the file form in Kwhash_file.cpp.
#include "kwlib/Kwhash.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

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
      FEmpty{'\0'} {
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
  for (std::int32_t i = 0; i < other->FCount; ++i) {
    if (other->FNames[i] != nullptr && other->FValues[i] != nullptr) {
      Set(other->FNames[i], other->FValues[i]);
    }
  }
}

void TKwHash::Assign(TKwHash* other, bool clearFirst) {
  if (other == this) return;  // clearing first would lose everything
  if (clearFirst) Clear();
  AddHash(other);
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
