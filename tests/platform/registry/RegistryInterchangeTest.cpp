// The store's files against the real tools: the export form imported by Wine's registry editor
// and read back with `wine reg export` and `wine regedit /E`, value for value (and the editor's
// own wrapping of hex lines, byte for byte); the store file merged by `hivexregedit --merge` into
// a fresh hive. Each test is skipped when its tool is not installed (scripts/install-deps test
// installs both). Label "interchange"; the Wine prefix is made once per build folder.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "platform/registry/RegistryData.h"
#include "platform/registry/RegistryExport.h"
#include "platform/registry/RegistryHive.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;
using kwreg::RegHive;
using kwreg::RegValue;
using kwregtest::ReadFileBytes;
using kwregtest::WriteFileBytes;

constexpr const char* kRoot = "HKEY_CURRENT_USER";
const std::string kScopes = "SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes";
const std::string kOwn = "Software\\Quorvel";  // Wine's own key is "Software": its case wins

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const std::string& name) {
  return Shell("command -v " + name + " >/dev/null 2>&1") == 0;
}

// A value as the registry holds it: type and bytes (a text as UTF-16LE with its terminator, a
// dword as its four bytes).
std::pair<std::uint32_t, std::string> AsStored(const RegValue& v) {
  if (v.form == kwreg::RegForm::kText)
    return {kwreg::kRegSz, kwreg::Utf16LeFromUtf8(v.data) + "\0\0"s};
  return {v.type, v.data};
}

// Every key below path (folded path from path -> name -> stored value).
using Contents =
    std::map<std::string, std::map<std::string, std::pair<std::uint32_t, std::string>>>;
Contents ContentsBelow(const RegHive& hive, const std::string& path) {
  Contents out;
  const std::string top = kwreg::FoldName(path);
  for (const kwreg::RegKey* key : hive.Keys()) {
    const std::string folded = kwreg::FoldName(hive.PathOf(*key));
    if (!top.empty() && (folded.compare(0, top.size(), top) != 0 ||
                         (folded.size() > top.size() && folded[top.size()] != '\\'))) {
      continue;
    }
    auto& values = out[folded];
    for (const RegValue& v : key->Values()) values[kwreg::FoldName(v.name)] = AsStored(v);
  }
  return out;
}

// What differs between two contents, one line per key or value ("" when they agree).
std::string Differences(const Contents& got, const Contents& want) {
  std::ostringstream out;
  for (const auto& [key, values] : want) {
    auto it = got.find(key);
    if (it == got.end()) {
      out << "missing key " << key << "\n";
      continue;
    }
    for (const auto& [name, value] : values) {
      auto v = it->second.find(name);
      if (v == it->second.end()) {
        out << "missing value " << key << " : " << name << "\n";
      } else if (v->second != value) {
        out << "value " << key << " : " << name << " differs (type " << v->second.first << ", "
            << v->second.second.size() << " bytes against type " << value.first << ", "
            << value.second.size() << ")\n";
      }
    }
    for (const auto& [name, value] : it->second) {
      if (values.count(name) == 0) out << "extra value " << key << " : " << name << "\n";
    }
  }
  for (const auto& [key, values] : got) {
    if (want.count(key) == 0) out << "extra key " << key << "\n";
  }
  return out.str();
}

