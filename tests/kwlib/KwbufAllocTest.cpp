// Tests of what the buffer and the dictionary's text form do when no block can be allocated,
// reached through the buffer's allocation seam.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "kwlib/Kwbuf.h"
#include "kwlib/Kwhash.h"

// The buffer's allocation seam, opened for these tests.
struct TKwBufAllocSeam {
  static TKwBuf::AllocFn Replace(TKwBuf::AllocFn fn) {
    TKwBuf::AllocFn old = TKwBuf::allocBlock;
    TKwBuf::allocBlock = fn;
    return old;
  }
};

namespace {

char* refuseEveryBlock(std::size_t) { return nullptr; }

// While it lives, the buffer gets no block at all.
class NoBlocks {
 public:
  NoBlocks() : old_(TKwBufAllocSeam::Replace(&refuseEveryBlock)) {}
  ~NoBlocks() { TKwBufAllocSeam::Replace(old_); }
  NoBlocks(const NoBlocks&) = delete;
  NoBlocks& operator=(const NoBlocks&) = delete;

 private:
  decltype(TKwBufAllocSeam::Replace(nullptr)) old_;
};

TEST(TKwBufWithoutMemory, SetSizeReportsZeroAndLeavesNoBlock) {
  TKwBuf buf("abc");
  {
    NoBlocks none;
    EXPECT_EQ(buf.Set(4096), 0);
  }
  EXPECT_EQ(buf.data, nullptr);
  EXPECT_EQ(buf.capacity, 0);
  EXPECT_EQ(buf.length, 0);
  // Memory back: the buffer recovers on the next reservation.
  EXPECT_EQ(buf.Set(16), 1);
  EXPECT_EQ(buf.capacity, 16);
  EXPECT_STREQ(buf.data, "");
}

TEST(TKwBufWithoutMemory, SufficientBlockNeedsNoAllocation) {
  TKwBuf buf(1024);
  std::memset(buf.data, 'x', 50);
  NoBlocks none;
  EXPECT_EQ(buf.Set(100), 1);
  EXPECT_EQ(buf.capacity, 1024);
  EXPECT_STREQ(buf.data, "");
  buf.Set("fits", -1);
  EXPECT_STREQ(buf.data, "fits");
  buf.Append("+more", -1);
  EXPECT_STREQ(buf.data, "fits+more");
}

TEST(TKwBufWithoutMemory, SetTextLeavesTheBufferEmpty) {
  TKwBuf buf("short");
  NoBlocks none;
  buf.Set("a text longer than the ten bytes of the block", -1);
  EXPECT_EQ(buf.data, nullptr);
  EXPECT_EQ(buf.length, 0);
  EXPECT_EQ(buf.capacity, 0);
}

TEST(TKwBufWithoutMemory, SetFromOwnContentLeavesTheBufferEmpty) {
  TKwBuf buf("hello world");
  NoBlocks none;
  buf.Set(buf.data + 6, -1);  // the text must be set aside, and that needs a block
  EXPECT_EQ(buf.data, nullptr);
  EXPECT_EQ(buf.length, 0);
}

TEST(TKwBufWithoutMemory, AppendLeavesTheBufferAsItWas) {
  TKwBuf buf("0123456789");
  char* block = buf.data;
  NoBlocks none;
  buf.Append("abc", 3);
  EXPECT_EQ(buf.data, block);
  EXPECT_EQ(buf.length, 10);
  EXPECT_EQ(buf.capacity, 10);
  EXPECT_STREQ(buf.data, "0123456789");
}

TEST(TKwBufWithoutMemory, ConstructionWithoutABlock) {
  {
    NoBlocks none;
    TKwBuf buf;
    EXPECT_EQ(buf.data, nullptr);
    EXPECT_EQ(buf.capacity, 0);  // never a capacity without a block behind it
    EXPECT_EQ(buf.Set(5), 0);
    TKwBuf text("abc");
    EXPECT_EQ(text.data, nullptr);
    EXPECT_EQ(text.length, 0);
  }
  TKwBuf later;
  EXPECT_EQ(later.capacity, 10);
}

TEST(TKwHashWithoutMemory, ToStringReportsFailure) {
  TKwHash dict(4);
  dict.Set("a", "1");
  TKwBuf out;
  NoBlocks none;
  EXPECT_FALSE(dict.ToString(out, '\n'));
  EXPECT_EQ(out.data, nullptr);
  EXPECT_EQ(dict.ToString('\n'), "");
}

TEST(TKwHashWithoutMemory, GetDecodeGivesAnEmptyText) {
  TKwHash dict(4);
  dict.SetEncode("secret", "plain");
  NoBlocks none;
  const char* value = dict.GetDecode("secret");
  ASSERT_NE(value, nullptr);
  EXPECT_STREQ(value, "");
}

}  // namespace
