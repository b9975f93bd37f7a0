// TKwHash: a dictionary from text names to text values, with a text form, a file form and
// scrambled values; and the scrambled-text codec (buf_encode, buf_decode, buf_getseed).
//
// Entries live in two parallel arrays sorted by name (unsigned byte order, case-sensitive, the
// order of C strcmp) and are found by binary search; there is no hashing despite the name.
// Capacity grows by 256 slots when an insertion finds the arrays full and never shrinks.
//
//   TKwHash dict(2048);
//   dict.Parse("google.key={ABE0...}\nnaver.key={78D2...}\n", 10, 1);
//   const char* key = dict.Get("google.key", false);   // "" when absent, never null
//   dict.Set("count", 12);                              // stored as the text "12"
//   int n = dict.GetInt("count");                       // 12
//
// Names and values are zero-terminated byte strings; bytes above 127 sort after every ASCII
// byte and no code page is consulted anywhere. A name is never empty; a value may be.
// Texts the dictionary owns come from array new and go with array delete; a value handed over
// with copy false must therefore come from array new[].
// Errors: nothing raises. Refusals give 0 (Add, Set, Attach), -1 (getindex) or do nothing.
// Where a number stands for a name, the name is its decimal text ("%d").
#pragma once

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

  // Frees every entry; capacity, mask and the decode buffer stay. Free is the same as Clear.
  void Clear();
  void Free();

  // The value of name. A null or empty name gives "" whatever the flag; an absent name gives
  // null when nullIfAbsent is true, else "". The pointer stays valid until that entry is changed
  // or removed, or the dictionary is cleared or destroyed.
  char* Get(const char* name, bool nullIfAbsent);
  // Get(decimal text of number, false).
  char* Get(int number);

  // The value converted as C atol does (blanks, sign, digits; 32-bit, no overflow check; 0 when
  // there are no digits).
  int GetInt(const char* name);
  int GetInt(int number);
  // The value converted as a whole by StrToInt64 (decimal, or hex after "$", "x", "X", "0x",
  // "0X"); an absent or empty value is "0"; anything that does not convert gives 0.
  std::int64_t GetLong(const char* name);
  std::int64_t GetLong(int number);

  // Add(name, value, true). Returns the count, or 0 when refused.
  int Set(const char* name, const char* value);
  // Stores the value's decimal text. Returns the count, or 0.
  int Set(const char* name, std::int32_t value);
  // Stores the value's signed decimal text.
  void SetLong(const char* name, std::int64_t value);

  // Adds or replaces. Refused (0) for a null or empty name or a null value. A present name keeps
  // its place and gets the new value; otherwise the entry is inserted in order. With copy false
  // the dictionary takes ownership of value, which must come from array new[].
  // Returns the count after the operation.
  int Add(const char* name, const char* value, bool copy);
  int Add(const char* name, std::int32_t value);
  int Add(int number, const char* value, bool copy);
  int Add(int number, std::int32_t value);

  // Appends value to the comma-separated list under name. Refused (0) when the arrays are full
  // (Attach never grows them, also for a present name), for an empty name, and when the present
  // value already holds value as a byte-exact substring (an empty value always is). An absent
  // name is added as Add would. Returns the count.
  int Attach(const char* name, const char* value, bool copy);

  // Renames the entry in place, without re-sorting or a duplicate check: the dictionary stays
  // ordered only if the new name sorts between its neighbours. Out of range: nothing happens.
  void SetName(int index, const char* newName);
  void SetName(const char* name, const char* newName);

  // Removes the entry; later entries move down one slot and keep their order. Out of range or
  // absent: nothing happens. Capacity never shrinks.
  void Delete(int index);
  void Delete(const char* name);

  // Set(name, value) for every entry of other, in its order. other must not be this dictionary.
  void AddHash(TKwHash* other);
  // Clear first when asked, then AddHash(other).
  void Assign(TKwHash* other, bool clearFirst);

  // Text form: entry lines name, mask, value, joined by a separator character.
  // Parse merges a text into the dictionary (a text beginning "kw_" is unscrambled first): each
  // token is split at its first mask; the name is trimmed (space, tab, CR, LF), the value too when
  // trimValues is non-zero; tokens without a mask, or with an empty name or value, are skipped.
  void Parse(const char* text, int separator, int trimValues);
  // Writes every entry as name, mask, value, separator into buffer's data (zero-terminated; the
  // buffer's length stays 0). Always true.
  bool ToString(TKwBuf& buffer, int separator);
  // The same, returned as a text.
  std::string ToString(int separator);

  // The unscrambled value of name, held in the dictionary's own buffer until the next GetDecode
  // or destruction; "" for an absent name; a value without the "kw_" tag comes back unchanged.
  char* GetDecode(const char* name);
  // Stores plainValue scrambled under name. Always 1, also when the name is refused.
  int SetEncode(const char* name, const char* plainValue);

  // File form: one entry line per line feed, in the dictionary's order, written byte for byte.
  // LoadFromFile merges a file (carriage returns dropped, lines split at the first mask, name and
  // value trimmed, empty lines and lines without a mask ignored). 1 when read, 0 for a missing,
  // unreadable or empty file (the dictionary is then unchanged).
  int LoadFromFile(const char* path);
  // Writes every entry except names beginning "@QOLM#" and empty values. 1 when written, 0 when
  // the file cannot be created.
  int SaveToFile(const char* path);

  // The dictionary's own search and insertion steps.
  // Index of name, or -1.
  int getindex(const char* name);
  // Slot for name: its index when present; otherwise the slot it sorts into, opened with insname
  // when it is not the last (the arrays grow by 256 first when full). Count is not changed.
  int getinsindex(const char* name);
  // Moves entries index..Count-1 up one slot and stores a copy of name (and a null value) at index.
  void insname(const char* name, int index);

 private:
  char** FNames;
  char** FValues;
  std::int32_t FAllocCount;
  std::int32_t FCount;
  char FMask;
  TKwBuf FBuf;
  char FEmpty[1];  // the "" handed out for absent and empty names; never written

  friend int HashComp(TKwHash* a, TKwHash* b);
};

// Compares two dictionaries: -1 when either is missing; a's count minus b's when the counts
// differ; else the first differing value by unsigned bytes (-1 or 1); 0 when no value differs.
// Names are not compared.
int HashComp(TKwHash* a, TKwHash* b);

// The scrambled-text codec: "kw_", then two characters per byte, then a zero byte.
// The base character code shared by the codec and every letter-pair routine of the library:
// 'A' (65). Every character of every pair, for all 256 byte values, lies in '2'..'P'
// (0x32..0x50), printable ASCII; the letter-pair form uses 'A'..'P'.
int buf_getseed();
// Writes "kw_" and two characters per input byte (low part first, signed truncating division
// by 16) and a zero byte into output, which needs 2 * count + 4 bytes. Returns 3 + 2 * count.
int buf_encode(char* output, const char* input, int count);
// Unscrambles a tagged text into output (at most the input's length plus one bytes). A text
// without the "kw_" tag is copied unchanged and its length returned. A lone last character after
// the tag is ignored. Returns the number of bytes written, without the terminator; decoded zero
// bytes count.
int buf_decode(char* output, const char* input);
