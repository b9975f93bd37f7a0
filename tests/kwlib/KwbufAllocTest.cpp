// Tests of what the buffer, the dictionary's text form and the text routines built on the buffer
// do when no block can be allocated, reached through the buffer's allocation seam, and when a
// result would pass the most a buffer holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "kwlib/Kwbuf.h"
#include "kwlib/Kwhash.h"
#include "kwlib/text/FileNameText.h"
#include "kwlib/text/Ranges.h"
#include "kwlib/text/Replace.h"

namespace {

// While it lives, the buffer gets no block at all.
class NoBlocks : public TKwBufAllocator {
 public:
  char* Allocate(std::size_t) override { return nullptr; }

 private:
  kwbase::ScopedOverride<TKwBufAllocator> use_{*this};
};

// While it lives, blocks are allocated as usual and the largest one asked for is remembered.
class LargestBlock : public TKwBufAllocator {
 public:
  char* Allocate(std::size_t bytes) override {
    largest_ = std::max(largest_, bytes);
    return TKwBufAllocator::Allocate(bytes);
  }
  std::size_t Largest() const { return largest_; }

 private:
  std::size_t largest_ = 0;
  kwbase::ScopedOverride<TKwBufAllocator> use_{*this};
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

// 1 MiB of "a", each replaced by 2049 bytes, would give 2,148,532,224 bytes, past the 2^31 - 1 a
// buffer holds. That is refused before any block is asked for it, and the buffer stays as it was.
TEST(TextRoutinesAtTheBufferLimit, ReplacementPastTwoGibibytesRaisesAndKeepsTheBuffer) {
  const std::string source(std::size_t{1} << 20, 'a');
  const std::string longer(2049, 'x');
  TKwBuf buf(source);
  char* const block = buf.data;
  const int capacity = buf.capacity;
  {
    LargestBlock watch;
    EXPECT_THROW(szStr_Replace(&buf, "a", longer.c_str(), 1), std::bad_alloc);
    EXPECT_THROW(Str_Replace2(source, "a", longer, 1), std::bad_alloc);
    EXPECT_THROW(Str_Replace3(source, "a", longer), std::bad_alloc);
    EXPECT_LE(watch.Largest(), source.size() + 10);  // the copies of the source, nothing more
  }
  EXPECT_EQ(buf.data, block);
  EXPECT_EQ(buf.capacity, capacity);
  EXPECT_EQ(buf.length, static_cast<int>(source.size()));
  EXPECT_EQ(std::string(buf.data), source);
  // The first occurrence alone fits.
  EXPECT_EQ(szStr_Replace(&buf, "a", longer.c_str(), 0), 1);
  EXPECT_EQ(buf.length, static_cast<int>(source.size() - 1 + longer.size()));
  EXPECT_EQ(std::string(buf.data, longer.size()), longer);
}

TEST(TextRoutinesWithoutMemory, ReplacementThatMustGrowRaisesAndKeepsTheBuffer) {
  TKwBuf buf("a-b");
  char* const block = buf.data;
  const std::string longer(100, '+');
  NoBlocks none;
  EXPECT_THROW(szStr_Replace(&buf, "-", longer.c_str(), 1), std::bad_alloc);
  EXPECT_EQ(buf.data, block);
  EXPECT_STREQ(buf.data, "a-b");
  EXPECT_EQ(buf.length, 3);
  // A result that the buffer's block holds needs no block.
  EXPECT_EQ(szStr_Replace(&buf, "-", "+", 1), 1);
  EXPECT_STREQ(buf.data, "a+b");
}

TEST(TextRoutinesWithoutMemory, CopiesThroughABufferRaiseInsteadOfGivingAnEmptyText) {
  NoBlocks none;
  EXPECT_THROW(Str_Replace2("a-b", "-", "+", 1), std::bad_alloc);
  EXPECT_THROW(Str_Replace3("a-b", "-", "+"), std::bad_alloc);
  EXPECT_THROW(StrDelChar("a-b", '-'), std::bad_alloc);
  EXPECT_THROW(StrReplaceChar("a-b", '-', '+'), std::bad_alloc);
  EXPECT_THROW(GetFileName("<b>x</b>"), std::bad_alloc);
}

TEST(TextRoutinesWithoutMemory, StoringARangeRaisesInsteadOfReportingIt) {
  TKwBuf source("a<a range longer than ten bytes>c");
  TKwBuf destination("old");
  // Removing every range leaves an empty text, for which Set reserves 1024 bytes.
  TKwBuf tags("<b><i>");
  NoBlocks none;
  EXPECT_THROW(szGetStr_Range(&destination, &source, "<", ">"), std::bad_alloc);
  EXPECT_THROW(szStr_Replace_Range(&tags, "<", ">", ""), std::bad_alloc);
}

}  // namespace
