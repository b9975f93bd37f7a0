// TKwHash: a dictionary from text names to text values, with a text form, a file form and
// scrambled values; and the scrambled-text codec (buf_encode, buf_decode, buf_getseed).
//
//   TKwHash dict(2048);
//   dict.Parse("google.key={ABE0...}\nnaver.key={78D2...}\n", 10, 1);
//   const char* key = dict.Get("google.key", false);   // "" when absent, never null
//   dict.Set("count", std::int32_t{12});                // stored as the text "12"
//   int n = dict.GetInt("count");                       // 12
//
// Entries are sorted by name in unsigned byte order (strcmp's, case-sensitive) and found by binary
// search; there is no hashing. Capacity grows by 256 slots and never shrinks. Names and values are
// zero-terminated byte strings: no zero byte inside, bytes above 127 sort after ASCII, no code
// page is consulted. A name is never empty (SetName excepted); a value may be. A number standing
// for a name is its "%d" text. Owned texts come from array new, so must a value handed over with
// copy false. Any argument may point into this dictionary: texts are copied before anything they
// point into is freed. Bulk insertion (Parse, LoadFromFile, AddHash, Assign) gives exactly what
// inserting the entries one by one in their order gives, Count and AllocCount included, in
// O(n log n + Count) (docs/kwhash-bulk-insertion.md).
// Errors: nothing raises but std::bad_alloc; refusals give 0 (Add, Set, Attach), -1 (getindex)
// or do nothing (Delete, SetName out of range).
// Thread safety: thread-compatible (one thread at a time per dictionary); the codec functions
// keep no state and are safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kwlib/Kwbuf.h"
#include "platform/base/Object.h"

class TKwHash : public TObject {
 public:
  // capacity: initial number of slots; a value below 1 is treated as 1.
  explicit TKwHash(int capacity);
  ~TKwHash() override;

  TKwHash(const TKwHash&) = delete;
  TKwHash& operator=(const TKwHash&) = delete;

  // Number of entries and of slots.
  int Count() const { return FCount; }
  int AllocCount() const { return FAllocCount; }

  // The character between name and value in the text and file forms ('=' at construction).
  void SetMask(char mask);

  // Frees every entry; capacity, mask and the decode buffer stay. Free is the same as Clear:
  // it empties the dictionary and does not destroy it.
  void Clear();
  void Free();

  // The value of name. A null or empty name gives "" whatever the flag; an absent name gives
  // null when nullIfAbsent is true, else "". Never null otherwise. The pointer stays valid until
  // that entry is changed or removed, or the dictionary is cleared or destroyed; the "" handed
  // out for absent names must not be written.
  char* Get(const char* name, bool nullIfAbsent);
  // Get(decimal text of number, false).
  char* Get(int number);

  // The value converted as C atol does: leading white space (space, \t, \n, \v, \f, \r), an
  // optional "+" or "-", then decimal digits up to the first non-digit, gathered in 32 bits
  // that wrap around without an overflow check; 0 when there are no digits ("12abc" gives 12,
  // "abc" and an absent name 0).
  int GetInt(const char* name);
  int GetInt(int number);
  // The value converted as a whole by TryStrToInt64 (platform/text/StrToInt64.h): leading
  // spaces, a sign, decimal digits or hex after "$", "x", "X", "0x", "0X". An absent or empty
  // value is "0"; anything that does not convert ("12abc", "12 ", out of range) gives 0.
  std::int64_t GetLong(const char* name);
  std::int64_t GetLong(int number);

  // Add(name, value, true). Returns the count, or 0 when refused.
  int Set(const char* name, const char* value);
  // Stores the value's decimal text ("%d"). Returns the count, or 0.
  int Set(const char* name, std::int32_t value);
  // Stores the value's signed decimal text (refused silently for a null or empty name).
  void SetLong(const char* name, std::int64_t value);

  // Adds or replaces. Refused (0, nothing changes) for a null or empty name or a null value.
  // A present name keeps its place and gets the new value; otherwise the entry is inserted in
  // order (the arrays grow by 256 slots when full). With copy false the dictionary takes
  // ownership of value, which must come from array new[]; when the call is refused the caller
  // keeps it. Handing over the very pointer the name already holds changes nothing.
  // Returns the count after the operation.
  int Add(const char* name, const char* value, bool copy);
  // Add(name, decimal text of value, true).
  int Add(const char* name, std::int32_t value);
  // Add(decimal text of number, value, copy).
  int Add(int number, const char* value, bool copy);
  // Add(decimal text of number, decimal text of value, true).
  int Add(int number, std::int32_t value);

