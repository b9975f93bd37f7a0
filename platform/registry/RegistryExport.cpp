// The registry editor's export form: the text as the editor writes it, then UTF-16LE.
#include "platform/registry/RegistryExport.h"

#include <vector>

#include "platform/registry/RegistryData.h"
#include "platform/registry/RegistryTextForm.h"

namespace kwreg {

namespace {

// True when key is the key at folded or lies below it.
bool Within(const std::string& foldedPath, const std::string& folded) {
  if (folded.empty()) return true;
  return foldedPath.compare(0, folded.size(), folded) == 0 &&
         (foldedPath.size() == folded.size() || foldedPath[folded.size()] == '\\');
}

}  // namespace

bool ExportRegFile(const RegHive& hive, std::string_view rootName, std::string_view path,
                   std::string& out) {
  out.clear();
  if (hive.FindKey(path) == nullptr) return false;
  const std::string folded = FoldName(path);
  std::string text;
  text += textform::kHeader;
  text += "\n\n";
  for (const RegKey* key : hive.Keys()) {
    const std::string keyPath = hive.PathOf(*key);
    if (!Within(FoldName(keyPath), folded)) continue;
    text += '[';
    text += rootName;
    if (!keyPath.empty()) {
      text += '\\';
      text += keyPath;
    }
    text += "]\n";
    for (const RegValue& value : key->Values()) textform::AppendValueLines(text, value);
    text += '\n';
  }
  // CR LF line ends: the text holds LF only at line ends (names and texts escape theirs).
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  out = "\xFF\xFE" + Utf16LeFromUtf8(crlf);
  return true;
}

}  // namespace kwreg