// The five providers as the program writes them (from the provider table), and values of every
// type, with Korean text, default values and empty keys.
RegHive Fixture() {
  RegHive hive;
  hive.EnsureKey(kOwn);
  std::ifstream table(std::string(KW_SOURCE_DIR) + "/app/resources/providers.txt");
  std::map<std::string, std::map<std::string, std::string>> providers;
  std::string line;
  while (std::getline(table, line)) {
    const std::size_t dot = line.find('.');
    const std::size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || dot == std::string::npos || eq == std::string::npos ||
        dot > eq) {
      continue;
    }
    providers[line.substr(0, dot)][line.substr(dot + 1, eq - dot - 1)] = line.substr(eq + 1);
  }
  EXPECT_EQ(providers.size(), 5u);
  for (const auto& [id, entries] : providers) {
    const std::string key = kScopes + "\\" + entries.at("key");
    for (const auto& [name, value] : entries) {
      if (name == "key") continue;
      if (name == "ShowSearchSuggestions" || name == "Codepage" || name == "SortIndex") {
        hive.SetValue(key,
                      RegValue::Dword(name, static_cast<std::uint32_t>(std::atol(value.c_str()))));
      } else {
        hive.SetValue(key, RegValue::Text(name, value));
      }
    }
  }
  const std::string korean = kOwn + "\\\xED\x95\x9C\xEA\xB8\x80 \xED\x82\xA4";        // 한글 키
  hive.SetValue(korean, RegValue::Text("", "\xEA\xB8\xB0\xEB\xB3\xB8\xEA\xB0\x92"));  // 기본값
  hive.SetValue(korean, RegValue::Text("\xEC\x9D\xB4\xEB\xA6\x84",
                                       "\xEB\x8B\xA4\xEC\x9D\x8C \xEA\xB2\x80\xEC\x83\x89"));
  hive.SetValue(korean, RegValue::Text("escapes", "C:\\dir\\\"quoted\"\r\nnext"));
  hive.SetValue(korean,
                RegValue::Hex("expand", kwreg::kRegExpandSz,
                              kwreg::Utf16LeFromUtf8("%SystemRoot%\\\xED\x95\x9C") + "\0\0"s));
  hive.SetValue(korean, RegValue::Hex("multi", kwreg::kRegMultiSz,
                                      kwreg::Utf16LeFromUtf8("\xEA\xB0\x80") + "\0\0"s +
                                          kwreg::Utf16LeFromUtf8("b") + "\0\0\0\0"s));
  hive.EnsureKey(kOwn + "\\Empty\\Below");
  hive.SetValue(kOwn + "\\Defaults", RegValue::Dword("", 7));
  std::string blob;
  for (int i = 0; i < 300; ++i) blob += static_cast<char>(i * 7);
  // Every type; names in byte order, so that the editor (which lists values by name) writes
  // them in the order written here.
  const std::string wrap = kOwn + "\\Wrap";
  const std::vector<RegValue> types = {
      RegValue::Hex("", kwreg::kRegBinary, blob.substr(0, 40)),
      RegValue::Hex("a", kwreg::kRegBinary, blob),
      RegValue::Hex(std::string(60, 'b'), kwreg::kRegBinary, blob.substr(0, 80)),
      RegValue::Hex(std::string(100, 'c'), kwreg::kRegBinary, blob.substr(0, 30)),
      RegValue::Dword("dword", 0xFFFFFFFFu),
      RegValue::Hex("none", kwreg::kRegNone, ""),
      RegValue::Hex("none2", kwreg::kRegNone, "\x01\x02"),
      RegValue::Hex("qword", kwreg::kRegQword, "\x01\x02\x03\x04\x05\x06\x07\x08"),
      RegValue::Hex("type5", 5, "\x01\x02\x03\x04"),
      RegValue::Hex("type6", 6, kwreg::Utf16LeFromUtf8("\\Registry\\Link")),
      RegValue::Hex("type8", 8, blob.substr(0, 20)),
      RegValue::Hex("unknown", 0x12345, "\xde\xad"),
      RegValue::Hex("\xED\x95\x9C\xEA\xB8\x80", kwreg::kRegBinary, blob.substr(0, 40)),
  };
  for (const RegValue& v : types) hive.SetValue(wrap, v);
  return hive;
}

class WineInterchangeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!HaveTool("wine") || !HaveTool("wineserver")) return;
    const char* bin = std::getenv("KW_TEST_BINARY_DIR");
    const std::string base = bin != nullptr ? bin : ".";
    env_ = new std::string("HOME='" + base + "/wine-home' WINEPREFIX='" + base +
                           "/wine-prefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' ");
    ::mkdir((base + "/wine-home").c_str(), 0700);
    const std::string quiet = " </dev/null >/dev/null 2>&1";
    if (!kwregtest::FileExists(base + "/wine-prefix/system.reg")) {
      Shell(*env_ + "wineboot -i" + quiet + " && " + *env_ + "wineserver -w" + quiet);
    }
    // The server first, so that no test's output pipe is held by it (see WINE.md).
    Shell(*env_ + "wineserver -p" + quiet);
    Shell(*env_ + "wine cmd /c exit" + quiet);
  }
  static void TearDownTestSuite() {
    if (env_ == nullptr) return;
    Shell(*env_ + "wineserver -k </dev/null >/dev/null 2>&1");
    delete env_;
    env_ = nullptr;
  }
  void SetUp() override {
    if (env_ == nullptr) GTEST_SKIP() << "wine is not installed";
  }
  // Runs a Wine program with its standard streams on files of the scratch folder.
  int Wine(const std::string& args) {
    return Shell("cd '" + scratch_.Path() + "' && " + *env_ + "wine " + args +
                 " </dev/null >>wine.log 2>&1");
  }
  std::string WinePath(const std::string& name) { return "Z:" + scratch_.Path() + "/" + name; }

  static std::string* env_;
  TempFolder scratch_;
};

std::string* WineInterchangeTest::env_ = nullptr;

TEST_F(WineInterchangeTest, TheExportFormImportsValueForValueAndReadsBack) {
  RegHive hive = Fixture();
  std::string bytes;
  ASSERT_TRUE(kwreg::ExportRegFile(hive, kRoot, "", bytes));
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  WriteFileBytes(scratch_ / "ours.reg", bytes);

  Wine("reg delete \"HKCU\\" + kOwn + "\" /f");
  Wine("reg delete \"HKCU\\" + kScopes + "\" /f");
  ASSERT_EQ(Wine("regedit /S \"" + WinePath("ours.reg") + "\""), 0)
      << ReadFileBytes(scratch_ / "wine.log");

  for (const std::string& top : {kOwn, kScopes}) {
    SCOPED_TRACE(top);
    const Contents expected = ContentsBelow(hive, top);
    ASSERT_GT(expected.size(), 4u);
    // `wine reg export`, through iconv.
    ASSERT_EQ(Wine("reg export \"HKCU\\" + top + "\" \"" + WinePath("back.reg") + "\" /y"), 0)
        << ReadFileBytes(scratch_ / "wine.log");
    ASSERT_EQ(Shell("iconv -f UTF-16LE -t UTF-8 '" + (scratch_ / "back.reg") + "' >'" +
                    (scratch_ / "back.txt") + "'"),
              0);
    RegHive back = kwregtest::ParseUserHive(ReadFileBytes(scratch_ / "back.txt"));
    EXPECT_EQ(Differences(ContentsBelow(back, top), expected), "");
    // `wine regedit /E`, read by the reader as the editor wrote it (UTF-16LE).
    ASSERT_EQ(
        Wine("regedit /E \"" + WinePath("edit.reg") + "\" \"HKEY_CURRENT_USER\\" + top + "\""), 0);
    const std::string edited = ReadFileBytes(scratch_ / "edit.reg");
    ASSERT_EQ(edited.substr(0, 2), "\xFF\xFE");
    RegHive read = kwregtest::ParseUserHive(edited);
    EXPECT_EQ(Differences(ContentsBelow(read, top), expected), "");
  }

  // The editor wraps hex lines exactly as the export form does: its own export of the key of
  // long values is the same bytes.
  ASSERT_EQ(
      Wine("regedit /E \"" + WinePath("wrap.reg") + "\" \"HKEY_CURRENT_USER\\" + kOwn + "\\Wrap\""),
      0);
  std::string ours;
  ASSERT_TRUE(kwreg::ExportRegFile(hive, kRoot, kOwn + "\\Wrap", ours));
  EXPECT_EQ(ReadFileBytes(scratch_ / "wrap.reg"), ours);
}

