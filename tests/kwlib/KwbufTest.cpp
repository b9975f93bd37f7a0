// Tests of TKwBuf: construction, reservation, replacement, appending, release and moving.
#include "kwlib/Kwbuf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

// The first n bytes of the buffer's block.
std::string bytes(const TKwBuf& buf, int n) {
  // Takes an explicit count instead of stopping at a zero byte, so zeros inside the text and the
  // terminator can be compared too. The buffer must hold a block, and n may not pass its capacity
  // + 10 bytes.
  return std::string(buf.data, static_cast<std::size_t>(n));
}

// True when every one of the block's capacity + 10 bytes is zero.
bool blockIsZero(const TKwBuf& buf) {
  // The ten bytes past the capacity belong to the block as well, so a capacity of 10 means 20
  // bytes are read. Call this only while there is a block: after Free the capacity is 0, yet ten
  // bytes would still be read through a null pointer.
  for (int i = 0; i < buf.capacity + 10; ++i) {
    if (buf.data[i] != '\0') return false;
  }
  return true;
}

TEST(TKwBuf, DefaultIsEmptyWithTenBytes) {
  TKwBuf buf;
  ASSERT_NE(buf.data, nullptr);
  EXPECT_EQ(buf.length, 0);
  EXPECT_EQ(buf.capacity, 10);
  EXPECT_EQ(buf.data[0], '\0');
  EXPECT_EQ(buf.Get(), buf.data);
}

TEST(TKwBuf, TextConstructors) {
  TKwBuf abc("abc");
  EXPECT_EQ(abc.length, 3);
  EXPECT_STREQ(abc.data, "abc");
  EXPECT_EQ(abc.capacity, 10);  // the initial block suffices

  // A null or empty text ends up with 1024 bytes, not the initial ten, just as a reservation of
  // size 0 does.
  TKwBuf fromNull(static_cast<const char*>(nullptr));
  EXPECT_EQ(fromNull.length, 0);
  EXPECT_EQ(fromNull.capacity, 1024);
  EXPECT_STREQ(fromNull.data, "");

  TKwBuf fromEmpty("");
  EXPECT_EQ(fromEmpty.length, 0);
  EXPECT_EQ(fromEmpty.capacity, 1024);

  const std::string high = "\xB0\xA1\xFF long enough to need a larger block";
  TKwBuf fromString(high);
  EXPECT_EQ(fromString.length, static_cast<int>(high.size()));
  // One byte more than the length is compared, which brings in the terminator.
  EXPECT_EQ(bytes(fromString, fromString.length + 1), high + '\0');

  // A string object is copied like strncpy: bytes after its zero byte come out as zeros.
  TKwBuf withZero(std::string("ab\0cd", 5));
  EXPECT_EQ(withZero.length, 5);
  EXPECT_EQ(bytes(withZero, 6), std::string("ab\0\0\0\0", 6));
}

TEST(TKwBuf, SizeConstructorReserves) {
  // Three cases: a size of zero or less gives 1024, sizes 1 to 10 stay with the initial ten, and
  // from 11 on the capacity is exactly the size asked for.
  const struct {
    int size;
    int capacity;
  } rows[] = {{-5, 1024}, {0, 1024}, {1, 10}, {10, 10}, {11, 11}, {100, 100}, {5000, 5000}};
  for (const auto& row : rows) {
    SCOPED_TRACE("size " + std::to_string(row.size));
    TKwBuf buf(row.size);
    EXPECT_EQ(buf.capacity, row.capacity);
    EXPECT_EQ(buf.length, 0);
    EXPECT_TRUE(blockIsZero(buf));
  }
}

