// POSIX: the locale name of messages from the environment. Nothing else belongs here.
#include <cstdlib>

#include "platform/shell/LangId.h"

namespace kwshell {

std::string UserLocaleName() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

}  // namespace kwshell