  // Appends value to the comma-separated list under name: "abc" then Attach("d") holds "abc,d".
  // Refused (0, nothing changes) when the arrays are full (Attach never grows them, also for a
  // present name), for a null or empty name or a null value, and when the present value already
  // holds value as a byte-exact substring (an empty value always is). An absent name is added as
  // Add would. Returns the count.
  // Ownership with copy false: on success the value belongs to the dictionary, which stores it
  // (absent name) or frees it after building the joined text (present name, which always gets a
  // fresh text); on refusal the caller keeps it.
  int Attach(const char* name, const char* value, bool copy);

  // Renames the entry in place, without re-sorting or a duplicate check: the dictionary stays
  // ordered only if the new name sorts between its neighbours, otherwise later searches may miss
  // entries. Out of range, an absent name or a null new name: nothing happens.
  void SetName(int index, const char* newName);
  void SetName(const char* name, const char* newName);

  // Removes the entry; later entries move down one slot and keep their order. Out of range,
  // absent or null: nothing happens. Capacity never shrinks.
  void Delete(int index);
  void Delete(const char* name);

  // Set(name, value) for every entry of other, in its order (see Bulk insertion above). Null or
  // this dictionary itself: nothing happens.
  void AddHash(TKwHash* other);
  // Clear first when asked, then AddHash(other). Null with clearFirst true: the dictionary is
  // emptied. This dictionary itself: nothing happens (it is not emptied).
  void Assign(TKwHash* other, bool clearFirst);

  // Text form: entry lines name, mask, value, joined by a separator character.
  // Parse merges a text into the dictionary; a text beginning "kw_" is unscrambled first (a
  // decoded zero byte then ends the text). The text is split at the separator's low byte with
  // TKwStrTok (empty tokens included); each token is split at its first mask; the name is
  // trimmed (space, tab, CR, LF), the value too when trimValues is non-zero; tokens without a
  // mask, or with an empty name or value, are skipped. A name read again keeps its last value.
  // Null or "" parses nothing; separator 0 adds nothing. Bytes above 127 are ordinary bytes.
  // The result is that of Add(name, value, true) for every entry in turn (see Bulk insertion).
  void Parse(const char* text, int separator, int trimValues);
  // Writes every entry as name, mask, value, separator's low byte into buffer's data
  // (zero-terminated; the buffer is reserved with Set(size), so its length stays 0). Every entry
  // is written, empty values and names beginning "@QOLM#" included; an empty dictionary gives "".
  // True; false only when the text cannot be made: the buffer could not get its block (it is
  // then without one, as after a failed Set) or the text would reach 2 GiB (the buffer is then
  // cleared).
  bool ToString(TKwBuf& buffer, int separator);
  // The same, returned as a text holding every byte written (with separator 0 the entries stay
  // apart by zero bytes); "" when the text cannot be made.
  std::string ToString(int separator);

  // The unscrambled value of name, held in the dictionary's own buffer until the next GetDecode
  // or destruction; "" for an absent, null or empty name; a value without the "kw_" tag comes
  // back unchanged. A decoded zero byte ends the result.
  char* GetDecode(const char* name);
  // Stores plainValue, over its full length, scrambled under name. Always 1, also when the name
  // is refused or plainValue is null (nothing is stored then).
  int SetEncode(const char* name, const char* plainValue);

  // File form: one entry line per line feed, in the dictionary's order, written byte for byte.
  // LoadFromFile merges a file (carriage returns dropped, lines split at the first mask, name and
  // value trimmed, empty lines and lines without a mask ignored), as Set(name, value) for every
  // line in turn would (see Bulk insertion). 1 when read, 0 for a missing, unreadable or empty
  // file and for what is no regular file (a FIFO or a device gives 0 at once); the dictionary is
  // then unchanged. The file is read to its end, past the size the system reports (ReadFileBuf).
  int LoadFromFile(const char* path);
  // Writes every entry except names beginning "@QOLM#" and empty values, as the whole new content
  // of the file, replacing the old one crash-safely as SaveFile does (kwlib/sys/Files.h). 1 when
  // written; 0 when the file cannot be made (also for a folder, FIFO or device of that name) or
  // not every line can be written and flushed, and the old file is then as it was.
  int SaveToFile(const char* path);

