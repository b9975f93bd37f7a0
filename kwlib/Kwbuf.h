// TKwBuf: a growable, owned, zero-terminated byte buffer with a length and a capacity, the work
// area and result holder of most text routines; and TKwBufAllocator, where its blocks come from.
//
//   TKwBuf buf("abc");
//   buf.Append("def", -1);          // data "abcdef", length 6
//   buf.Set(100);                   // cleared, at least 100 usable bytes, length 0
//
// The block always holds capacity + 10 bytes: after Set(size) the caller may write up to capacity
// bytes into data and still find a zero behind them. Bytes above 127 are ordinary bytes; Append
// keeps zero bytes, Set(text, count) copies like strncpy. A negative count stands for the text's
// own zero-terminated length. The text given to Set or Append may lie in this buffer's own block.
// Errors: nothing raises. A Set that gets no block, or is given 2^31 bytes or more, leaves the
// buffer empty without a block (data null, length and capacity 0), never the old content; an
// Append that cannot grow (or would pass 2^31 - 1 bytes) leaves the buffer as it was.
// Thread safety: thread-compatible (one thread at a time per buffer); the allocator is a seam,
// thread-safe to replace (platform/base/Seam.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/Seam.h"

// Where every TKwBuf gets its blocks, as a service in the seam shape, so that the paths taken when
// no block can be had are testable:
//
//   struct NoBlocks : TKwBufAllocator {
//     char* Allocate(std::size_t) override { return nullptr; }
//   } none;
//   kwbase::ScopedOverride<TKwBufAllocator> use(none);   // for a scope
//
// Blocks go with array delete, so a replacement hands out blocks of array new, or null.
class TKwBufAllocator {
 public:
  TKwBufAllocator() = default;
  TKwBufAllocator(const TKwBufAllocator&) = delete;
  TKwBufAllocator& operator=(const TKwBufAllocator&) = delete;
  virtual ~TKwBufAllocator() = default;

  // A block of bytes from array new, or null when none can be had (nothing raises).
  virtual char* Allocate(std::size_t bytes);

  // The allocator in use: the installed one, else the system's.
  static kwbase::Seam<TKwBufAllocator>& TheSeam();
};

class TKwBuf {
 public:
  char* data;             // the owned block (array new), null only after Free or a failed Set
  std::int32_t length;    // length of the content; data[length] is a zero byte
  std::int32_t capacity;  // usable capacity in bytes; the block holds capacity + 10 bytes

  // Empty buffer: length 0, capacity 10.
  TKwBuf();
  // Holds a copy of the zero-terminated text; null or "" gives an empty buffer with 1024 bytes
  // reserved (Set(text, -1)).
  explicit TKwBuf(const char* text);
  // Set(text): the string's bytes up to its first zero byte, length the string's length.
  explicit TKwBuf(const std::string& text);
  // Empty buffer with at least `size` usable bytes (0 or less reserves 1024; at least 10).
  explicit TKwBuf(int size);
  ~TKwBuf();

  TKwBuf(const TKwBuf&) = delete;
  TKwBuf& operator=(const TKwBuf&) = delete;
  // Takes over other's block; other is left without a block (as after Free).
  TKwBuf(TKwBuf&& other) noexcept;
  TKwBuf& operator=(TKwBuf&& other) noexcept;

  // length 0, capacity 10, a new 20-byte block whose first byte is 0. Does not release an
  // earlier block (the constructors call it first). Without a block: data null, capacity 0.
  void Init();
  // Releases the block: data null, length 0, capacity 0. Harmless when there is no block.
  void Free();

  // Clears and reserves: a negative size counts as 0 and 0 becomes 1024. Reallocates only when
  // the capacity is smaller (never shrinks), then zero-fills capacity + 10 bytes and sets length
  // 0. Returns 1, or 0 when no block could be allocated (data null, capacity and length 0).
  int Set(int size);
  // Replaces the content: count 0 for a null text, a negative count means the text's length.
  // Reserves with Set(count) (so a count of 0 reserves 1024), then copies at most count bytes,
  // stopping at the text's first zero byte; length becomes count even when the text is shorter,
  // the rest up to count being zero bytes, and data[count] is 0. No block, or a text of 2^31
  // bytes or more with a negative count: the buffer is left empty without a block.
  void Set(const char* text, int count);
  // Set(characters, size): bytes after an embedded zero byte come out as zero bytes. A string of
  // 2^31 bytes or more leaves the buffer empty without a block.
  void Set(const std::string& text);

  // Appends exactly count bytes, zero bytes included (null text: 0; negative: its length; 0:
  // nothing changes). Grows to the exact new length when the capacity is short (capacity then
  // equals the new length); data[length] is 0 afterwards.
  void Append(const char* text, int count);
  // Append(characters, size), embedded zero bytes included.
  void Append(const std::string& text);

  // The block (`data`); null without a block.
  char* Get() const { return data; }

 private:
  // True when p points into the current block.
  bool inBlock(const char* p) const;
};
