// Tests of the TRegistry members beyond the registration's as the store shows them: listing
// subkeys and values of a hand-written file (values in the order created, the batch's own keys
// included), the file that writes of every kind make, deleting keys with their subkeys (in the
// object's batch, committed all or nothing), and the data conversions between the platform's form
// and the store's. The members' cases through TRegistry alone are in RegistryContractTest.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryData.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringList.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/platform/registry/RegistryTestChecks.h"

namespace {

using namespace std::string_literals;
using kwregtest::ReadFileBytes;
using kwregtest::TempStore;
using kwregtest::WriteFileBytes;

// Expected files are compared byte for byte, so this text has to match what the store writes at
// the top of a file: the version line, then one blank line.
const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

// A key with a value of every type the platform names, as the registry editor writes them.
const std::string kKwKey =
    "[HKEY_CURRENT_USER\\Kw]\n"
    "\"Text\"=\"ab\"\n"
    "\"Path\"=hex(2):25,00,58,00,25,00,00,00\n"
    "\"Number\"=dword:0000000c\n"
    "\"Blob\"=hex:01,02,03\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
    "\"Big\"=hex(b):88,77,66,55,44,33,22,11\n"
    "\"Nothing\"=hex(0):\n"
    "@=\"default\"\n\n";

// Gives every test its own temporary store and a known ANSI code page. TRegistry takes and returns
// texts in that code page, so the byte strings the tests expect depend on it.
class RegistryMembersTest : public ::testing::Test {
 protected:
  // The code page belongs to the whole process. A test that needs another one, such as 949, sets
  // it in its body after this call.
  void SetUp() override { SetACP(1252); }
  // Undoes the setting even when an assertion ended the test early, so that the next test does not
  // inherit it.
  void TearDown() override { SetACP(0); }

  // A store holding a small tree with values of every type the platform names, hand-written as
  // the registry editor writes them.
  void WriteTree() {
    // The subkeys stand out of alphabetical order, beta before Alpha, so a listing in file order
    // can be told from a sorted one. Alphabet begins with the letters of Alpha, which shows
    // whether a deletion compares whole path steps or just leading characters.
    WriteFileBytes(store_.UserFile(), kHeader + kKwKey +
                                          "[HKEY_CURRENT_USER\\Kw\\beta]\n\n"
                                          "[HKEY_CURRENT_USER\\Kw\\Alpha]\n\n"
                                          "[HKEY_CURRENT_USER\\Kw\\Alpha\\Deep]\n"
                                          "\"X\"=\"y\"\n\n"
                                          "[HKEY_CURRENT_USER\\Kw\\Alphabet]\n\n");
  }

