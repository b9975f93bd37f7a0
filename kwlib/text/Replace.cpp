// Replacing and deleting text: the text replacement over StringReplace, the in-place byte
// replacement, single-character deletion and replacement, and the case switch bIgnoreCase.
#include "kwlib/text/Replace.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kwlib/text/AsciiFold.h"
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

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = kOnes * 0x80;

// Non-zero exactly when one of the eight bytes of x is zero.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; }

std::uint64_t Load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Bit 7 set in exactly the bytes of word that equal the matching byte of pattern (no carries
// cross bytes, so unlike ZeroBytes every flag is exact).
constexpr std::uint64_t EqualBytes(std::uint64_t word, std::uint64_t pattern) {
  constexpr std::uint64_t kLow7 = kOnes * 0x7F;
  const std::uint64_t x = word ^ pattern;
  return ~(((x & kLow7) + kLow7) | x) & kHighBits;
}

// The offset, 0 to 7, of the first flagged byte in memory order; flags must not be 0.
int FirstFlagged(std::uint64_t flags) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(flags) / 8;
  } else {
    return std::countl_zero(flags) / 8;
  }
}

// A byte and, when folding an ASCII letter, its other case: exactly the bytes that equal the
// letter's small form once bit 5 is set.
class ByteForms {
 public:
  ByteForms(unsigned char b, bool fold) {
    const bool letter = fold && (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
    set_ = letter ? kOnes * 0x20 : 0;
    value_ = kOnes * (letter ? (b | 0x20) : b);
  }
  // Flags the bytes of word that are one of the forms.
  std::uint64_t In(std::uint64_t word) const { return EqualBytes(word | set_, value_); }

 private:
  std::uint64_t set_;
  std::uint64_t value_;
};

// a and b equal over n bytes with a-z folded; neither holds a zero byte among them.
bool SameFolded(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (AsciiFold(static_cast<unsigned char>(a[i])) !=
        AsciiFold(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool SameBytes(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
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
  TKwBuf buffer(source);
  szStr_Replace(&buffer, search.c_str(), replacement.c_str(), all);
  return ContentOf(buffer);
}

int szStr_Replace(TKwBuf* buffer, const char* search, const char* replacement, int all) {
  if (buffer == nullptr || buffer->data == nullptr) return 1;
  const std::string result =
      StringReplace(std::string_view(buffer->data), View(search), View(replacement), FlagsFor(all));
  buffer->Set(result);
  return 1;
}

int szStr_ReplaceSmall(char* string, const char* search, const char* replacement, int all) {
  if (string == nullptr || search == nullptr || replacement == nullptr) return 0;
  const std::size_t f = std::strlen(search);
  const std::size_t r = std::strlen(replacement);
  if (f == 0 || f < r) return 0;

  const bool fold = bIgnoreCase;
  // Where an occurrence can begin: its first byte (either case when folding a letter) followed,
  // for longer search texts, by its second byte; eight places are tested at a time.
  const ByteForms first(static_cast<unsigned char>(search[0]), fold);
  const ByteForms second(static_cast<unsigned char>(f > 1 ? search[1] : 0), fold);

  const char* read = string;  // the next byte to keep; what lies before it is done
  char* write = string;       // never passes read
  const char* const end = string + std::strlen(string);
  const auto matchesAt = [&](const char* p) {
    return static_cast<std::size_t>(end - p) >= f &&
           (fold ? SameFolded(p, search, f) : SameBytes(p, search, f));
  };
  int replaced = 0;
  for (const char* scan = read;;) {
    // The next occurrence at or after scan: eight places at a time, then the last few one by one.
    const char* hit = nullptr;
    while (hit == nullptr && end - scan >= 9) {
      std::uint64_t places = first.In(Load(scan));
      if (f > 1) places &= second.In(Load(scan + 1));
      if (places == 0) {
        scan += 8;
        continue;
      }
      const char* candidate = scan + FirstFlagged(places);
      if (matchesAt(candidate)) hit = candidate;
      scan = candidate + 1;
    }
    for (; hit == nullptr && scan < end; ++scan) {
      if (matchesAt(scan)) hit = scan;
    }
    if (hit == nullptr) break;
    // Move the kept bytes down (nothing to move before the first replacement), then replace.
    const auto keep = static_cast<std::size_t>(hit - read);
    if (write != read) std::memmove(write, read, keep);
    write += keep;
    std::memcpy(write, replacement, r);
    write += r;
    read = hit + f;
    scan = read;
    replaced = 1;
    if (all == 0) break;
  }
  const auto rest = static_cast<std::size_t>(end - read);
  if (write != read) std::memmove(write, read, rest);
  write[rest] = '\0';
  return replaced;
}

void szStrDelChar(char* string, int character) {
  const int byte = ByteOf(character);
  if (string == nullptr || byte < 0) return;
  const std::size_t size = std::strlen(string);
  auto* hit = static_cast<char*>(std::memchr(string, byte, size));
  if (hit == nullptr) return;
  const auto target = static_cast<char>(byte);
  const std::uint64_t targetWord = kOnes * static_cast<unsigned char>(byte);
  const char* const end = string + size;
  const char* read = hit;
  char* write = hit;
  while (read < end) {
    if (end - read >= 8) {
      const std::uint64_t word = Load(read);
      const int count = ZeroBytes(word ^ targetWord) == 0 ? 0 : 8;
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
  TKwBuf buffer(source);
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
  TKwBuf buffer(source);
  szStrReplaceChar(buffer.data, from, to);
  return ContentOf(buffer);
}