// A fresh hive as hivex reads it: the base block, one bin holding the root key (named ROOT) and
// its security cell, the rest of the bin free.
std::string FreshHive() {
  auto put32 = [](std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      s[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  std::string base(4096, '\0');
  base.replace(0, 4, "regf");
  const std::uint32_t fields[] = {1, 1, 0, 0, 1, 3, 0, 1, 0x20, 0x1000, 1};  // at 4, 8, ... 44
  for (std::size_t i = 0; i < 11; ++i) put32(base, 4 + 4 * i, fields[i]);
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < 0x1FC; at += 4) {
    sum ^= static_cast<std::uint32_t>(static_cast<unsigned char>(base[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(base[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(base[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(base[at + 3])) << 24;
  }
  put32(base, 0x1FC, sum);

  std::string bin(4096, '\0');
  bin.replace(0, 4, "hbin");
  put32(bin, 8, 0x1000);
  // The root key cell at 0x20: 4 bytes of size, 76 of key, 4 of name, rounded up to 88.
  const std::uint32_t sk = 0x20 + 88;
  put32(bin, 0x20, static_cast<std::uint32_t>(-88));
  std::string nk(80, '\0');
  nk.replace(0, 2, "nk");
  nk[2] = 0x2C;               // a hive's root, not to be deleted, its name in 8-bit characters
  put32(nk, 16, 0xFFFFFFFF);  // no parent
  put32(nk, 28, 0xFFFFFFFF);  // no subkey lists
  put32(nk, 32, 0xFFFFFFFF);
  put32(nk, 40, 0xFFFFFFFF);  // no value list
  put32(nk, 44, sk);          // the security cell
  put32(nk, 48, 0xFFFFFFFF);  // no class name
  nk[72] = 4;                 // the name's length
  nk.replace(76, 4, "ROOT");
  bin.replace(0x24, nk.size(), nk);
  // The security cell: 24 bytes of cell, 20 of an empty self-relative descriptor, rounded to 48.
  put32(bin, sk, static_cast<std::uint32_t>(-48));
  std::string cell(40, '\0');
  cell.replace(0, 2, "sk");
  put32(cell, 4, sk);  // the list of security cells holds this one only
  put32(cell, 8, sk);
  put32(cell, 12, 1);   // used by one key
  put32(cell, 16, 20);  // the descriptor's size
  cell[20] = 1;         // revision 1, self-relative, nothing in it
  cell[23] = static_cast<char>(0x80);
  bin.replace(sk + 4, cell.size(), cell);
  put32(bin, sk + 48, 0x1000 - (sk + 48));  // the rest is one free cell
  return base + bin;
}

TEST(HivexInterchangeTest, TheStoreFileMergesIntoAFreshHiveValueForValue) {
  if (!HaveTool("hivexregedit")) GTEST_SKIP() << "hivexregedit is not installed";
  TempFolder scratch;
  RegHive hive = Fixture();
  // hivexregedit reads the escapes \r and \n as the letters r and n (the registry editor reads
  // them as CR and LF): texts holding line breaks do not go through it.
  hive.SetValue(kOwn + "\\\xED\x95\x9C\xEA\xB8\x80 \xED\x82\xA4",
                RegValue::Text("escapes", "C:\\dir\\\"quoted\""));
  WriteFileBytes(scratch / "store.reg", hive.Serialize(kRoot));
  WriteFileBytes(scratch / "fresh.hive", FreshHive());
  const std::string hivex = "cd '" + scratch.Path() + "' && PERL_UNICODE=D hivexregedit ";
  ASSERT_EQ(Shell(hivex + "--merge --prefix HKEY_CURRENT_USER fresh.hive store.reg 2>merge.log"), 0)
      << ReadFileBytes(scratch / "merge.log");
  ASSERT_EQ(
      Shell(hivex + "--export --prefix HKEY_CURRENT_USER fresh.hive '\\' >back.reg 2>/dev/null"),
      0);
  RegHive back = kwregtest::ParseUserHive(ReadFileBytes(scratch / "back.reg"));
  EXPECT_EQ(Differences(ContentsBelow(back, ""), ContentsBelow(hive, "")), "");
  EXPECT_GT(ContentsBelow(back, "").size(), 10u);
}

}  // namespace