  TempStore store_;
};

TEST_F(RegistryMembersTest, KeyAndValueNames) {
  WriteTree();
  TRegistry reg;
  TStringList list;
  list.Add("left over");
  reg.GetKeyNames(list);  // no key open: only cleared
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(reg.HasSubKeys());

  ASSERT_TRUE(reg.OpenKey("", false));  // the root key itself
  EXPECT_EQ(KeyNames(reg), std::vector<std::string>{"Kw"});
  ASSERT_TRUE(reg.OpenKey("kw", false));
  // Subkeys come sorted, not in file order, and one level deep: Alpha\Deep is not listed here.
  EXPECT_EQ(KeyNames(reg), (std::vector<std::string>{"Alpha", "Alphabet", "beta"}));
  EXPECT_TRUE(reg.HasSubKeys());
  // Values keep the order of the file. The default value, written as @, is listed under the empty
  // name and comes last here because it stands last in kKwKey.
  EXPECT_EQ(ValueNames(reg), (std::vector<std::string>{"Text", "Path", "Number", "Blob", "Multi",
                                                       "Big", "Nothing", ""}));
  // A path without a leading backslash is relative to the open key, here Kw. The later \Kw\Gamma
  // begins with one and is taken from the root key.
  ASSERT_TRUE(reg.OpenKey("Alpha\\Deep", false));
  EXPECT_TRUE(KeyNames(reg).empty());
  EXPECT_FALSE(reg.HasSubKeys());
  EXPECT_EQ(ValueNames(reg), std::vector<std::string>{"X"});

  // What the object has gathered and not yet committed is listed too.
  ASSERT_TRUE(reg.OpenKey("\\Kw\\Gamma", true));
  reg.WriteString("New", "1");
  ASSERT_TRUE(reg.OpenKey("\\Kw", false));
  // Gamma after beta shows that sorting ignores case; by byte value the capital G would come
  // first.
  EXPECT_EQ(KeyNames(reg), (std::vector<std::string>{"Alpha", "Alphabet", "beta", "Gamma"}));
  TRegistry other;
  ASSERT_TRUE(other.OpenKey("Kw\\Gamma", false));  // committed at the OpenKey above
  EXPECT_EQ(ValueNames(other), std::vector<std::string>{"New"});
}

TEST_F(RegistryMembersTest, WritesOfEveryKindAndTheFileTheyMake) {
  // Replaces the 1252 of SetUp, so that the two bytes B0 A1 below stand for one Korean character,
  // U+AC00.
  SetACP(949);
  {
    // The object gathers the writes and commits them when it is destroyed at the end of this
    // block. The file can be compared only after that.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Kw", true));
    // Expandable text is stored as UTF-16LE bytes with a terminator. The tail of this value, a
    // backslash and U+AC00, becomes 5c,00,00,ac and then 00,00.
    reg.WriteExpandString("Path", "%HOME%\\\xB0\xA1");  // "가" in code page 949
    const unsigned char bytes[] = {0x00, 0xFF, 0x10};
    reg.WriteBinaryData("Blob", bytes, sizeof bytes);
    // A null pointer is accepted together with size 0 and gives a value with no bytes, written as
    // an empty hex list. With size 2, as in the first refused write below, it is an error.
    reg.WriteBinaryData("Empty", nullptr, 0);
    // The s suffix makes a std::string that keeps its zero bytes. A plain literal would end at the
    // first zero and pass the single byte 61.
    reg.WriteRawData("Multi", REG_MULTI_SZ, "a\0\0\0\0\0"s);
    reg.WriteRawData("Big", REG_QWORD, "\x01\0\0\0\0\0\0\x80"s);
    reg.WriteRawData("Text", REG_SZ, "\x00\xAC\0\0"s);  // one text: kept as text
    reg.WriteRawData("Cut", REG_SZ, "A\0"s);            // no terminator: kept byte for byte
    reg.WriteRawData("Count", REG_DWORD, "\x07\0\0\0"s);
    // A refused write throws and leaves nothing behind in the batch: Bad is absent from the file
    // below, while the writes before it are still committed.
    ExpectRegistryError([&] { reg.WriteBinaryData("Bad", nullptr, 2); },
                        "Failed to set data for 'Bad'");
    ExpectRegistryError([&] { reg.WriteBinaryData("Bad", bytes, -1); },
                        "Failed to set data for 'Bad'");
    EXPECT_EQ(reg.ReadString("Path"), "%HOME%\\\xB0\xA1");
    // The raw bytes 00 AC 00 00 are UTF-16LE for U+AC00 and a terminator. The same text comes back
    // as B0 A1 in code page 949 and stands in the file as the UTF-8 bytes EA B0 80.
    EXPECT_EQ(reg.ReadString("Text"), "\xB0\xA1");
  }
  // The root key gets a section of its own although nothing was written to it. Below it the values
  // follow the order of the writes, each in the notation that fits its type and data.
  EXPECT_EQ(ReadFileBytes(store_.UserFile()),
            kHeader +
                "[HKEY_CURRENT_USER]\n\n"
                "[HKEY_CURRENT_USER\\Kw]\n"
                "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,5c,00,00,ac,00,00\n"
                "\"Blob\"=hex:00,ff,10\n"
                "\"Empty\"=hex:\n"
                "\"Multi\"=hex(7):61,00,00,00,00,00\n"
                "\"Big\"=hex(b):01,00,00,00,00,00,00,80\n"
                "\"Text\"=\"\xEA\xB0\x80\"\n"
                "\"Cut\"=hex(1):41,00\n"
                "\"Count\"=dword:00000007\n\n");

  // A new object with read access sees what the first one committed, so these checks cover the way
  // back from the file.
  TRegistry reader(KEY_READ);
  ASSERT_TRUE(reader.OpenKey("Kw", false));
  EXPECT_EQ(reader.GetDataType("Path"), rdExpandString);
  // The stored bytes 41,00 have no terminator, yet reading them as text gives the whole character.
  EXPECT_EQ(reader.ReadString("Cut"), "A");
  EXPECT_EQ(reader.ReadInteger("Count"), 7);
  ExpectRegistryError([&] { reader.WriteRawData("Count", REG_DWORD, "\0\0\0\0"s); },
                      "Failed to set data for 'Count'");  // no KEY_SET_VALUE
}

TEST_F(RegistryMembersTest, DeleteKeyTakesTheSubkeysAlong) {
  WriteTree();
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Kw", false));
    // The deletion shows at once in this object's own view, as the next checks confirm, while the
    // file stays unchanged until the object is destroyed.
    EXPECT_TRUE(reg.DeleteKey("ALPHA"));  // relative, without regard to case
    EXPECT_FALSE(reg.KeyExists("Alpha\\Deep"));
    EXPECT_TRUE(reg.KeyExists("Alphabet"));  // a name that only begins alike stays
    EXPECT_EQ(KeyNames(reg), (std::vector<std::string>{"Alphabet", "beta"}));
    EXPECT_FALSE(reg.DeleteKey("Alpha"));  // already gone
    EXPECT_FALSE(reg.DeleteKey("Missing"));
    EXPECT_FALSE(reg.DeleteKey("\\"));  // the root key itself
    EXPECT_FALSE(reg.DeleteKey(""));
    // The literal is the path a\\b, whose middle step is empty. Such a path is refused with false,
    // like the root key, and does not throw.
    EXPECT_FALSE(reg.DeleteKey("a\\\\b"));
    EXPECT_TRUE(reg.DeleteKey("\\Kw\\beta"));

    // Other processes see nothing until the commit.
    TRegistry other;
    EXPECT_TRUE(other.KeyExists("Kw\\Alpha\\Deep"));
  }
  // The section of Kw comes back exactly as written by hand, hex notation and value order
  // included. Of the rest, only Alphabet is left, and the root key's section is new.
  EXPECT_EQ(ReadFileBytes(store_.UserFile()),
            kHeader + "[HKEY_CURRENT_USER]\n\n" + kKwKey + "[HKEY_CURRENT_USER\\Kw\\Alphabet]\n\n");
}

