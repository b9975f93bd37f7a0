// Code pages on POSIX systems: the locale's code page from the environment, and the default
// system calls (getenv, the C library's locale data, iconv). Nothing else belongs here.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include "platform/text/CodePage.h"

namespace {

const char* SystemGetEnv(const char* name) { return std::getenv(name); }

std::string SystemLocaleCharset(const char* localeName) {
  locale_t loc = newlocale(LC_CTYPE_MASK, localeName, static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) return {};
  const char* codeset = nl_langinfo_l(CODESET, loc);
  std::string result = codeset != nullptr ? codeset : "";
  freelocale(loc);
  return result;
}

void* SystemOpenConverter(const char* toCharset, const char* fromCharset) {
  iconv_t cd = iconv_open(toCharset, fromCharset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return static_cast<void*>(cd);
}

ConvertStop SystemConvert(void* converter, const char** in, std::size_t* inLeft, char** out,
                          std::size_t* outLeft) {
  auto cd = static_cast<iconv_t>(converter);
  // iconv takes a non-const input pointer but never writes through it.
  const std::size_t n = iconv(cd, const_cast<char**>(in), inLeft, out, outLeft);
  if (n != static_cast<std::size_t>(-1)) return ConvertStop::kDone;
  switch (errno) {
    case EILSEQ: return ConvertStop::kInvalid;
    case EINVAL: return ConvertStop::kIncomplete;
    case E2BIG: return ConvertStop::kOutputFull;
    default: return ConvertStop::kFailed;
  }
}

void SystemCloseConverter(void* converter) { iconv_close(static_cast<iconv_t>(converter)); }

}  // namespace

const CodePageSystemCalls& DefaultCodePageSystemCalls() {
  static const CodePageSystemCalls calls = {SystemGetEnv, SystemLocaleCharset, SystemOpenConverter,
                                            SystemConvert, SystemCloseConverter};
  return calls;
}

unsigned LocaleCodePage() {
  const CodePageSystemCalls& sys = CodePageCalls();
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = sys.getEnv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  if (name == nullptr) name = "C";

  // language_TERRITORY.codeset@modifier: an explicit codeset decides.
  const std::string_view locale(name);
  const std::size_t dot = locale.find('.');
  if (dot != std::string_view::npos) {
    std::string_view codeset = locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    if (!codeset.empty()) return CodePageFromCharset(codeset);
  }
  // No codeset in the name: the system's locale data knows the default one, if it has the locale.
  return CodePageFromCharset(sys.localeCharset(name));
}
