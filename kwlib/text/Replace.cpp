// Replacing and deleting text: the text replacement over StringReplace, the in-place byte
// replacement, single-character deletion and replacement, and the case switch bIgnoreCase.
#include "kwlib/text/Replace.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "kwlib/text/AsciiFold.h"
#include "kwlib/text/WholeBuffer.h"
#include "platform/text/ByteSearch.h"
#include "platform/text/StringReplace.h"

bool bIgnoreCase = false;

namespace {

TReplaceFlags FlagsFor(int all) {
  TReplaceFlags flags;
  if (all != 0) flags << rfReplaceAll;
  if (bIgnoreCase) flags << rfIgnoreCase;
  return flags;
}

// The byte a character argument stands for, or -1 when it stands for none (0 included).
int ByteOf(int character) {
  if (character < -128 || character > 127 || character == 0) return -1;
  return static_cast<unsigned char>(static_cast<signed char>(character));
}

// The in-place replacement with one searcher for all its searches: each search starts after
// the last occurrence replaced, where the string is not yet changed, so the whole walk is linear.
template <class Fold>
int ReplaceSmall(char* string, const char* search, std::size_t f, const char* replacement,
                 std::size_t r, int all) {
  const kwtext::ByteSearcher<Fold> searcher(search, f);
  typename kwtext::ByteSearcher<Fold>::Hint hint;
  const char* read = string;  // the next byte to keep; what lies before it is done
  char* write = string;       // never passes read
  const char* const end = string + std::strlen(string);
  int replaced = 0;
  for (;;) {
    const char* hit = searcher.Find(read, static_cast<std::size_t>(end - read), hint);
    if (hit == nullptr) break;
    // Move the kept bytes down (nothing to move before the first replacement), then replace.
    const auto keep = static_cast<std::size_t>(hit - read);
    if (write != read) std::memmove(write, read, keep);
    write += keep;
    std::memcpy(write, replacement, r);
    write += r;
    read = hit + f;
    replaced = 1;
    if (all == 0) break;
  }
  const auto rest = static_cast<std::size_t>(end - read);
  if (write != read) std::memmove(write, read, rest);
  write[rest] = '\0';
  return replaced;
}

std::string_view View(const char* text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

std::string ContentOf(const TKwBuf& buffer) {
  return buffer.data != nullptr ? std::string(buffer.data) : std::string();
}

}  // namespace

std::string Str_Replace(const std::string& source, const std::string& search,
                        const std::string& replacement) {
  return StringReplace(source, search, replacement, FlagsFor(1));
}

std::string Str_Replace3(const std::string& source, const std::string& search,
                         const std::string& replacement) {
  return Str_Replace2(source, search, replacement, 1);
}

std::string Str_Replace2(const std::string& source, const std::string& search,
                         const std::string& replacement, int all) {
  TKwBuf buffer = WholeTextBuffer(source);
  szStr_Replace(&buffer, search.c_str(), replacement.c_str(), all);
  return ContentOf(buffer);
}

int szStr_Replace(TKwBuf* buffer, const char* search, const char* replacement, int all) {
  if (buffer == nullptr || buffer->data == nullptr) return 1;
  const std::string_view content(buffer->data);
  // Worked out first, so that a result the buffer cannot hold is refused before anything is
  // allocated for it, with the buffer as it was.
  const TReplacePlan plan(content, View(search), View(replacement), FlagsFor(all),
                          kMostBufferBytes);
  if (plan.TooLarge()) throw std::bad_alloc();
  if (!plan.Changes()) {
    buffer->length = static_cast<std::int32_t>(content.size());  // what Set would leave
    return 1;
  }
  // The result is made apart from the content, which is read while it is written: in a work
  // text when the buffer's block will hold it (Set keeps that block), else in the block that
  // becomes the buffer's, as Set would grow it.
  const auto size = static_cast<int>(plan.Size());
  if (buffer->capacity >= size) {
    std::string result;
    result.reserve(plan.Size());
    plan.ForEachPiece([&result](const char* piece, std::size_t n) { result.append(piece, n); });
    buffer->Set(result.data(), size);  // an empty result reserves 1024 bytes, as Set always does
    if (buffer->data == nullptr) throw std::bad_alloc();
    return 1;
  }
  TKwBuf grown(size);
  if (grown.data == nullptr) throw std::bad_alloc();
  char* out = grown.data;
  plan.ForEachPiece([&out](const char* piece, std::size_t n) {
    std::memcpy(out, piece, n);
    out += n;
  });
  grown.length = size;
  *buffer = std::move(grown);
  return 1;
}

int szStr_ReplaceSmall(char* string, const char* search, const char* replacement, int all) {
  if (string == nullptr || search == nullptr || replacement == nullptr) return 0;
  const std::size_t f = std::strlen(search);
  const std::size_t r = std::strlen(replacement);
  if (f == 0 || f < r) return 0;
  return bIgnoreCase ? ReplaceSmall<AsciiFolding>(string, search, f, replacement, r, all)
                     : ReplaceSmall<kwtext::SameByte>(string, search, f, replacement, r, all);
}

void szStrDelChar(char* string, int character) {
  const int byte = ByteOf(character);
  if (string == nullptr || byte < 0) return;
  const std::size_t size = std::strlen(string);
  auto* hit = static_cast<char*>(std::memchr(string, byte, size));
  if (hit == nullptr) return;
  const auto target = static_cast<char>(byte);
  const std::uint64_t targetWord = kwtext::words::kOnes * static_cast<unsigned char>(byte);
  const char* const end = string + size;
  const char* read = hit;
  char* write = hit;
  while (read < end) {
    if (end - read >= 8) {
      const std::uint64_t word = kwtext::words::Load(read);
      const int count = kwtext::words::AnyEqualByte(word, targetWord) ? 8 : 0;
      if (count == 0) {
        std::memcpy(write, &word, sizeof word);  // write is behind read: a register copy
        read += 8;
        write += 8;
        continue;
      }
      for (int k = 0; k < count; ++k) {
        const char c = read[k];
        *write = c;
        write += c != target;
      }
      read += count;
      continue;
    }
    const char c = *read++;
    *write = c;
    write += c != target;
  }
  *write = '\0';
}

std::string StrDelChar(const std::string& source, int character) {
  TKwBuf buffer = WholeTextBuffer(source);
  szStrDelChar(buffer.data, character);
  return ContentOf(buffer);
}

void szStrReplaceChar(char* string, int from, int to) {
  const int byte = ByteOf(from);
  if (string == nullptr || byte < 0) return;
  const auto with = static_cast<char>(static_cast<unsigned char>(to & 0xFF));
  char* const end = string + std::strlen(string);
  for (char* p = string; p != end; ++p) {
    if (static_cast<unsigned char>(*p) == byte) *p = with;
  }
}

std::string StrReplaceChar(const std::string& source, int from, int to) {
  TKwBuf buffer = WholeTextBuffer(source);
  szStrReplaceChar(buffer.data, from, to);
  return ContentOf(buffer);
}
