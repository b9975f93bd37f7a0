// TKwBuf: construction, release, reservation, replacement and appending of the byte buffer.
#include "kwlib/Kwbuf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>

namespace {

constexpr std::int32_t kSpare = 10;             // bytes behind the usable capacity
constexpr std::int32_t kDefaultReserve = 1024;  // what a reservation of 0 bytes becomes

TKwBufAllocator& SystemAllocator() {
  static TKwBufAllocator system;
  return system;
}

// Every block comes from the allocator in use; null means no block.
char* allocBlock(std::size_t bytes) { return TKwBufAllocator::TheSeam().Current().Allocate(bytes); }

// Whether a length of n bytes fits the 32-bit length and capacity.
bool holdable(std::size_t n) {
  return n <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}

// The text's length as a count, or -1 when it does not fit one.
std::int32_t textCount(const char* text) {
  const std::size_t n = std::strlen(text);
  return holdable(n) ? static_cast<std::int32_t>(n) : -1;
}

}  // namespace

char* TKwBufAllocator::Allocate(std::size_t bytes) { return new (std::nothrow) char[bytes]; }

kwbase::Seam<TKwBufAllocator>& TKwBufAllocator::TheSeam() {
  static kwbase::Seam<TKwBufAllocator> seam(&SystemAllocator);
  return seam;
}

TKwBuf::TKwBuf() { Init(); }

TKwBuf::TKwBuf(const char* text) {
  Init();
  Set(text, -1);
}

TKwBuf::TKwBuf(const std::string& text) {
  Init();
  Set(text);
}

TKwBuf::TKwBuf(int size) {
  Init();
  Set(size);
}

TKwBuf::~TKwBuf() { Free(); }

TKwBuf::TKwBuf(TKwBuf&& other) noexcept
    : data(other.data), length(other.length), capacity(other.capacity) {
  other.data = nullptr;
  other.length = 0;
  other.capacity = 0;
}

TKwBuf& TKwBuf::operator=(TKwBuf&& other) noexcept {
  if (this != &other) {
    Free();
    data = other.data;
    length = other.length;
    capacity = other.capacity;
    other.data = nullptr;
    other.length = 0;
    other.capacity = 0;
  }
  return *this;
}

void TKwBuf::Init() {
  length = 0;
  data = allocBlock(2 * kSpare);
  if (data == nullptr) {
    capacity = 0;
    return;
  }
  std::memset(data, 0, 2 * kSpare);
  capacity = kSpare;
}

void TKwBuf::Free() {
  delete[] data;
  data = nullptr;
  length = 0;
  capacity = 0;
}

bool TKwBuf::inBlock(const char* p) const {
  if (data == nullptr) return false;
  // std::less gives a total order over pointers, also for pointers into different objects.
  const std::less<const char*> before;
  return !before(p, data) && before(p, data + capacity + kSpare);
}

int TKwBuf::Set(int size) {
  std::int32_t request = size < 0 ? 0 : size;
  if (request == 0) request = kDefaultReserve;
  if (data == nullptr || capacity <= 0 || capacity < request) {
    delete[] data;
    data = allocBlock(static_cast<std::size_t>(request) + kSpare);
    if (data == nullptr) {
      capacity = 0;
      length = 0;
      return 0;
    }
    capacity = request;
  }
  std::memset(data, 0, static_cast<std::size_t>(capacity) + kSpare);
  length = 0;
  return 1;
}

void TKwBuf::Set(const char* text, int count) {
  if (text == nullptr) {
    count = 0;
  } else if (count < 0) {
    count = textCount(text);
    if (count < 0) {
      // A text of 2 GiB or more cannot be held: the same outcome as a block that cannot be had.
      Free();
      return;
    }
  }

  // Bytes to copy: up to count, stopping at the text's first zero byte. A text inside the
  // block is never scanned past the block's end.
  std::size_t n = 0;
  char* saved = nullptr;
  if (count > 0) {
    std::size_t limit = static_cast<std::size_t>(count);
    const bool aliased = inBlock(text);
    if (aliased) {
      const std::size_t room = static_cast<std::size_t>(data + capacity + kSpare - text);
      if (room < limit) limit = room;
    }
    const void* zero = std::memchr(text, '\0', limit);
    n = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : limit;
    if (aliased) {
      // The reservation below clears or replaces the block, so the text is set aside first.
      saved = allocBlock(n + 1);
      if (saved == nullptr) {
        Free();
        return;
      }
      std::memcpy(saved, text, n);
      text = saved;
    }
  }

  if (Set(count) == 0) {
    delete[] saved;
    return;
  }
  length = count;
  if (n > 0) std::memcpy(data, text, n);  // the rest up to count is already zero
  data[count] = '\0';
  delete[] saved;
}

void TKwBuf::Set(const std::string& text) {
  if (!holdable(text.size())) {
    Free();  // as Set(text, -1) does with a text too long to hold
    return;
  }
  Set(text.c_str(), static_cast<int>(text.size()));
}

void TKwBuf::Append(const char* text, int count) {
  if (text == nullptr) {
    count = 0;
  } else if (count < 0) {
    count = textCount(text);
    if (count < 0) return;
  }
  if (count == 0) return;

  const std::int64_t grown = static_cast<std::int64_t>(length) + count;
  if (grown > std::numeric_limits<std::int32_t>::max()) return;
  const auto newLength = static_cast<std::int32_t>(grown);

  if (data == nullptr || newLength > capacity) {
    char* block = allocBlock(static_cast<std::size_t>(newLength) + kSpare);
    if (block == nullptr) return;
    if (length > 0) std::memcpy(block, data, static_cast<std::size_t>(length));
    // The text may lie in the old block, which is released only after this copy.
    std::memcpy(block + length, text, static_cast<std::size_t>(count));
    std::memset(block + newLength, 0, kSpare);
    delete[] data;
    data = block;
    capacity = newLength;
  } else {
    // memmove: the text may be part of this buffer's own content.
    std::memmove(data + length, text, static_cast<std::size_t>(count));
    data[newLength] = '\0';
  }
  length = newLength;
}

void TKwBuf::Append(const std::string& text) {
  if (!holdable(text.size())) return;
  Append(text.data(), static_cast<int>(text.size()));
}