  // The dictionary's own search and insertion steps, on which the members above are built.
  // Index of name, or -1 (also for a null name).
  int getindex(const char* name);
  // Slot for name: its index when present (nothing changes, the arrays never grow for it);
  // otherwise the slot it sorts into, opened with insname when it is not the last, the arrays
  // growing by 256 slots first when full. 0 at once for an empty dictionary; -1 for a null name.
  // Count is not changed: the caller fills the slot and counts the entry, and until it does the
  // dictionary is not in a state for other members.
  int getinsindex(const char* name);
  // Moves entries index..Count-1 up one slot and stores a copy of name (and a null value) at
  // index; Count is not changed (see getinsindex). Nothing happens for a null name, an index
  // outside 0..Count, or when every slot is taken.
  void insname(const char* name, int index);

 private:
  char** FNames;
  char** FValues;
  std::int32_t FAllocCount;
  std::int32_t FCount;
  char FMask;
  TKwBuf FBuf;
  char FEmpty[1];  // the "" handed out for absent and empty names; never written
  // Set when SetName or insname may have left the names out of order; bulk insertion then
  // checks the order (and clears this when it holds) before merging.
  bool FOrderUnsure;

  // One entry of a bulk insertion: a zero-terminated name and value with their lengths, which
  // stay valid and unchanged during the call and do not point into this dictionary.
  struct Pending {
    const char* name;
    const char* value;
    std::size_t nameLength;
    std::size_t valueLength;
  };
  // The entry of the text [begin, end) whose first mask is at mask: the name before it and the
  // value after it, the name trimmed of blanks (space, tab, CR, LF), the value too when asked,
  // both ended in place with a zero byte.
  static Pending entryOf(char* begin, char* mask, char* end, bool trimValue);
  // Add(name, value, true) for every item in turn, by sorting and merging (see Bulk insertion).
  // Items with an empty name are refused as Add refuses them. Reorders items.
  void addAll(Pending* items, std::size_t count);
  // True when the names 0..Count-1 are strictly ascending, as binary search needs them.
  bool inOrder();

  // Binary search: index of name, or -(insertion point) - 1 when absent.
  int search(const char* name) const;
  // Adds 256 slots to both arrays.
  void grow();
  // Moves entries index..Count-1 up one slot, leaving both slots at index null.
  void openSlot(int index);
  // Writes the text form into buffer; the number of bytes written, or -1 (see ToString).
  std::int64_t writeText(TKwBuf& buffer, int separator);

  friend int HashComp(TKwHash* a, TKwHash* b);
};

// Compares two dictionaries: -1 when either is missing; a's count minus b's when the counts
// differ; else the first differing value at the same index, by unsigned bytes: -1 when a's is
// smaller, 1 when greater; 0 when no value differs. Names are not compared.
int HashComp(TKwHash* a, TKwHash* b);

// The scrambled-text codec: "kw_", then two characters per byte, then a zero byte.
// The base character code shared by the codec and every letter-pair routine of the library:
// 'A' (65). Every character of every pair, for all 256 byte values, lies in '2'..'P'
// (0x32..0x50), printable ASCII; the letter-pair form uses 'A'..'P'.
int buf_getseed();
// Writes "kw_" and two characters per input byte (low part first, signed truncating division
// by 16: byte 0x41 gives "BE", 0xFF gives "@A") and a zero byte into output, which needs
// 2 * count + 4 bytes. Embedded zero bytes and bytes above 127 are encoded like any other.
// A negative count means the input's zero-terminated length; a null input encodes nothing.
// Returns 3 + 2 * count; 0 (nothing written) for a null output.
int buf_encode(char* output, const char* input, int count);
// Unscrambles a tagged text into output (at most the input's length plus one bytes; output may
// be the input itself). A text without the "kw_" tag is copied unchanged and its length
// returned; the tag alone gives "" and 0. A lone last character after the tag is ignored, and
// nothing past the input's terminator is read. Returns the number of bytes written, without the
// terminator; decoded zero bytes count. A null input gives "" and 0; a null output 0.
int buf_decode(char* output, const char* input);
