// Fuzz target: the telephone number checks and layouts. The input is the text; its first byte
// also chooses masking. The checks agree with their definitions; GetSplitTel gives back a text it
// cannot use unchanged, and otherwise the same digits (the last four masked when asked) in at
// most three non-empty groups joined by single hyphens.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "kwlib/format/Tel.h"
#include "platform/base/Ascii.h"

namespace {

using kwbase::IsDigit;

std::string Digits(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (IsDigit(c)) out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool mask = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const bool allDigits = std::all_of(text.begin(), text.end(), IsDigit);
  const bool digitsAndHyphens =
      std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '-'; });
  KW_FUZZ_CHECK(CheckNum(text) == allDigits);
  KW_FUZZ_CHECK(CheckTel(text) == (!text.empty() && IsDigit(text[0]) && digitsAndHyphens));
  const bool nationwide = text.compare(0, 2, "15") == 0 || text.compare(0, 2, "16") == 0;
  KW_FUZZ_CHECK(CheckTelEx(text) ==
                (text.size() > 4 && allDigits && (text[0] == '0' || nationwide)));

  const std::string split = GetSplitTel(text, mask);
  if (!digitsAndHyphens || (!text.empty() && text[0] == '-')) {
    KW_FUZZ_CHECK(split == text);
    return 0;
  }
  // Groups: none empty, at most three.
  KW_FUZZ_CHECK(split.find("--") == std::string::npos);
  KW_FUZZ_CHECK(split.empty() || (split.front() != '-' && split.back() != '-'));
  KW_FUZZ_CHECK(std::count(split.begin(), split.end(), '-') <= 2);
  const std::string digits = Digits(text);
  if (!mask) {
    // No digit is lost while the middle group stays within its 100 digits.
    if (digits.size() <= 100) KW_FUZZ_CHECK(Digits(split) == digits);
    return 0;
  }
  KW_FUZZ_CHECK(split.size() >= 4 && split.compare(split.size() - 4, 4, "****") == 0);
  if (digits.size() >= 4) {
    // Masking changes the last four digits and nothing else.
    const std::string plain = GetSplitTel(text, false);
    KW_FUZZ_CHECK(plain.size() == split.size());
    KW_FUZZ_CHECK(plain.compare(0, plain.size() - 4, split, 0, split.size() - 4) == 0);
  }
  return 0;
}