TEST_F(RegistryMembersTest, DeleteKeyKeepsTheLinesTheDeletedKeysKept) {
  kwregtest::Diagnostics diagnostics;  // the kept lines are named when the file is read
  // Gone and Below hold three lines that are kept as text: the comment, the # line, and the dword,
  // whose 0x prefix the reader does not take. The value X is read as a value and so disappears
  // with its key.
  WriteFileBytes(store_.UserFile(), kHeader +
                                        "[HKEY_CURRENT_USER\\Kw]\n"
                                        "\"A\"=\"1\"\n\n"
                                        "[HKEY_CURRENT_USER\\Kw\\Gone]\n"
                                        "; a comment\n"
                                        "\"X\"=\"y\"\n"
                                        "# not a value\n\n"
                                        "[HKEY_CURRENT_USER\\Kw\\Gone\\Below]\n"
                                        "\"Z\"=dword:0x1\n\n"
                                        "[HKEY_CURRENT_USER\\Kw\\Stays]\n\n");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Kw", false));
    ASSERT_TRUE(reg.DeleteKey("gone"));
  }
  const std::string text = ReadFileBytes(store_.UserFile());
  // The rewritten file is parsed again to see which key the kept lines belong to now. They have
  // moved to Kw, the parent of the deleted key, in the order they had in the file.
  const kwreg::RegHive hive = kwregtest::ParseUserHive(text);
  EXPECT_EQ(hive.FindKey("Kw\\Gone"), nullptr) << text;
  ASSERT_NE(hive.FindKey("Kw\\Stays"), nullptr) << text;
  const kwreg::RegKey* kw = hive.FindKey("Kw");
  ASSERT_NE(kw, nullptr);
  std::vector<std::string> kept;
  for (const kwreg::RegKeptLine& line : kw->KeptLines()) kept.push_back(line.text);
  EXPECT_EQ(kept, (std::vector<std::string>{"; a comment", "# not a value", "\"Z\"=dword:0x1"}))
      << text;
  // The value A alone: the line of Z arrived as kept text and did not become a value of Kw.
  EXPECT_EQ(kw->Values().size(), 1u);
}

