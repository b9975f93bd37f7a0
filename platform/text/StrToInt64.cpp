// The strict 64-bit integer conversion: StrToInt64 and TryStrToInt64 (no system calls involved).
#include "platform/text/StrToInt64.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/base/Ascii.h"
#include "platform/base/Exception.h"

bool TryStrToInt64(const std::string& text, std::int64_t& value) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;

  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  unsigned base = 10;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == n) return false;  // no digits at all

  // The magnitude is gathered unsigned; its limit is 2^63 - 1, or 2^63 for a negative value.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1u : 0u);
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const int d = base == 16                 ? kwbase::HexValue(text[i])
                  : kwbase::IsDigit(text[i]) ? text[i] - '0'
                                             : -1;
    if (d < 0) return false;
    if (magnitude > (limit - static_cast<std::uint64_t>(d)) / base) return false;
    magnitude = magnitude * base + static_cast<std::uint64_t>(d);
  }

  if (negative) {
    // 0 - magnitude in unsigned arithmetic, then the two's-complement reading; magnitude <= 2^63.
    value = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
  } else {
    value = static_cast<std::int64_t>(magnitude);
  }
  return true;
}

std::int64_t StrToInt64(const std::string& text) {
  std::int64_t value = 0;
  if (!TryStrToInt64(text, value))
    throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}
