// The platform's string lists: TStrings, the abstract list of texts each carrying an attached
// object, and TStringList, the list that holds them, with change notification and a sorted mode.
//
//   TStringList list;
//   list.Text("a\r\nb\nc\r");        // three items: "a", "b", "c"
//   list.Move(2, 0);                  // "c", "a", "b": the item takes its object along
//   list.Text("size=10\ncolor=red");
//   list.IndexOfName("COLOR");        // 1: names compare without regard to case by default
//   list.BeginUpdate();               // OnChange is held back ...
//   list.Add("x");
//   list.EndUpdate();                 // ... and runs once, here
//
// Items are 8-bit texts kept byte for byte (bytes above 127 are ordinary bytes; an item added
// directly may hold a zero byte). The attached objects are not owned: the list never deletes them.
// Errors: an index outside 0..Count-1 raises EStringListError, and so do the operations that would
// put an item of a sorted list at a place of the caller's choosing; an operation that raises
// leaves the list as it was. What an OnChange or OnChanging handler raises passes to the caller
// of the change. LoadFromFile raises as it says; nothing else raises but memory shortage.
// Thread safety: thread-compatible (one thread at a time per list).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/Object.h"

// An index outside the list, or an operation the list does not allow.
class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

// A file that cannot be opened.
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

// A file that was opened but cannot be read.
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

// Subclasses give the storage through the protected virtual Get, Put, GetCount, GetObject,
// PutObject, Insert, Delete and Clear; everything else is built on them. Changes of the content
// are framed by the protected hooks Changing and Changed, where notification and batches attach.
class TStrings : public TObject {
 public:
  TStrings() = default;
  TStrings(const TStrings&) = delete;
  TStrings& operator=(const TStrings&) = delete;
  ~TStrings() override = default;

  // Number of items.
  std::int32_t Count() const { return GetCount(); }

  // Item index (0 .. Count-1); anything else raises EStringListError.
  std::string Strings(std::int32_t index) const { return Get(index); }
  std::string operator[](std::int32_t index) const { return Get(index); }
  // Replaces the text of item index, keeping its object.
  void Strings(std::int32_t index, const std::string& text) { Put(index, text); }

  // The object attached to item index (null when none), and attaching one.
  TObject* Objects(std::int32_t index) const { return GetObject(index); }
  void Objects(std::int32_t index, TObject* object) { PutObject(index, object); }

  // Appends text (with no object) and gives its index.
  virtual std::int32_t Add(const std::string& text);
  // Appends text with object attached and gives its index.
  virtual std::int32_t AddObject(const std::string& text, TObject* object);
  // Puts text (with object) at index 0..Count, moving later items up one place.
  virtual void Insert(std::int32_t index, const std::string& text) = 0;
  virtual void InsertObject(std::int32_t index, const std::string& text, TObject* object);
  // Removes item index; later items move down one place. Its object is not deleted.
  virtual void Delete(std::int32_t index) = 0;
  // Removes every item.
  virtual void Clear() = 0;

  // Moves item curIndex, with its object, so that it ends up at newIndex; the items between
  // shift by one place. Both indexes must lie in 0..Count-1 (checked before anything changes);
  // equal indexes change nothing. Here the move is made of Get, GetObject, Delete and
  // InsertObject inside one BeginUpdate/EndUpdate batch.
  virtual void Move(std::int32_t curIndex, std::int32_t newIndex);

  // Puts the items in a new order: afterwards position k holds the item (with its object) that
  // was at order[k]. order must hold every index 0..Count-1 exactly once, else EStringListError
  // is raised and nothing changes. With fewer than two items nothing is done. Here the order is
  // reached by the Move calls of an insertion sort, item 1 to item Count-1 each moved once into
  // its place among the items before it (Move(i, place), also where place is i), inside one
  // batch; TStringList overrides this with a single rearrangement.
  virtual void Reorder(const std::vector<std::int32_t>& order);

  // The character between a name and its value in name=value items: "=" unless set.
  char NameValueSeparator() const { return FNameValueSeparator; }
  void NameValueSeparator(char separator) { FNameValueSeparator = separator; }

  // The index of the first item whose part before its first NameValueSeparator equals name by
  // CompareStrings; -1 when there is none. Items without a separator have no name and never
  // match; an empty name matches an item that begins with the separator. Blanks are not
  // trimmed: the item "color = red" has the name "color ".
  std::int32_t IndexOfName(const std::string& name) const;

  // Holds change notifications back until the matching EndUpdate; batches nest, and only the
  // outermost EndUpdate ends the batch. An EndUpdate without a BeginUpdate does nothing.
  void BeginUpdate();
  void EndUpdate();
  // The depth of open batches (0: none).
  std::int32_t UpdateCount() const { return FUpdateCount; }

  // The separator that Text puts after every item: CR LF (the platform's line break) unless set.
  const std::string& LineBreak() const { return FLineBreak; }
  void LineBreak(const std::string& lineBreak) { FLineBreak = lineBreak; }

  // Every item followed by LineBreak: "" for an empty list, "a\r\nb\r\n" for a and b. Items are
  // joined byte for byte.
  std::string Text() const { return GetTextStr(); }
  // Replaces the items with the lines of text. A line ends at CR LF, LF or a lone CR; the text
  // ends at its first zero byte; a line break after the last line adds no empty line, so ""
  // gives no item and "\r\n" one empty item. Objects are not kept.
  void Text(const std::string& text) { SetTextStr(text); }

