// Windows: values of every type and Korean text written by TRegistry, for the system's own
// "reg export" to read back (CTest runs it after this case: see CMakeLists.txt and
// RegExportCheck.cmake), once under the Korean locale (ANSI code page 949) and once under
// C.UTF-8 (1252), where a Latin-1 text goes through 1252 and the Korean texts through 949.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"

namespace {

using namespace std::string_literals;

// The key (below HKEY_CURRENT_USER) and the code page of the locale the case runs in, given by
// CTest; false when they are not given.
bool ExportKey(std::string& key, unsigned& codePage) {
  const char* name = std::getenv("KW_REG_EXPORT_KEY");
  const char* expected = std::getenv("KW_EXPECTED_ACP");
  if (name == nullptr || expected == nullptr) return false;
  key = std::string("\\") + name;
  codePage = static_cast<unsigned>(std::atoi(expected));
  return true;
}

TEST(RegistryExport, WritesTheValuesRegExportReads) {
  std::string key;
  unsigned codePage = 0;
  if (!ExportKey(key, codePage)) GTEST_SKIP() << "run by CTest with KW_REG_EXPORT_KEY";
  SetACP(0);
  ASSERT_EQ(GetACP(), codePage);
  TRegistry reg;
  reg.DeleteKey(key);  // what an interrupted run left
  ASSERT_TRUE(reg.OpenKey(key, true));
  if (codePage == 1252) {
    reg.WriteString("Latin", "caf\xE9");  // café
    SetACP(949);
  }
  ASSERT_TRUE(reg.OpenKey("\xB0\xCB\xBB\xF6", true));  // 검색
  reg.WriteString("", "\xB1\xE2\xBA\xBB");             // 기본
  reg.WriteString("\xC7\xA5\xBD\xC3\xC0\xCC\xB8\xA7", "\xB4\xD9\xC0\xBD \xB0\xCB\xBB\xF6");
  reg.WriteExpandString("Path", "%HOME%\\\xB0\xA1");  // 가
  reg.WriteInteger("Count", 12);
  reg.WriteInteger("Negative", -1);
  reg.WriteRawData("Big", REG_QWORD, "\x01\0\0\0\0\0\0\x80"s);
  const unsigned char blob[] = {0x00, 0xFF, 0x10};
  reg.WriteBinaryData("Blob", blob, sizeof blob);
  reg.WriteRawData("Multi", REG_MULTI_SZ, "a\0\0\0\x00\xAC\0\0\0\0"s);  // "a", "가"
  reg.WriteRawData("Nothing", REG_NONE, "");
  EXPECT_EQ(reg.ReadString("\xC7\xA5\xBD\xC3\xC0\xCC\xB8\xA7"),
            "\xB4\xD9\xC0\xBD \xB0\xCB\xBB\xF6");
  SetACP(0);
}

// The end of the check: the key is gone, with everything below it.
TEST(RegistryExport, DeletesTheKey) {
  std::string key;
  unsigned codePage = 0;
  if (!ExportKey(key, codePage)) GTEST_SKIP() << "run by CTest with KW_REG_EXPORT_KEY";
  TRegistry reg;
  reg.DeleteKey(key);
  EXPECT_FALSE(reg.KeyExists(key));
}

}  // namespace
