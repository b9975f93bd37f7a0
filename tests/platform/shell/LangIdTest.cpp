// The language identifiers of POSIX locale names: the same table on every system.
#include <gtest/gtest.h>

#include "platform/shell/LangId.h"

namespace {

// Runs locale names through LangIdFromLocaleName and compares identifiers; the table writes them
// in decimal or hexadecimal, so 1042 and 0x0412 are the same result.
TEST(LangId, LocaleNamesMapToLanguageIdentifiers) {
  struct Row {
    const char* locale;
    LANGID id;
  };
  // The low 10 bits hold the language, the bits above the sublanguage: 0x0412 is language 0x12,
  // sublanguage 1. An unknown country gives the language's default, an unknown language 1033;
  // codeset, modifier and letter case change nothing.
  const Row rows[] = {
      {"ko_KR.UTF-8", 1042},
      {"ko_KR.EUC-KR", 0x0412},
      {"ko_KR", 0x0412},
      {"ko", 0x0412},
      {"KO_kr.utf8", 0x0412},
      {"ko_KP.UTF-8", 0x0812},
      {"ko_XX", 0x0412},
      {"C", 1033},
      {"POSIX", 1033},
      {"C.UTF-8", 1033},
      {"", 1033},
      {"en_US.UTF-8", 1033},
      {"en_GB.UTF-8", 2057},
      {"en", 1033},
      {"en_AU", 0x0C09},
      {"ja_JP.UTF-8", 1041},
      {"zh_CN.GB18030", 2052},
      {"zh_TW.Big5", 0x0404},
      {"zh", 2052},
      {"de_DE.UTF-8@euro", 1031},
      {"de_AT", 0x0C07},
      {"fr_FR", 0x040C},
      {"fr_CA", 0x0C0C},
      {"es_ES", 0x0C0A},
      {"es_MX", 0x080A},
      {"pt_BR", 0x0416},
      {"pt_PT", 0x0816},
      {"ru_RU", 0x0419},
      {"it_IT@euro", 0x0410},
      {"nb_NO", 0x0414},
      {"sv_FI", 0x081D},
      {"xx_YY", 1033},
      {"_KR", 1033},
      {"ko@latin", 0x0412},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.locale);
    EXPECT_EQ(LangIdFromLocaleName(row.locale), row.id);
  }
}

}  // namespace