TEST_F(RegistryMembersTest, AFailedCommitKeepsTheDeletedKeys) {
  WriteTree();
  const std::string before = ReadFileBytes(store_.UserFile());
  kwfstest::FaultyFileSystem fs;
  // A save ends by renaming a finished temporary file over the store. With the rename refused, the
  // commit fails at its last step and the old file must still be whole.
  fs.Refuse("Rename", std::errc::permission_denied);
  // Declared after fs, so the override ends before the object it points to is destroyed. It also
  // stays in force while reg is destroyed at the end of the block.
  kwbase::ScopedOverride<kwfs::FileSystem> use(fs);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Kw", false));
    ASSERT_TRUE(reg.DeleteKey("Alpha"));
    ExpectRegistryError([&] { reg.CloseKey(); }, "Failed to delete key 'Kw\\Alpha'");
    // Opening a key commits what is pending, and the rename is still refused. That this succeeds
    // shows that the failed deletion is not tried again.
    ASSERT_TRUE(reg.OpenKey("Kw", false));
    ASSERT_TRUE(reg.DeleteKey("beta"));
    reg.WriteString("Text", "changed");
    // The batch holds a deletion and a write. The message names the value written last, not the
    // key deleted before it.
    ExpectRegistryError([&] { reg.CloseKey(); }, "Failed to set data for 'Text'");
  }
  EXPECT_EQ(ReadFileBytes(store_.UserFile()), before);
  // The failed commits must also remove the temporary files they had prepared.
  EXPECT_EQ(kwregtest::Temporaries(store_.Folder()), 0);
}

// Applies changes to a hive in memory, without a file or a TRegistry, to pin down exactly what a
// deletion removes.
TEST(RegistryDeleteKeyChange, KeepsTheRestOfTheHiveAsItWas) {
  kwreg::RegHive hive;
  hive.SetValue("", kwreg::RegValue::Text("AtTheRoot", "r"));
  // Setting a value creates the missing keys on its path, here A, A\B and A\B\C.
  hive.SetValue("A\\B\\C", kwreg::RegValue::Text("x", "1"));
  // A\Bz begins with the same characters as the deleted A\B but is its sibling and has to stay.
  // Second is set before First to show that values are not sorted.
  hive.SetValue("A\\Bz", kwreg::RegValue::Dword("Second", 2));
  hive.SetValue("A\\Bz", kwreg::RegValue::Text("First", "1"));
  hive.EnsureKey("A\\Empty");
  hive.SetValue("Other", kwreg::RegValue::Hex("h", 7, "a\0\0\0"s));

  // The path is matched without regard to case and takes A\B\C along. A stays as an empty key
  // although nothing but subkeys was ever set in it.
  kwreg::ApplyChange(hive, {kwreg::RegChange::Kind::kDeleteKey, "a\\b", {}});
  EXPECT_EQ(hive.Serialize("HKEY_CURRENT_USER"), kHeader +
                                                     "[HKEY_CURRENT_USER]\n"
                                                     "\"AtTheRoot\"=\"r\"\n\n"
                                                     "[HKEY_CURRENT_USER\\A]\n\n"
                                                     "[HKEY_CURRENT_USER\\A\\Bz]\n"
                                                     "\"Second\"=dword:00000002\n"
                                                     "\"First\"=\"1\"\n\n"
                                                     "[HKEY_CURRENT_USER\\A\\Empty]\n\n"
                                                     "[HKEY_CURRENT_USER\\Other]\n"
                                                     "\"h\"=hex(7):61,00,00,00\n\n");
  kwreg::ApplyChange(hive, {kwreg::RegChange::Kind::kDeleteKey, "", {}});  // never the root key
  kwreg::ApplyChange(hive, {kwreg::RegChange::Kind::kDeleteKey, "Missing", {}});
  // The root key counts too: root, A, A\Bz, A\Empty and Other make five.
  EXPECT_EQ(hive.KeyCount(), 5u);
}

