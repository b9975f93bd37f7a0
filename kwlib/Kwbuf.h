// TKwBuf: a growable, owned, zero-terminated byte buffer with a length and a capacity.
//
// Most text routines of the library use it as their work area or result holder. The block
// always holds capacity + 10 bytes, so a terminating zero and a few spare bytes fit behind the
// usable capacity; after Set(size) the caller may write up to `capacity` bytes into `data` and
// still find a zero behind them.
//
//   TKwBuf buf("abc");
//   buf.Append("def", -1);          // data "abcdef", length 6
//   buf.Set(100);                   // cleared, at least 100 usable bytes, length 0
//
// Bytes above 127 and embedded zero bytes are kept as they are by Append; Set(text, count)
// copies like strncpy (it stops at the text's first zero byte and zero-fills up to count).
// Errors: nothing raises; Set(size) returns 0 when no block could be had.
#pragma once

#include <cstdint>
#include <string>

class TKwBuf {
 public:
  char* data;             // the owned block (array new), null only after Free or a failed Set
  std::int32_t length;    // length of the content; data[length] is a zero byte
  std::int32_t capacity;  // usable capacity in bytes; the block holds capacity + 10 bytes

  // Empty buffer: length 0, capacity 10.
  TKwBuf();
  // Holds a copy of the zero-terminated text (null: empty, with 1024 bytes reserved).
  explicit TKwBuf(const char* text);
  // Holds a copy of the text's bytes, its length taken from the string object.
  explicit TKwBuf(const std::string& text);
  // Empty buffer with at least `size` usable bytes (0 or less reserves 1024).
  explicit TKwBuf(int size);
  ~TKwBuf();

  TKwBuf(const TKwBuf&) = delete;
  TKwBuf& operator=(const TKwBuf&) = delete;
  TKwBuf(TKwBuf&& other) noexcept;
  TKwBuf& operator=(TKwBuf&& other) noexcept;

  // length 0, capacity 10, a new 20-byte block whose first byte is 0. Does not release an
  // earlier block (the constructors call it first).
  void Init();
  // Releases the block: data null, length 0, capacity 0.
  void Free();

  // Clears and reserves: a negative size counts as 0 and 0 becomes 1024. Reallocates only when
  // the capacity is smaller (never shrinks), then zero-fills capacity + 10 bytes and sets length
  // 0. Returns 1, or 0 when no block could be allocated (capacity and length then 0).
  int Set(int size);
  // Replaces the content: count 0 for a null text, a negative count means the text's length.
  // length becomes count even when the text is shorter (strncpy semantics); data[count] is 0.
  void Set(const char* text, int count);
  // Replaces the content with the string's bytes and length.
  void Set(const std::string& text);

  // Appends exactly count bytes (zero bytes included; null text: 0; negative: its length).
  // Grows to the exact new length when the capacity is short.
  void Append(const char* text, int count);
  void Append(const std::string& text);

  // The block (`data`).
  char* Get() const { return data; }
};
