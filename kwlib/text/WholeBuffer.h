// TKwBuf buffers that hold a whole text or fail loudly, for the text routines: a result is never
// cut short, nor left as it was, because a buffer could not hold it.
//
//   TKwBuf buffer = WholeTextBuffer(source);      // or std::bad_alloc
//   SetWholeText(buffer, result);                 // or std::bad_alloc
//
// Texts are taken up to their first zero byte, as TKwBuf::Set takes them.
// Errors: std::bad_alloc when no block can be had or the text has 2^31 bytes or more.
// Thread safety: thread-compatible, as TKwBuf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "kwlib/Kwbuf.h"

// The most bytes a buffer holds.
inline constexpr std::size_t kMostBufferBytes =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// Replaces the buffer's content with text (Set over text's size). On failure the buffer is left
// empty without a block, as Set leaves it, and std::bad_alloc is raised.
inline void SetWholeText(TKwBuf& buffer, std::string_view text) {
  if (text.size() > kMostBufferBytes) {
    buffer.Free();
    throw std::bad_alloc();
  }
  buffer.Set(text.data(), static_cast<int>(text.size()));
  if (buffer.data == nullptr) throw std::bad_alloc();
}

// A buffer holding text (TKwBuf(text)), or std::bad_alloc.
inline TKwBuf WholeTextBuffer(const std::string& text) {
  TKwBuf buffer(text);
  if (buffer.data == nullptr) throw std::bad_alloc();
  return buffer;
}
