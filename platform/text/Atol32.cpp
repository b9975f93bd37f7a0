// Atol32: C atol in 32 bits, accumulated in unsigned arithmetic so that wrapping is defined.
#include "platform/text/Atol32.h"

#include "platform/base/Ascii.h"

std::int32_t Atol32(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (kwbase::IsCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  std::uint32_t value = 0;
  while (kwbase::IsDigit(*p)) {
    value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    ++p;
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);  // modular since C++20
}
