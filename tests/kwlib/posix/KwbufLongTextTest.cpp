// POSIX: the buffer given a zero-terminated text of more than 2^31 - 1 bytes, which no buffer
// can hold. The text takes 2 MiB of memory: one 2 MiB piece of "a" mapped over and over, then a
// zero page.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "kwlib/Kwbuf.h"

namespace {

constexpr std::size_t kPiece = std::size_t{2} << 20;
constexpr std::size_t kPieces = 1025;  // 2,149,580,800 bytes of "a"

// A read-only text of kPieces * kPiece bytes of 'a' followed by a zero byte.
class LongText {
 public:
  LongText() {
    const int fd = ::memfd_create("kw-long-text", 0);
    if (fd < 0) return;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    size_ = kPieces * kPiece + page;
    void* area = ::mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area != MAP_FAILED && ::ftruncate(fd, static_cast<off_t>(kPiece)) == 0) {
      base_ = static_cast<char*>(area);
      void* piece = ::mmap(nullptr, kPiece, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      bool ok = piece != MAP_FAILED;
      if (ok) {
        std::memset(piece, 'a', kPiece);
        ::munmap(piece, kPiece);
      }
      for (std::size_t i = 0; ok && i < kPieces; ++i) {
        ok = ::mmap(base_ + i * kPiece, kPiece, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) !=
             MAP_FAILED;
      }
      // The zero page after the pieces ends the text.
      ok = ok && ::mmap(base_ + kPieces * kPiece, page, PROT_READ,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
      ready_ = ok;
    }
    ::close(fd);
  }
  ~LongText() {
    if (base_ != nullptr) ::munmap(base_, size_);
  }
  LongText(const LongText&) = delete;
  LongText& operator=(const LongText&) = delete;

  const char* Get() const { return ready_ ? base_ : nullptr; }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
  bool ready_ = false;
};

TEST(TKwBufLongText, ATextOfTwoGibibytesLeavesTheBufferEmptyWithoutABlock) {
  const LongText text;
  ASSERT_NE(text.Get(), nullptr) << "the long text could not be mapped";
  ASSERT_EQ(std::strlen(text.Get()), kPieces * kPiece);

  TKwBuf constructed(text.Get());
  EXPECT_EQ(constructed.data, nullptr);
  EXPECT_EQ(constructed.length, 0);
  EXPECT_EQ(constructed.capacity, 0);

  // Never the old content as if nothing had been asked.
  TKwBuf buf("old content");
  buf.Set(text.Get(), -1);
  EXPECT_EQ(buf.data, nullptr);
  EXPECT_EQ(buf.length, 0);
  EXPECT_EQ(buf.capacity, 0);

  // An Append that would pass the limit leaves the buffer as it was, as its contract says.
  TKwBuf appended("kept");
  appended.Append(text.Get(), -1);
  EXPECT_STREQ(appended.data, "kept");
  EXPECT_EQ(appended.length, 4);
}

}  // namespace
