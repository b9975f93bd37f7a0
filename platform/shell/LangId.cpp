// The table from POSIX locale names to the platform's language identifiers (common code).
#include "platform/shell/LangId.h"

#include <cstring>

#include "platform/base/Ascii.h"

namespace {

// Turns a POSIX locale name into a numeric language identifier by a linear search of a constant
// table. The name is first cut into a language and a territory, folded to the case the rows use,
// and the two are then compared with each row in turn. A row matching both ends the search;
// otherwise the first row seen for the language decides, so the order of rows within a language
// matters. Nothing is kept between calls.
struct LangRow {
  const char* language;   // lower case
  const char* territory;  // upper case; "" is the language's default
  // The language sits in the low 10 bits and the sub-language above them: 0x0809 is language 0x09
  // with sub-language 2.
  LANGID id;
};

// The first row of each language is its default.
constexpr LangRow kRows[] = {
    {"ko", "KR", 0x0412}, {"ko", "KP", 0x0812},  {"en", "US", 0x0409}, {"en", "GB", 0x0809},
    {"en", "AU", 0x0C09}, {"en", "CA", 0x1009},  {"en", "NZ", 0x1409}, {"en", "IE", 0x1809},
    {"en", "ZA", 0x1C09}, {"en", "JM", 0x2009},  {"en", "BZ", 0x2809}, {"en", "TT", 0x2C09},
    {"en", "ZW", 0x3009}, {"en", "PH", 0x3409},  {"en", "IN", 0x4009}, {"en", "MY", 0x4409},
    {"en", "SG", 0x4809}, {"ja", "JP", 0x0411},  {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404},
    {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004},  {"zh", "MO", 0x1404}, {"de", "DE", 0x0407},
    {"de", "CH", 0x0807}, {"de", "AT", 0x0C07},  {"de", "LU", 0x1007}, {"de", "LI", 0x1407},
    {"fr", "FR", 0x040C}, {"fr", "BE", 0x080C},  {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C},
    {"fr", "LU", 0x140C}, {"fr", "MC", 0x180C},  {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A},
    {"es", "GT", 0x100A}, {"es", "CR", 0x140A},  {"es", "PA", 0x180A}, {"es", "DO", 0x1C0A},
    {"es", "VE", 0x200A}, {"es", "CO", 0x240A},  {"es", "PE", 0x280A}, {"es", "AR", 0x2C0A},
    {"es", "EC", 0x300A}, {"es", "CL", 0x340A},  {"es", "UY", 0x380A}, {"es", "PY", 0x3C0A},
    {"es", "BO", 0x400A}, {"es", "SV", 0x440A},  {"es", "HN", 0x480A}, {"es", "NI", 0x4C0A},
    {"es", "PR", 0x500A}, {"es", "US", 0x540A},  {"it", "IT", 0x0410}, {"it", "CH", 0x0810},
    {"pt", "BR", 0x0416}, {"pt", "PT", 0x0816},  {"nl", "NL", 0x0413}, {"nl", "BE", 0x0813},
    {"ru", "RU", 0x0419}, {"uk", "UA", 0x0422},  {"be", "BY", 0x0423}, {"pl", "PL", 0x0415},
    {"cs", "CZ", 0x0405}, {"sk", "SK", 0x041B},  {"sl", "SI", 0x0424}, {"hu", "HU", 0x040E},
    {"ro", "RO", 0x0418}, {"bg", "BG", 0x0402},  {"hr", "HR", 0x041A}, {"sr", "RS", 0x241A},
    {"el", "GR", 0x0408}, {"tr", "TR", 0x041F},  {"sv", "SE", 0x041D}, {"sv", "FI", 0x081D},
    {"da", "DK", 0x0406}, {"nb", "NO", 0x0414},  {"no", "NO", 0x0414}, {"nn", "NO", 0x0814},
    {"fi", "FI", 0x040B}, {"is", "IS", 0x040F},  {"et", "EE", 0x0425}, {"lv", "LV", 0x0426},
    {"lt", "LT", 0x0427}, {"ca", "ES", 0x0403},  {"eu", "ES", 0x042D}, {"gl", "ES", 0x0456},
    {"he", "IL", 0x040D}, {"ar", "SA", 0x0401},  {"ar", "IQ", 0x0801}, {"ar", "EG", 0x0C01},
    {"ar", "AE", 0x3801}, {"fa", "IR", 0x0429},  {"hi", "IN", 0x0439}, {"bn", "IN", 0x0445},
    {"ta", "IN", 0x0449}, {"th", "TH", 0x041E},  {"vi", "VN", 0x042A}, {"id", "ID", 0x0421},
    {"ms", "MY", 0x043E}, {"fil", "PH", 0x0464}, {"mn", "MN", 0x0450},
};

// Compares the characters exactly, case included, so a row spelled in the wrong case would never
// match.
bool Same(const std::string& a, const char* b) { return a == b; }

}  // namespace

LANGID LangIdFromLocaleName(const std::string& locale) {
  // language: letters up to "_", ".", "@"; territory: after "_" up to "." or "@".
  std::string language;
  std::string territory;
  std::size_t i = 0;
  while (i < locale.size() && locale[i] != '_' && locale[i] != '.' && locale[i] != '@') {
    language += kwbase::ToLowerAscii(locale[i]);
    ++i;
  }
  // Only "_" starts a territory. With "de@euro" the first loop stops at "@", and the territory
  // stays empty.
  if (i < locale.size() && locale[i] == '_') {
    ++i;
    while (i < locale.size() && locale[i] != '.' && locale[i] != '@') {
      territory += kwbase::ToUpperAscii(locale[i]);
      ++i;
    }
  }
  // Points into the constant table and stays null until a row of the language turns up.
  const LangRow* languageDefault = nullptr;
  for (const LangRow& row : kRows) {
    if (!Same(language, row.language)) continue;
    // Set once, so later rows cannot replace it: "fr_XX" keeps the FR row and gives 0x040C.
    if (languageDefault == nullptr) languageDefault = &row;
    if (Same(territory, row.territory)) return row.id;
  }
  // Still null when no row has the language, as for "C.UTF-8", which is cut to "c", or for an
  // empty name.
  return languageDefault != nullptr ? languageDefault->id : kLangEnglishUS;
}
