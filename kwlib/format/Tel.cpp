// Telephone-number checks (CheckNum, CheckTel, CheckTelEx) and hyphenation (GetSplitTel).
#include "kwlib/format/Tel.h"

#include <algorithm>
#include <cstddef>

#include "kwlib/text/Numbers.h"
#include "kwlib/text/Replace.h"
#include "platform/base/Ascii.h"

namespace {

using kwbase::IsDigit;

// Length of the area group for the digit text, first match wins.
std::size_t AreaGroupLength(const std::string& digits) {
  if (digits.starts_with("050")) return 4;
  if (digits.starts_with("02")) return 2;
  if (digits.starts_with("0")) return 3;
  return 4;
}

constexpr std::size_t kLastGroup = 4;
constexpr std::size_t kMiddleGroupMax = 100;

}  // namespace

bool CheckNum(std::string text) { return std::all_of(text.begin(), text.end(), IsDigit); }

bool CheckTel(std::string text) {
  if (text.empty() || !IsDigit(text[0])) return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) { return IsDigit(c) || c == '-'; });
}

bool CheckTelEx(std::string text) {
  if (text.size() <= 4) return false;
  if (!CheckNum(text)) return false;
  if (text[0] == '0') return true;
  return text.starts_with("15") || text.starts_with("16");
}

std::string GetSplitTel(std::string text, bool mask) {
  // The text without its hyphens equals its digit extraction only when it holds nothing but
  // digits and hyphens and does not begin with "-" (the extraction keeps a "-" there).
  const std::string digits = Str_Replace(text, "-", "");
  if (digits != GetStrToNum(text)) return text;

  std::string rest = digits;
  std::string last;
  if (rest.size() >= kLastGroup) {
    last = rest.substr(rest.size() - kLastGroup);
    rest.resize(rest.size() - kLastGroup);
  }
  const std::size_t areaLength = std::min(AreaGroupLength(digits), rest.size());
  const std::string area = rest.substr(0, areaLength);
  const std::string middle = rest.substr(areaLength, kMiddleGroupMax);
  if (mask) last = "****";

  std::string joined = area;
  if (!middle.empty()) joined += "-" + middle;
  if (!last.empty()) joined += "-" + last;
  if (joined.starts_with("-")) joined.erase(0, 1);  // the area group was empty
  return joined;
}