TEST(RegistryData, TextsBetweenUtf8AndUtf16) {
  struct Row {
    std::string utf8;
    std::string utf16;
    // Differs from utf8 for malformed input, as each bad byte has become U+FFFD by then and comes
    // back as EF BF BD.
    std::string back;  // Utf8FromUtf16Le(utf16)
  };
  // UTF-16 stands low byte first. For U+1F600, subtracting 10000 hex leaves F600; its upper ten
  // bits give D83D and its lower ten DE00, so the bytes are 3D D8 00 DE. Malformed UTF-8 gives one
  // U+FFFD for each byte, not one for each sequence: the two bytes E2 82 give two.
  const std::vector<Row> rows = {
      {"", "", ""},
      {"Ab", "A\0b\0"s, "Ab"},
      {"a\0b"s, "a\0\0\0b\0"s, "a\0b"s},                              // zero characters kept
      {"\xEA\xB0\x80", "\x00\xAC"s, "\xEA\xB0\x80"},                  // U+AC00
      {"\xF0\x9F\x98\x80", "\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},  // U+1F600: a surrogate pair
      {"\xFF", "\xFD\xFF", "\xEF\xBF\xBD"},                           // not UTF-8: U+FFFD
      {"\xC0\x80", "\xFD\xFF\xFD\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD"},   // overlong form
      {"\xED\xA0\x80", "\xFD\xFF\xFD\xFF\xFD\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE2\x82", "\xFD\xFF\xFD\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.utf8);
    EXPECT_EQ(kwreg::Utf16LeFromUtf8(row.utf8), row.utf16);
    EXPECT_EQ(kwreg::Utf8FromUtf16Le(row.utf16), row.back);
  }
  EXPECT_EQ(kwreg::Utf8FromUtf16Le("\x00\xD8"s), "\xEF\xBF\xBD");  // a lone surrogate
  // Three bytes hold one whole code unit; the byte left over is dropped, not replaced.
  EXPECT_EQ(kwreg::Utf8FromUtf16Le("A\0B"s), "A");                 // an odd last byte
}

TEST(RegistryData, ValuesFromRawDataAndBack) {
  struct Row {
    const char* what;
    std::uint32_t type;
    std::string raw;
    kwreg::RegForm form;
  };
  // A REG_SZ is held as text only when its bytes are whole, well-formed UTF-16 with a single
  // terminator at the very end. Everything else stays hex, because turning it into text and back
  // would change the bytes. The empty text is the two bytes of a terminator, which is not the same
  // as no bytes.
  const std::vector<Row> rows = {
      {"one text", REG_SZ, "a\0b\0\0\0"s, kwreg::RegForm::kText},
      {"the empty text", REG_SZ, "\0\0"s, kwreg::RegForm::kText},
      {"no terminator", REG_SZ, "a\0"s, kwreg::RegForm::kHex},
      {"two texts", REG_SZ, "a\0\0\0b\0\0\0"s, kwreg::RegForm::kHex},
      {"odd size", REG_SZ, "a\0\0"s, kwreg::RegForm::kHex},
      {"lone surrogate", REG_SZ, "\x00\xD8\0\0"s, kwreg::RegForm::kHex},
      {"nothing", REG_SZ, "", kwreg::RegForm::kHex},
      {"surrogate pair", REG_SZ, "\x3D\xD8\x00\xDE\0\0"s, kwreg::RegForm::kText},
      {"dword", REG_DWORD, "\x01\x02\x03\x04", kwreg::RegForm::kDword},
      {"short dword", REG_DWORD, "\x01\x02", kwreg::RegForm::kHex},
      {"expandable", REG_EXPAND_SZ, "a\0\0\0"s, kwreg::RegForm::kHex},
      {"quad word", REG_QWORD, "12345678", kwreg::RegForm::kHex},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    kwreg::RegValue value = kwreg::ValueFromRaw("n", row.type, row.raw);
    // The form does not alter the type: a REG_SZ held as hex is still a REG_SZ.
    EXPECT_EQ(value.type, row.type);
    EXPECT_EQ(value.form, row.form);
    // The rule behind the choice of form: whatever raw data goes in must come out again byte for
    // byte, and the reported size must agree with it.
    EXPECT_EQ(kwreg::RawDataOf(value), row.raw);
    EXPECT_EQ(kwreg::RawSizeOf(value), row.raw.size());
  }
  // In the text form the value holds UTF-8 without the terminator, so the six raw bytes become the
  // two characters ab.
  EXPECT_EQ(kwreg::ValueFromRaw("n", REG_SZ, "a\0b\0\0\0"s), kwreg::RegValue::Text("n", "ab"));
}

}  // namespace
