// Fuzz target: the account, licence, resident, business and postal number layouts. The input is
// the text. Each layout keeps the digits of the text in order, in groups of its fixed lengths;
// the resident number's halves are the text's first 6 and next 7 bytes, also when the halves are
// written into the text itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "kwlib/format/Ident.h"
#include "kwlib/text/Numbers.h"

namespace {

// The groups between hyphens; a "-" at the very start belongs to the first group (the sign the
// digit extraction keeps).
std::vector<std::string> Groups(const std::string& s) {
  std::vector<std::string> groups(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '-' && i > 0) {
      groups.emplace_back();
    } else {
      groups.back() += c;
    }
  }
  return groups;
}

// The layout of digits (GetStrToNum of the text) in groups of the given lengths, the last group
// taking the rest (a length of 0 stands for "the rest").
void CheckLayout(const std::string& laidOut, const std::string& digits,
                 const std::vector<std::size_t>& lengths) {
  if (digits.empty()) {
    KW_FUZZ_CHECK(laidOut.empty());
    return;
  }
  const std::vector<std::string> groups = Groups(laidOut);
  std::string joined;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    KW_FUZZ_CHECK(!groups[i].empty());
    KW_FUZZ_CHECK(i < lengths.size());
    if (i + 1 < groups.size()) KW_FUZZ_CHECK(lengths[i] == 0 || groups[i].size() == lengths[i]);
    if (lengths[i] != 0) KW_FUZZ_CHECK(groups[i].size() <= lengths[i]);
    joined += groups[i];
  }
  KW_FUZZ_CHECK(joined == digits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string digits = GetStrToNum(text);

  CheckLayout(GetSplitBankNo(text), digits, {3, 3, 4, 4, 0});
  CheckLayout(ParseRegNo(text), digits, {3, 2, 0});
  CheckLayout(ParseZipCode(text), digits.substr(0, 6), {3, 3});

  const std::string licence = GetSplitLicNo(text);
  KW_FUZZ_CHECK(Groups(licence).size() <= 3);

  std::string front = "x";
  std::string back = "y";
  GetSplitJuminNo(text, front, back);
  const std::string shown(text.c_str());
  KW_FUZZ_CHECK(front.size() <= 6 && back.size() <= 7);
  KW_FUZZ_CHECK(shown.compare(0, front.size(), front) == 0);
  if (shown.size() > 6) KW_FUZZ_CHECK(shown.compare(6, back.size(), back) == 0);
  // The same with both halves written into the text's own object.
  std::string same = text;
  std::string other;
  GetSplitJuminNo(same, same, other);
  KW_FUZZ_CHECK(same == front && other == back);
  return 0;
}
