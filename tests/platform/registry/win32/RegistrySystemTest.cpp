// Windows: TRegistry against the system's own registry calls: the roots, rights and types of
// Registry.h are the system's; what TRegistry writes the system reads type for type and byte for
// byte, and the other way round; a key the system makes read-only refuses TRegistry's writes
// with the contract's texts. Registry.h comes before <windows.h> here, so that the values it
// declares can be set beside the system's macros.
#include "platform/registry/Registry.h"

// Every right and type Registry.h declares: named before <windows.h>, these are its own
// constants; named after it, the system's macros.
#define KW_REGISTRY_CONSTANTS                                                              \
  KEY_QUERY_VALUE, KEY_SET_VALUE, KEY_CREATE_SUB_KEY, KEY_ENUMERATE_SUB_KEYS, KEY_NOTIFY,  \
      KEY_CREATE_LINK, KEY_READ, KEY_WRITE, KEY_EXECUTE, KEY_ALL_ACCESS, REG_NONE, REG_SZ, \
      REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN, REG_LINK, REG_MULTI_SZ,  \
      REG_RESOURCE_LIST, REG_FULL_RESOURCE_DESCRIPTOR, REG_RESOURCE_REQUIREMENTS_LIST, REG_QWORD

namespace {

constexpr DWORD kDeclared[] = {KW_REGISTRY_CONSTANTS};
const HKEY kDeclaredCurrentUser = HKEY_CURRENT_USER;
const HKEY kDeclaredLocalMachine = HKEY_LOCAL_MACHINE;

}  // namespace

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Diagnostics.h"
#include "tests/platform/registry/RegistryTestArea.h"
#include "tests/platform/registry/RegistryTestChecks.h"

namespace {

using namespace std::string_literals;

constexpr DWORD kSystems[] = {KW_REGISTRY_CONSTANTS};

// The type and bytes of a value (of an ASCII name) as the system stores them; false when it
// cannot read them.
bool SystemRead(const std::string& key, const std::string& name, DWORD& type, std::string& data) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
    return false;
  const std::wstring wide(name.begin(), name.end());
  DWORD size = 0;
  bool done =
      RegQueryValueExW(handle, wide.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  data.assign(size, '\0');
  done = done && RegQueryValueExW(handle, wide.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS;
  RegCloseKey(handle);
  data.resize(size);
  return done;
}

TEST(RegistrySystem, TheRootsRightsAndTypesAreTheSystems) {
  for (std::size_t i = 0; i < std::size(kSystems); ++i) {
    EXPECT_EQ(kDeclared[i], kSystems[i]) << i;
  }
  EXPECT_EQ(kDeclaredCurrentUser, HKEY_CURRENT_USER);
  EXPECT_EQ(kDeclaredLocalMachine, HKEY_LOCAL_MACHINE);
  TRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_EQ(reg.Access(), static_cast<std::uint32_t>(KEY_ALL_ACCESS));
  reg.SetRootKey(HKEY_LOCAL_MACHINE);  // the system's handle is the root's
  EXPECT_TRUE(reg.OpenKey("SOFTWARE\\Microsoft", false));
  EXPECT_TRUE(reg.HasSubKeys());
  reg.SetRootKey(HKEY_CLASSES_ROOT);  // a root of the system's, not one of TRegistry's
  EXPECT_FALSE(reg.OpenKey("", false));
  EXPECT_FALSE(reg.KeyExists(""));
}

TEST(RegistrySystem, WhatTRegistryWritesTheSystemReads) {
  RegistryTestArea area;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(area.Path("Kw"), true));
    reg.WriteString("Text", "ab");
    reg.WriteString("", "default");
    reg.WriteExpandString("Path", "%X%");
    reg.WriteInteger("Number", -2);
    const unsigned char blob[] = {0x00, 0xFF};
    reg.WriteBinaryData("Blob", blob, sizeof blob);
    reg.WriteRawData("Multi", REG_MULTI_SZ, "a\0\0\0\0\0"s);
    reg.WriteRawData("Big", REG_QWORD, "\x01\0\0\0\0\0\0\x80"s);
    reg.WriteRawData("Cut", REG_SZ, "A\0"s);
  }
  struct Row {
    const char* name;
    DWORD type;
    std::string data;
  };
  const Row rows[] = {
      {"Text", REG_SZ, "a\0b\0\0\0"s},
      {"", REG_SZ, "d\0e\0f\0a\0u\0l\0t\0\0\0"s},
      {"Path", REG_EXPAND_SZ, "%\0X\0%\0\0\0"s},
      {"Number", REG_DWORD, "\xFE\xFF\xFF\xFF"s},
      {"Blob", REG_BINARY, "\x00\xFF"s},
      {"Multi", REG_MULTI_SZ, "a\0\0\0\0\0"s},
      {"Big", REG_QWORD, "\x01\0\0\0\0\0\0\x80"s},
      {"Cut", REG_SZ, "A\0"s},  // stored without the terminator the system would add
  };
  const std::string key = area.Key() + "\\Kw";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(SystemRead(key, row.name, type, data));
    EXPECT_EQ(type, row.type);
    EXPECT_EQ(data, row.data);
  }

  // Values the system writes, TRegistry reads.
  HKEY handle = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &handle),
            ERROR_SUCCESS);
  const DWORD number = 0x01020304;
  RegSetValueExW(handle, L"SysNumber", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  const wchar_t multi[] = L"one\0two\0";
  RegSetValueExW(handle, L"SysMulti", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi),
                 sizeof multi);
  const wchar_t text[] = L"%TEMP%\\x";
  RegSetValueExW(handle, L"SysPath", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text),
                 sizeof text);
  RegCloseKey(handle);
  TRegistry reader(KEY_READ);
  ASSERT_TRUE(reader.OpenKey(area.Path("kw"), false));
  EXPECT_EQ(reader.ReadInteger("SysNumber"), 0x01020304);
  EXPECT_EQ(reader.ReadString("SysPath"), "%TEMP%\\x");  // kept as it stands, not expanded
  EXPECT_EQ(reader.GetDataType("SysPath"), rdExpandString);
  std::uint32_t type = 0;
  std::string data;
  ASSERT_TRUE(reader.ReadRawData("SysMulti", type, data));
  EXPECT_EQ(type, static_cast<std::uint32_t>(REG_MULTI_SZ));
  EXPECT_EQ(data, "o\0n\0e\0\0\0t\0w\0o\0\0\0\0\0"s);
  EXPECT_EQ(reader.GetDataSize("SysMulti"), 18);
}

