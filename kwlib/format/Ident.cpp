// Account, licence, resident, business and postal number layouts.
#include "kwlib/format/Ident.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "kwlib/format/Comma.h"
#include "kwlib/format/FieldText.h"
#include "kwlib/text/Numbers.h"
#include "kwlib/text/Replace.h"

namespace {

using kwformat::TrimControls;

// Characters [pos, pos + count) of text, shorter or empty where text ends.
std::string Part(const std::string& text, std::size_t pos, std::size_t count = std::string::npos) {
  if (pos >= text.size()) return {};
  return text.substr(pos, count);
}

// The first group, then each further group with a "-" before it, stopping at the first empty
// group: an empty group is left out with its hyphen, and so is every group after it.
std::string JoinGroups(std::initializer_list<std::string> groups) {
  std::string joined;
  for (const std::string& group : groups) {
    if (group.empty()) break;
    if (!joined.empty()) joined += '-';
    joined += group;
  }
  return joined;
}

}  // namespace

std::string GetSplitBankNo(std::string text) {
  const std::string digits = GetStrToNum(text);
  return JoinGroups({Part(digits, 0, 3), Part(digits, 3, 3), Part(digits, 6, 4),
                     Part(digits, 10, 4), Part(digits, 14)});
}

std::string GetSplitLicNo(std::string text) {
  std::string plain = Str_Replace(Str_Replace(TrimControls(text), "-", ""), " ", "");

  std::string prefix;
  if (!plain.empty() && static_cast<unsigned char>(plain[0]) > 0x80) {
    prefix = plain.substr(0, 4);
    plain.erase(0, prefix.size());
  }

  // 22 blanks behind the digits: every group below is cut from inside the text, then trimmed.
  const std::string digits = GetStrToNum(plain) + std::string(22, ' ');
  return prefix + JoinGroups({TrimControls(digits.substr(0, 2)), TrimControls(digits.substr(2, 6)),
                              TrimControls(digits.substr(8, 2))});
}

void GetSplitJuminNo(std::string text, std::string& front, std::string& back) {
  // text is a copy of its own, so front and back may alias the caller's input.
  std::string first = GetDataLen(text.c_str(), 6, false);
  std::string second = text.size() > 6 ? GetDataLen(text.c_str() + 6, 7, false) : std::string();
  front = std::move(first);
  back = std::move(second);
}

std::string ParseRegNo(std::string text) {
  const std::string digits = GetStrToNum(text);
  return JoinGroups({Part(digits, 0, 3), Part(digits, 3, 2), Part(digits, 5)});
}

std::string ParseZipCode(std::string text) {
  const std::string digits = Part(GetStrToNum(text), 0, 6);
  return JoinGroups({Part(digits, 0, 3), Part(digits, 3)});
}
