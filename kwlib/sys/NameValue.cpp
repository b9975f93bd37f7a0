// GetMsgFromList and GetMsgFromBuffer: the value of a name=value line.
#include <string>

#include "kwlib/sys/Folders.h"
#include "platform/text/StringList.h"

std::string GetMsgFromList(const std::string& name, TStrings* list) {
  if (list == nullptr) return std::string();
  const std::int32_t k = list->IndexOfName(name);
  if (k < 0 || k >= list->Count()) return std::string();
  const std::string line = list->Strings(k);
  if (line.size() <= 2) return std::string();
  // After the name and one separator byte; a line shorter than that has no value.
  if (name.size() + 1 >= line.size()) return std::string();
  return line.substr(name.size() + 1);
}

std::string GetMsgFromBuffer(const std::string& name, const std::string& text) {
  TStringList list;  // deleted on every way out
  list.Text(text);
  return GetMsgFromList(name, &list);
}