  // Replaces the items with the lines of the whole file (read byte for byte, split as Text).
  // Raises EFOpenError when the file cannot be opened and EReadError when it cannot be read (a
  // read error; a folder's name, which opens on POSIX; Windows opens no folder, so there it is
  // EFOpenError); the items stay as they were when it raises. The file is read through the C
  // library's streams and takes no lock of the file layer (platform/files/Files.h), so a copy
  // holding the file does not hold this back.
  virtual void LoadFromFile(const std::string& fileName);

 protected:
  virtual std::string Get(std::int32_t index) const = 0;
  virtual std::int32_t GetCount() const = 0;
  // Default: removes and inserts again, keeping the object.
  virtual void Put(std::int32_t index, const std::string& text);
  // Defaults: no object storage (null; attaching does nothing).
  virtual TObject* GetObject(std::int32_t index) const;
  virtual void PutObject(std::int32_t index, TObject* object);

  virtual std::string GetTextStr() const;
  virtual void SetTextStr(const std::string& text);

  // Called before and after every change of the content. Both do nothing here.
  virtual void Changing() {}
  virtual void Changed() {}
  // Called with true when the outermost batch begins and with false when it ends. Does nothing
  // here.
  virtual void SetUpdateState(bool /*updating*/) {}

  // How IndexOfName compares names: <0, 0 or >0. Here without regard to case: both texts
  // upper-cased in the ANSI code page (AnsiUpperCase: ASCII letters always, both bytes of a
  // two-byte character untouched), then compared as unsigned bytes, a prefix first.
  virtual int CompareStrings(const std::string& a, const std::string& b) const;

  // Raises EStringListError for index (a message naming it).
  [[noreturn]] static void IndexError(std::int32_t index);
  // Raises EStringListError unless order holds every index 0..count-1 exactly once.
  static void CheckOrder(const std::vector<std::int32_t>& order, std::int32_t count);

 private:
  std::string FLineBreak = "\r\n";
  char FNameValueSeparator = '=';
  std::int32_t FUpdateCount = 0;
};

// Runs work inside one BeginUpdate/EndUpdate batch of list. The batch ends also when work
// raises; a second error raised by that EndUpdate is dropped, so the first reaches the caller.
template <class Work>
void InUpdateBatch(TStrings& list, Work work) {
  list.BeginUpdate();
  try {
    work();
  } catch (...) {
    try {
      list.EndUpdate();
    } catch (...) {}
    throw;
  }
  list.EndUpdate();
}

// One item of a TStringList: its text and the object attached to it.
struct TStringItem {
  std::string FString;
  TObject* FObject = nullptr;
};

// The list that holds its items.
//
// Notification: OnChanging runs before and OnChange after every change of the content (an item
// added, inserted, deleted, moved, replaced, given another object; the list cleared, reordered
// or refilled from a text or file). Inside a BeginUpdate/EndUpdate batch OnChanging runs once,
// before the first change, and OnChange once, when the batch ends; a batch without changes
// runs neither. Reading never notifies.
//
// Sorted mode: while Sorted is true the items are kept in the order of CompareStrings, items
// that compare equal in the order they came in (duplicates are kept). Add and AddObject put the
// new item after every item that is not greater; Text and LoadFromFile sort what they read;
// Insert, InsertObject, Move, Reorder and replacing an item's text raise EStringListError
// ("Operation not allowed on sorted list"). Turning Sorted on sorts the items, and changing
// CaseSensitive while sorted sorts them again.
class TStringList : public TStrings {
 public:
  TStringList() = default;
  ~TStringList() override = default;

  std::int32_t Add(const std::string& text) override;
  std::int32_t AddObject(const std::string& text, TObject* object) override;
  void Insert(std::int32_t index, const std::string& text) override;
  void InsertObject(std::int32_t index, const std::string& text, TObject* object) override;
  void Delete(std::int32_t index) override;
  void Clear() override;
  // A sorted list raises EStringListError before looking at the indexes, equal ones included.
  void Move(std::int32_t curIndex, std::int32_t newIndex) override;
  // One rearrangement with one notification. A sorted list of two or more items raises
  // EStringListError, as Move does.
  void Reorder(const std::vector<std::int32_t>& order) override;

  // Whether names (IndexOfName) and, in sorted mode, items compare with regard to case: false
  // unless set. True: unsigned bytes, a prefix first; false: see TStrings::CompareStrings.
  bool CaseSensitive() const { return FCaseSensitive; }
  void CaseSensitive(bool caseSensitive);

  bool Sorted() const { return FSorted; }
  void Sorted(bool sorted);

  std::function<void(TObject* sender)> OnChange;
  std::function<void(TObject* sender)> OnChanging;

 protected:
  std::string Get(std::int32_t index) const override;
  std::int32_t GetCount() const override;
  void Put(std::int32_t index, const std::string& text) override;
  TObject* GetObject(std::int32_t index) const override;
  void PutObject(std::int32_t index, TObject* object) override;
  void SetTextStr(const std::string& text) override;
  void Changing() override;
  void Changed() override;
  void SetUpdateState(bool updating) override;
  int CompareStrings(const std::string& a, const std::string& b) const override;

  // Raises EStringListError unless 0 <= index < Count.
  void CheckIndex(std::int32_t index) const;
  // Raises EStringListError when the list is sorted.
  void CheckNotSorted() const;

  std::vector<TStringItem> FList;

 private:
  bool FCaseSensitive = false;
  bool FSorted = false;
  bool FChangedInBatch = false;

  // The place where a new item goes in a sorted list: after every item not greater than text.
  std::int32_t SortedPlace(const std::string& text) const;
  // Sorts items stably by CompareStrings.
  void SortItems(std::vector<TStringItem>& items) const;
};
