// Thousands grouping (ConvertComma64, ConvertComma) and byte-count cutting (GetDataLen).
#include "kwlib/format/Comma.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>

#include "kwlib/Kwbuf.h"
#include "kwlib/text/Search.h"

namespace {

// "," before every third byte counted from the right; a leading "-" stays in front.
std::string GroupDigits(const std::string& digits) {
  std::size_t start = 0;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (negative) start = 1;
  const std::size_t count = digits.size() - start;
  const std::size_t head = count % 3;

  std::string grouped;
  grouped.reserve(digits.size() + count / 3);
  if (negative) grouped += '-';
  grouped.append(digits, start, head);
  for (std::size_t pos = start + head; pos < digits.size(); pos += 3) {
    if (pos != start) grouped += ',';  // the very first run gets no comma when head is 0
    grouped.append(digits, pos, 3);
  }
  return grouped;
}

// The text in a field of width characters, through the format built from the width ("%8s",
// "%-8s"), so that alignment and the never-cut rule are those of the C formatting itself.
std::string PadToWidth(const std::string& text, int width) {
  if (width == 0) return text;
  char format[24];
  std::snprintf(format, sizeof format, "%%%ds", width);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int needed = std::snprintf(nullptr, 0, format, text.c_str());
  if (needed < 0) return text;
  std::string padded(static_cast<std::size_t>(needed), '\0');
  std::snprintf(padded.data(), padded.size() + 1, format, text.c_str());
#pragma GCC diagnostic pop
  return padded;
}

}  // namespace

std::string ConvertComma64(std::int64_t value, int width) {
  return PadToWidth(GroupDigits(std::to_string(value)), width);
}

std::string ConvertComma(std::int32_t value, int width) {
  return PadToWidth(GroupDigits(std::to_string(value)), width);
}

std::string ConvertComma(std::string text, int width) {
  text.resize(std::strlen(text.c_str()));  // read up to the first zero byte
  return PadToWidth(GroupDigits(text), width);
}

std::string GetDataLen(const char* text, int count, bool keepWhole) {
  if (text == nullptr || count <= 0) return {};
  const std::size_t n = static_cast<std::size_t>(count);

  // Length of text, looked at no further than byte n: enough to know whether it goes on after
  // byte n-1 (for the trail byte) without walking a long text to its end.
  std::size_t available = 0;
  while (available <= n && text[available] != '\0') ++available;
  const std::size_t copied = std::min(available, n);

  // The cut holds at most n + 1 bytes of text (the lead byte's partner), and a terminating zero.
  const std::size_t areaSize = std::min(available, n + 1) + 1;
  char stackArea[8192];
  std::optional<TKwBuf> heapArea;  // only made when the stack area is too small
  char* area = stackArea;
  if (areaSize <= sizeof stackArea) {
    std::memset(stackArea, 0, areaSize);
  } else {
    if (areaSize > static_cast<std::size_t>(INT_MAX - 10)) return {};
    const int size = static_cast<int>(areaSize);
    heapArea.emplace(size);
    if (heapArea->Set(size) == 0 || heapArea->data == nullptr) return {};
    area = heapArea->data;  // Set zero-fills the block
  }
  std::memcpy(area, text, copied);

  if (keepWhole && GetStrCodeType(area, count - 1) == 1) {
    // byte n-1 is a lead byte, so the copy holds n bytes and text has at least n
    if (available > n) {
      area[n] = text[n];  // its trail byte comes along
    } else {
      area[n - 1] = '\0';  // text ends right after it: drop the lone lead byte
    }
  }

  const int length = StrCut(area);
  return std::string(area, static_cast<std::size_t>(length));
}