TEST(RegistrySystem, KeysTheSystemMadeKeepTheirCase) {
  RegistryTestArea area;
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (area.Key() + "\\MixedCase\\Inner").c_str(), 0,
                            nullptr, 0, KEY_READ, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(handle);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(area.Path("mixedcase"), false));
  ASSERT_TRUE(reg.OpenKey("INNER", false));
  EXPECT_EQ(reg.CurrentPath(), area.Key() + "\\MixedCase\\Inner");
  ASSERT_TRUE(reg.DeleteKey(area.Path("MIXEDCASE")));
  EXPECT_EQ(reg.CurrentPath(), area.Key() + "\\mixedcase\\INNER");  // gone: as it was opened
}

// Makes a key read-only for everyone by its security descriptor for the life of a scope, and
// gives the owner full access back afterwards, so that the key can be deleted.
class ReadOnlyKey {
 public:
  explicit ReadOnlyKey(const std::string& key) : key_(key) { ok_ = Protect(L"D:P(A;;KR;;;WD)"); }
  ~ReadOnlyKey() { Protect(L"D:P(A;;KA;;;WD)"); }
  bool ok() const { return ok_; }

 private:
  bool Protect(const wchar_t* sddl) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, WRITE_DAC, &handle) != ERROR_SUCCESS)
      return false;
    PSECURITY_DESCRIPTOR sd = nullptr;
    bool done =
        ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr) &&
        RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
    LocalFree(sd);
    RegCloseKey(handle);
    return done;
  }

  std::string key_;
  bool ok_ = false;
};

TEST(RegistrySystem, AKeyTheSystemKeepsReadOnlyRefusesWritesWithTheSameTexts) {
  RegistryTestArea area;
  {
    TRegistry setup;
    ASSERT_TRUE(setup.OpenKey(area.Path("Locked"), true));
    setup.WriteString("Kept", "k");
  }
  ReadOnlyKey locked(area.Key() + "\\Locked");
  ASSERT_TRUE(locked.ok());

  std::vector<std::string> lines;
  kwbase::ScopedDiagnosticHandler capture([&](std::string_view line) { lines.emplace_back(line); });
  TRegistry reg;  // full access asked, reading granted
  ASSERT_TRUE(reg.OpenKey(area.Path("Locked"), false));
  EXPECT_EQ(reg.ReadString("Kept"), "k");
  ExpectRegistryError([&] { reg.WriteString("Kept", "x"); }, "Failed to set data for 'Kept'");
  ExpectRegistryError([&] { reg.WriteInteger("N", 1); }, "Failed to set data for 'N'");
  ExpectRegistryError([&] { reg.WriteExpandString("P", "%X%"); }, "Failed to set data for 'P'");
  EXPECT_FALSE(reg.DeleteValue("Kept"));
  EXPECT_EQ(reg.ReadString("Kept"), "k");
  // (Windows also refuses to make keys below it; Wine 8.0 checks no right of the parent key when
  // a key is created, so that is not tested here.)
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "kwreg: HKEY_CURRENT_USER\\" + area.Key() +
                          "\\Locked: the system refused to set 'Kept' (error 5)");
}

}  // namespace