TEST(TKwBuf, SetSizeClearsAndNeverShrinks) {
  TKwBuf buf;
  EXPECT_EQ(buf.Set(0), 1);
  EXPECT_EQ(buf.capacity, 1024);
  EXPECT_EQ(buf.length, 0);

  TKwBuf negative;
  EXPECT_EQ(negative.Set(-5), 1);
  EXPECT_EQ(negative.capacity, 1024);

  // A sufficient block stays in use and is cleared whole.
  std::memset(buf.data, 'x', static_cast<std::size_t>(buf.capacity) + 10);
  // The stale length and the filled block make the reset visible: Set has to bring both back to
  // zero without allocating, since 100 fits in 1024.
  buf.length = 77;
  char* block = buf.data;
  EXPECT_EQ(buf.Set(100), 1);
  EXPECT_EQ(buf.data, block);
  EXPECT_EQ(buf.capacity, 1024);
  EXPECT_EQ(buf.length, 0);
  EXPECT_TRUE(blockIsZero(buf));

  // A larger request gets a block of exactly that capacity, cleared.
  EXPECT_EQ(buf.Set(3000), 1);
  EXPECT_EQ(buf.capacity, 3000);
  EXPECT_TRUE(blockIsZero(buf));
}

TEST(TKwBuf, SetTextCopiesLikeStrncpy) {
  // A count of -1 takes the text up to its zero byte. A larger count than the text has is kept as
  // the length and padded with zeros: "abc" with 5 gives length 5. A null text, or a length of
  // zero, reserves 1024.
  const struct {
    const char* text;
    int count;
    int length;
    int capacity;
    std::string block;  // the first length + 1 bytes
  } rows[] = {
      {"abc", 5, 5, 10, std::string("abc\0\0\0", 6)},
      {"abc", -1, 3, 10, std::string("abc\0", 4)},
      {"abc", 2, 2, 10, std::string("ab\0", 3)},
      {"abc", 0, 0, 1024, std::string("\0", 1)},
      {nullptr, 7, 0, 1024, std::string("\0", 1)},
      {"", -1, 0, 1024, std::string("\0", 1)},
      {"\xB0\xA1\x80", -1, 3, 10, std::string("\xB0\xA1\x80\0", 4)},
      {"ab\0cd", 5, 5, 10, std::string("ab\0\0\0\0", 6)},
  };
  for (const auto& row : rows) {
    // The null row needs its own wording here, because a std::string may not be built from a null
    // pointer.
    SCOPED_TRACE(std::string("text \"") + (row.text ? row.text : "(null)") + "\", count " +
                 std::to_string(row.count));
    // Each row starts from a fresh buffer; as blocks never shrink, a shared one would carry the
    // 1024 of one row into the next.
    TKwBuf buf;
    buf.Set(row.text, row.count);
    EXPECT_EQ(buf.length, row.length);
    EXPECT_EQ(buf.capacity, row.capacity);
    EXPECT_EQ(bytes(buf, row.length + 1), row.block);
  }
}

TEST(TKwBuf, SetTextReplacesEarlierContent) {
  TKwBuf buf("a longer first content");
  buf.Set("xy", -1);
  EXPECT_EQ(buf.length, 2);
  EXPECT_STREQ(buf.data, "xy");
  // The block has capacity + 10 bytes, so capacity + 8 remain after the two of "xy".
  EXPECT_TRUE(std::memchr(buf.data + 2, 'l', static_cast<std::size_t>(buf.capacity) + 8) ==
              nullptr);

  buf.Set(std::string("second"));
  EXPECT_EQ(buf.length, 6);
  EXPECT_STREQ(buf.data, "second");
}

TEST(TKwBuf, SetFromItsOwnContent) {
  TKwBuf buf("hello world");
  buf.Set(buf.data + 6, -1);  // the reservation clears the block the text lies in
  EXPECT_EQ(buf.length, 5);
  EXPECT_STREQ(buf.data, "world");

  TKwBuf grows("hello");
  // The count passes the end of the five-letter text, so the copy ends at its zero byte and the
  // rest of the 2000 bytes is zero.
  grows.Set(grows.data, 2000);  // the reservation replaces the block the text lies in
  EXPECT_EQ(grows.capacity, 2000);
  EXPECT_EQ(grows.length, 2000);
  EXPECT_EQ(bytes(grows, 7), std::string("hello\0\0", 7));
}

