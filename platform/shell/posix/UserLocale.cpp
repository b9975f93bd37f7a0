// POSIX: the locale name of messages from the environment, and the user's default language,
// which is that locale's. Nothing else belongs here.
#include <cstdlib>
#include <string>

#include "platform/shell/LangId.h"

namespace {

// The locale name the language comes from.
std::string UserLocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

}  // namespace

LANGID GetUserDefaultLangID() { return LangIdFromLocaleName(UserLocaleName()); }
