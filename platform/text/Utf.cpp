// The UTF-8 and UTF-16 converter, common to every system.
#include "platform/text/Utf.h"

#include <cstdint>

namespace kwtext {

namespace {

// Both directions put this in place of malformed input and carry on, so bad text never makes a
// conversion fail.
constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The scalar value of the well-formed sequence of length bytes at p, or -1 when it is not one.
std::int32_t Decode(const unsigned char* p, std::size_t length) {
  // Indexed by length, which must be 1 to 4; Utf8ToUtf16 turns a length of 0 away before calling.
  static constexpr unsigned char kLeadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::uint32_t value = p[0] & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return -1;
    value = (value << 6) | (p[k] & 0x3Fu);
  }
  static constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms and surrogates: E0 80 AF decodes to 0x2F, below the 0x800 that three
  // bytes require, and ED A0 80 gives 0xD800.
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return -1;
  }
  return static_cast<std::int32_t>(value);
}

void AppendUtf8(std::string& out, std::uint32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: four bytes become at most two units, and a rejected byte becomes one.
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t length = Utf8LeadLength(p[i]);
    // The length is checked against the bytes left before Decode runs, so a sequence cut off at
    // the end is rejected without reading past it.
    const std::int32_t value = length == 0 || length > utf8.size() - i ? -1 : Decode(p + i, length);
    if (value < 0) {
      out += kReplacement;
      // Skips one byte, not the whole claimed length, so a good character after a broken sequence
      // survives: E2 82 41 gives two replacements, then "A".
      ++i;
      continue;
    }
    if (value >= 0x10000) {
      const auto v = static_cast<std::uint32_t>(value) - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(value);
    }
    i += length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    std::uint32_t u = utf16[i];
    if (IsHighSurrogate(u) && i + 1 < utf16.size() && IsLowSurrogate(utf16[i + 1])) {
      // Reverses the split in Utf8ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<std::uint32_t>(utf16[i + 1]) - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      // Only the unpaired surrogate is replaced; the unit after it is still converted on its own.
      u = kReplacement;
    }
    AppendUtf8(out, u);
  }
  return out;
}

}  // namespace kwtext
