// Walking keys through TRegistry. Common code.
#include "tools/kwreg/KeyWalk.h"

#include <cstdint>

#include "platform/text/CodePage.h"
#include "platform/text/StringList.h"

namespace kwregtool {

namespace {

// Copies the names out of the list, so callers can change or leave the key while they loop:
// RunDelete removes values as it goes through them, and WalkKeys opens other keys.
std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> items;
  for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

}  // namespace

std::vector<std::string> SubkeyNames(TRegistry& reg) {
  TStringList list;
  reg.GetKeyNames(list);
  return Items(list);
}

std::vector<std::string> ValueNames(TRegistry& reg) {
  TStringList list;
  reg.GetValueNames(list);
  return Items(list);
}

// The count may mix keys WalkKeys could not open with values that could not be read.
std::string UnreadableNamesMessage(int count) {
  return std::to_string(count) + " key or value names cannot be written in the ANSI code page (" +
         std::to_string(GetACP()) +
         ") and were left out; run kwreg under a UTF-8 locale (for example LC_ALL=C.UTF-8).";
}

}  // namespace kwregtool