TEST(TKwBuf, AppendGrowsToTheExactLength) {
  TKwBuf buf;
  buf.Set("0123456789", 10);
  ASSERT_EQ(buf.capacity, 10);
  // 10 + 3 passes the capacity of 10, so the new block gets a capacity of exactly 13, with no
  // spare room for later appends.
  buf.Append("abc", 3);
  EXPECT_EQ(buf.length, 13);
  EXPECT_EQ(buf.capacity, 13);
  EXPECT_EQ(bytes(buf, 14), std::string("0123456789abc\0", 14));

  char* block = buf.data;
  // A zero count, a null text and an empty text each add nothing, so the same block must still be
  // in place afterwards.
  buf.Append("zzz", 0);
  buf.Append(nullptr, 5);
  buf.Append("", -1);
  EXPECT_EQ(buf.data, block);
  EXPECT_EQ(buf.length, 13);
  EXPECT_EQ(buf.capacity, 13);
}

TEST(TKwBuf, AppendWithinCapacityKeepsTheBlock) {
  TKwBuf buf(100);
  char* block = buf.data;
  buf.Append("ab", -1);
  buf.Append(std::string("cd"));
  EXPECT_EQ(buf.data, block);
  EXPECT_EQ(buf.capacity, 100);
  EXPECT_EQ(buf.length, 4);
  EXPECT_STREQ(buf.data, "abcd");
}

TEST(TKwBuf, AppendCopiesZeroBytesAndHighBytes) {
  TKwBuf buf("x");
  // Unlike Set, Append copies the counted bytes as they are and goes on past a zero byte: 1 + 4 +
  // 2 gives a length of 7.
  buf.Append("a\0b\xFF", 4);
  buf.Append(std::string("\0\x80", 2));
  EXPECT_EQ(buf.length, 7);
  EXPECT_EQ(bytes(buf, 8), std::string("xa\0b\xFF\0\x80\0", 8));
}

TEST(TKwBuf, AppendOfItsOwnContent) {
  TKwBuf inPlace("abc");  // capacity 10: the copy stays in the block
  inPlace.Append(inPlace.data, 3);
  EXPECT_STREQ(inPlace.data, "abcabc");

  TKwBuf growing("abcdef");  // capacity 10: the copy needs a new block
  // 6 + 6 = 12 exceeds 10 while the source lies in the block being replaced, so the old bytes must
  // stay readable until they are copied.
  growing.Append(growing.data, 6);
  EXPECT_EQ(growing.capacity, 12);
  EXPECT_STREQ(growing.data, "abcdefabcdef");
}

TEST(TKwBuf, FreeLeavesNoBlockUntilTheNextSetOrAppend) {
  TKwBuf buf("abc");
  buf.Free();
  EXPECT_EQ(buf.data, nullptr);
  EXPECT_EQ(buf.Get(), nullptr);
  EXPECT_EQ(buf.length, 0);
  EXPECT_EQ(buf.capacity, 0);
  buf.Free();  // harmless twice
  EXPECT_EQ(buf.data, nullptr);

  // With the capacity at 0 there is no ten-byte minimum: Append of two bytes gets exactly 2, and
  // Set(5) below gets 5, where constructing with size 5 would give 10.
  buf.Append("de", 2);
  EXPECT_EQ(buf.capacity, 2);
  EXPECT_STREQ(buf.data, "de");

  TKwBuf other("xyz");
  other.Free();
  EXPECT_EQ(other.Set(5), 1);
  EXPECT_EQ(other.capacity, 5);
  EXPECT_TRUE(blockIsZero(other));
}

TEST(TKwBuf, MoveHandsTheBlockOver) {
  TKwBuf source("moved text");
  char* block = source.data;
  TKwBuf target(std::move(source));
  // Comparing the pointers shows that the block itself changed hands and that the text was not
  // copied into a new one.
  EXPECT_EQ(target.data, block);
  EXPECT_EQ(target.length, 10);
  EXPECT_EQ(source.data, nullptr);  // moved-from: no block
  EXPECT_EQ(source.capacity, 0);

  TKwBuf assigned("old");
  // Here the receiver already holds a block of its own, which the moved one takes the place of.
  assigned = std::move(target);
  EXPECT_EQ(assigned.data, block);
  EXPECT_STREQ(assigned.data, "moved text");
  EXPECT_EQ(target.data, nullptr);
}

}  // namespace
