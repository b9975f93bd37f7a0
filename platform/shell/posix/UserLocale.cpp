// POSIX: the locale name of messages from the environment, and the user's default language,
// which is that locale's. Nothing else belongs here.
#include <optional>
#include <string>

#include "platform/base/Environment.h"
#include "platform/shell/LangId.h"

namespace {

// The locale name the language comes from.
std::string UserLocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = kwbase::GetEnv(name);
    if (value && !value->empty()) return *value;
  }
  return "C";
}

}  // namespace

LANGID GetUserDefaultLangID() { return LangIdFromLocaleName(UserLocaleName()); }
