// Tests of TRegistry's contract through TRegistry alone, run on every system over a key of the
// test's own (RegistryTestArea): the registration's key path and values, path rules, names without
// case, value types and their errors, access rights, the two roots, Korean text in two code
// pages, listing, every value type's kind, size and data, and deleting keys. What the POSIX store
// makes of the same calls (its file, its batches) is tested beside it in RegistryTest.cpp and
// RegistryMembersTest.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringList.h"
#include "tests/platform/registry/RegistryTestArea.h"
#include "tests/platform/registry/RegistryTestChecks.h"

namespace {

using namespace std::string_literals;

// Fixture for tests that run at code page 1252. gtest builds a new fixture object for each test,
// so each gets its own area_. Tests may switch the code page and leave it switched: TearDown runs
// even after a failed ASSERT and replaces whatever they set.
class RegistryContractTest : public ::testing::Test {
 protected:
  void SetUp() override { SetACP(1252); }
  void TearDown() override { SetACP(0); }

  // Built before SetUp and destroyed after TearDown, so its constructor and destructor run outside
  // the 1252 setting. Key() has the form CurrentPath returns, with no leading backslash. Path()
  // starts with one, so it resolves from the root even while another key is open.
  RegistryTestArea area_;
};

// Runs the registration twice in full. The second pass opens the keys the first one made and
// overwrites the values, so the reader must still find exactly five names, with their data and
// types unchanged.
TEST_F(RegistryContractTest, RegistrationWritesTheSearchScopeEntry) {
  const std::string scope = area_.Key() + "\\SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes";
  for (int click = 0; click < 2; ++click) {  // a second registration leaves the same values
    SCOPED_TRACE(click);
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(reg.Access(), KEY_ALL_ACCESS);
    ASSERT_TRUE(reg.OpenKey(area_.Path(), true));
    for (const char* step : {"SOFTWARE", "Microsoft", "Internet Explorer", "SearchScopes"}) {
      EXPECT_TRUE(reg.OpenKey(step, true)) << step;  // each relative to the one before
    }
    ASSERT_TRUE(reg.OpenKey("{DAUM-0001}", true));
    EXPECT_EQ(reg.CurrentPath(), scope + "\\{DAUM-0001}");
    reg.WriteString("DisplayName", "daum");
    reg.WriteString("URL", "https://search.example/?q={searchTerms}");
    reg.WriteInteger("ShowSearchSuggestions", 1);
    reg.WriteInteger("Codepage", 65001);
    // A negative number has to survive the round trip through the stored 32-bit value: -1 is read
    // back as -1 below, still typed rdInteger.
    reg.WriteInteger("SortIndex", -1);
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
  }
  TRegistry reader;
  // The leading backslash makes the path absolute. The reader is a separate object, so what it
  // finds has come through the store and not from state kept by the writer.
  ASSERT_TRUE(reader.OpenKey("\\" + scope + "\\{DAUM-0001}", false));
  EXPECT_EQ(SortedValueNames(reader),
            (std::vector<std::string>{"Codepage", "DisplayName", "ShowSearchSuggestions",
                                      "SortIndex", "URL"}));
  EXPECT_EQ(reader.ReadString("DisplayName"), "daum");
  EXPECT_EQ(reader.ReadString("URL"), "https://search.example/?q={searchTerms}");
  EXPECT_EQ(reader.GetDataType("URL"), rdString);
  EXPECT_EQ(reader.ReadInteger("ShowSearchSuggestions"), 1);
  EXPECT_EQ(reader.ReadInteger("Codepage"), 65001);
  EXPECT_EQ(reader.ReadInteger("SortIndex"), -1);
  EXPECT_EQ(reader.GetDataType("SortIndex"), rdInteger);
}

// Table of OpenKey and KeyExists calls over one small tree. The rows run in order on the same
// store, so a key made by one row is still there for those after it.
TEST_F(RegistryContractTest, PathRules) {
  {
    TRegistry setup;
    ASSERT_TRUE(setup.OpenKey(area_.Path("SOFTWARE\\Microsoft"), true));  // creates both
    ASSERT_TRUE(setup.OpenKey(area_.Path("A\\B"), true));
  }
  const std::string area = area_.Key();
  // One call and its outcome. A failed open leaves the earlier key open, so in those rows path
  // repeats first without its leading backslash.
  struct Row {
    std::string first;  // opened first ("": nothing open)
    std::string key;
    bool canCreate;
    bool ok;
    std::string path;  // CurrentPath afterwards
  };
  // One trailing backslash is ignored, but an empty step elsewhere is refused, as are control
  // characters, 0x7F and zero bytes. A step may have 255 characters and not 256. The s suffix
  // matters in "A\0B"s: without it the literal would end at "A", a valid name, and the call would
  // create SOFTWARE\A.
  const std::vector<Row> rows = {
      {"", area + "\\SOFTWARE\\Microsoft", false, true, area + "\\SOFTWARE\\Microsoft"},
      {"", "\\" + area + "\\SOFTWARE\\Microsoft", false, true, area + "\\SOFTWARE\\Microsoft"},
      {"", area + "\\SOFTWARE\\Microsoft\\", false, true, area + "\\SOFTWARE\\Microsoft"},
      {"", "", false, true, ""},  // the root key itself
      {"", "\\", false, true, ""},
      {"", area + "\\Missing", false, false, ""},
      {"\\" + area, "SOFTWARE", false, true, area + "\\SOFTWARE"},
      {"\\" + area, "", false, true, area},  // reopens the current key
      {"\\" + area + "\\SOFTWARE", "\\" + area + "\\A", false, true,
       area + "\\A"},  // from the root
      {"\\" + area + "\\SOFTWARE", "A", false, false,
       area + "\\SOFTWARE"},  // SOFTWARE\A is missing
      {"\\" + area + "\\SOFTWARE", "Microsoft\\\\X", true, false, area + "\\SOFTWARE"},
      {"\\" + area + "\\SOFTWARE", "\\\\", true, false, area + "\\SOFTWARE"},
      {"\\" + area + "\\SOFTWARE", "a\tb", true, false, area + "\\SOFTWARE"},
      {"\\" + area + "\\SOFTWARE", "a\x7F", true, false, area + "\\SOFTWARE"},
      {"\\" + area + "\\SOFTWARE", "A\0B"s, true, false, area + "\\SOFTWARE"},
      {"\\" + area + "\\SOFTWARE", std::string(256, 'n'), true, false, area + "\\SOFTWARE"},
      {"\\" + area + "\\SOFTWARE", std::string(255, 'n'), true, true,
       area + "\\SOFTWARE\\" + std::string(255, 'n')},
      {"\\" + area, "a\\b", false, true, area + "\\A\\B"},  // case as created
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.first + " then " + row.key);
    TRegistry reg;
    if (!row.first.empty()) {
      ASSERT_TRUE(reg.OpenKey(row.first, false));
    }
    // Must come before OpenKey. A row that creates its key expects it to be absent at this point,
    // which is why canCreate turns the expected answer to false; after the call the 255-character
    // key would exist.
    EXPECT_EQ(reg.KeyExists(row.key), row.ok && !row.canCreate);
    EXPECT_EQ(reg.OpenKey(row.key, row.canCreate), row.ok);
    EXPECT_EQ(reg.CurrentPath(), row.path);
  }
  // A path deeper than 512 steps from the root is refused before anything is made.
  std::string deep = area_.Path("D");  // each step follows a '\\'
  while (std::count(deep.begin(), deep.end(), '\\') < 513) deep += "\\D";
  // The loop above stops at 513 backslashes. With one step after each, the path has 513 steps, one
  // over the limit. The first "D" must be missing afterwards, which shows that the depth is
  // checked before the first step is created.
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey(deep, true));
  EXPECT_FALSE(reg.KeyExists(area_.Path("D")));
  // None of the refused paths left a key behind.
  EXPECT_FALSE(reg.KeyExists(area_.Path("SOFTWARE\\Microsoft\\X")));
  EXPECT_FALSE(reg.KeyExists(area_.Path("Missing")));
  EXPECT_TRUE(reg.OpenKey(area_.Path("Missing"), true));  // with create it is made
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists(area_.Path("Missing")));
}

// Lookup ignores case, while listings and CurrentPath show the spelling used at creation. Writing
// under another spelling changes the data and not the stored name.
TEST_F(RegistryContractTest, NamesMatchWithoutCaseAndKeepTheirCase) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(area_.Path("SOFTWARE\\Microsoft"), true));
    reg.WriteString("DisplayName", "first");
    reg.WriteString("", "default");
  }
  TRegistry reg;
  // Differs in case from the stored path at both levels, yet CurrentPath below returns
  // "SOFTWARE\Microsoft" as it was created.
  std::string lower = area_.Path("software\\MICROSOFT");
  ASSERT_TRUE(reg.OpenKey(lower, false));
  EXPECT_EQ(reg.CurrentPath(), area_.Key() + "\\SOFTWARE\\Microsoft");
  EXPECT_TRUE(reg.ValueExists("DISPLAYNAME"));
  EXPECT_EQ(reg.ReadString("displayname"), "first");
  reg.WriteString("DISPLAYNAME", "second");
  EXPECT_EQ(reg.ReadString("DisplayName"), "second");
  // Two names and not three: the write to "DISPLAYNAME" went into "DisplayName". The empty name is
  // the key's default value and is listed like the others.
  EXPECT_EQ(SortedValueNames(reg), (std::vector<std::string>{"", "DisplayName"}));
  EXPECT_EQ(reg.ReadString(""), "default");
  // The existing parents are matched without case, so NewKey goes under SOFTWARE\Microsoft and no
  // second "microsoft" appears beside it. The KeyNames checks below confirm this at both levels.
  ASSERT_TRUE(reg.OpenKey(area_.Path("software\\microsoft\\NewKey"), true));
  reg.WriteInteger("Count", 1);
  reg.WriteInteger("COUNT", 2);
  EXPECT_EQ(SortedValueNames(reg), std::vector<std::string>{"Count"});
  EXPECT_EQ(reg.ReadInteger("count"), 2);
  ASSERT_TRUE(reg.OpenKey(area_.Path("SOFTWARE"), false));
  EXPECT_EQ(KeyNames(reg), std::vector<std::string>{"Microsoft"});
  ASSERT_TRUE(reg.OpenKey("microsoft", false));
  EXPECT_EQ(KeyNames(reg), std::vector<std::string>{"NewKey"});
}

TEST_F(RegistryContractTest, ValueTypesMissingValuesAndZeroBytes) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(area_.Path("K"), true));
  reg.WriteString("Text", "abc");
  reg.WriteInteger("Number", 0x7FFFFFFF);
  reg.WriteInteger("Min", INT32_MIN);
  // A missing text reads as empty without an error, but a missing integer raises one, since no
  // number could stand for "not there". ValueExists tells a missing text from an empty one.
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_FALSE(reg.ValueExists("Missing"));
  ExpectRegistryError([&] { reg.ReadInteger("Missing"); }, "Failed to get data for 'Missing'");
  ExpectRegistryError([&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'");
  ExpectRegistryError([&] { reg.ReadString("Number"); }, "Invalid data type for 'Number'");
  EXPECT_EQ(reg.ReadInteger("Number"), 0x7FFFFFFF);
  reg.CloseKey();

  TRegistry other;
  ASSERT_TRUE(other.OpenKey(area_.Path("K"), false));
  EXPECT_EQ(other.ReadInteger("Min"), INT32_MIN);
  other.WriteString("Number", "now text");  // a write replaces a value of another type
  EXPECT_EQ(other.ReadString("Number"), "now text");
  other.WriteString("Zero", "ab\0cd"s);  // a text is stored up to its first zero byte
  EXPECT_EQ(other.ReadString("Zero"), "ab");
  // The size counts bytes of UTF-16 with the terminator: "ab" is two characters plus one, at two
  // bytes each, so 6. The "cd" after the zero byte was not stored.
  EXPECT_EQ(other.GetDataSize("Zero"), 6);
  // A name with a zero byte names no value: nothing is written, read or found under it.
  ExpectRegistryError([&] { other.WriteString("a\0b"s, "x"); }, "Failed to set data for 'a'");
  ExpectRegistryError([&] { other.WriteInteger("a\0b"s, 1); }, "Failed to set data for 'a'");
  // Gives a name cut at its zero byte something to hit. Without this value, the three checks below
  // would pass even if "a\0b" were shortened to "a", because "a" would be missing too.
  other.WriteString("a", "plain a");
  EXPECT_EQ(other.ReadString("a\0b"s), "");
  EXPECT_FALSE(other.ValueExists("a\0b"s));
  EXPECT_FALSE(other.DeleteValue("a\0b"s));
  EXPECT_EQ(other.ReadString("a"), "plain a");
}

// DeleteValue reports failure through its result and does not raise: false with no key open, for a
// name already deleted and for one never written.
TEST_F(RegistryContractTest, DeleteValue) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(area_.Path("K"), true));
    reg.WriteString("A", "1");
    reg.WriteString("B", "2");
  }
  TRegistry reg;
  EXPECT_FALSE(reg.DeleteValue("A"));  // no key open
  ASSERT_TRUE(reg.OpenKey(area_.Path("K"), false));
  EXPECT_TRUE(reg.DeleteValue("a"));
  EXPECT_FALSE(reg.ValueExists("A"));
  EXPECT_FALSE(reg.DeleteValue("A"));
  EXPECT_FALSE(reg.DeleteValue("Never"));
  reg.WriteString("A", "again");  // written after its deletion: the new one counts
  EXPECT_TRUE(reg.DeleteValue("B"));
  reg.CloseKey();
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKey(area_.Path("K"), false));
  EXPECT_EQ(SortedValueNames(reader), std::vector<std::string>{"A"});
  EXPECT_EQ(reader.ReadString("A"), "again");
}

// First the calls with no key open, then one pass for each access mask. Refused writes raise an
// error, while a refused OpenKey or DeleteValue returns false.
TEST_F(RegistryContractTest, WritesWithoutAnOpenKeyOrRightsAreRefused) {
  {
    TRegistry reg;
    ExpectRegistryError([&] { reg.WriteString("Name", "x"); }, "Failed to set data for 'Name'");
    ExpectRegistryError([&] { reg.WriteInteger("N", 1); }, "Failed to set data for 'N'");
    ExpectRegistryError([&] { reg.WriteRawData("R", REG_BINARY, "b"); },
                        "Failed to set data for 'R'");
    EXPECT_EQ(reg.ReadString("Name"), "");
    ExpectRegistryError([&] { reg.ReadInteger("N"); }, "Failed to get data for 'N'");
    ASSERT_TRUE(reg.OpenKey(area_.Path("Existing"), true));
    reg.WriteString("Kept", "k");
  }
  struct Row {
    std::uint32_t access;
    bool canCreateKeys;
    bool canWrite;
  };
  // Creating keys and setting values are separate rights. KEY_WRITE contains both, KEY_SET_VALUE
  // and KEY_CREATE_SUB_KEY one each, and KEY_READ neither.
  const Row rows[] = {
      {KEY_ALL_ACCESS, true, true},      {KEY_READ, false, false},
      {KEY_WRITE, true, true},           {KEY_SET_VALUE, false, true},
      {KEY_CREATE_SUB_KEY, true, false}, {KEY_QUERY_VALUE, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.access);
    TRegistry reg(row.access);
    EXPECT_EQ(reg.Access(), row.access);
    EXPECT_TRUE(reg.OpenKey(area_.Path("Existing"), false));  // opening is always allowed
    EXPECT_EQ(reg.ReadString("Kept"), "k");                   // and so is reading
    // The mask in the name gives each row a key of its own. With a shared name, a key made by the
    // KEY_ALL_ACCESS row would let OpenKey succeed for KEY_READ, which may open existing keys.
    const std::string newKey = "New" + std::to_string(row.access);
    EXPECT_EQ(reg.OpenKey(newKey, true), row.canCreateKeys);
    EXPECT_EQ(reg.KeyExists(area_.Path("Existing\\" + newKey)), row.canCreateKeys);
    // Where the new key was created it is now the open one, so the test goes back to Existing
    // before trying values. Otherwise "Kept" would not be there to delete.
    ASSERT_TRUE(reg.OpenKey(area_.Path("Existing"), false));
    if (row.canWrite) {
      reg.WriteString("V", "x");
      EXPECT_EQ(reg.ReadString("V"), "x");
      // Removes the value again so that the next row starts without "V", and so that the last
      // listing shows "Kept" alone only if the refused writes left nothing.
      EXPECT_TRUE(reg.DeleteValue("V"));
    } else {
      ExpectRegistryError([&] { reg.WriteString("V", "x"); }, "Failed to set data for 'V'");
      ExpectRegistryError([&] { reg.WriteExpandString("V", "x"); }, "Failed to set data for 'V'");
      EXPECT_FALSE(reg.DeleteValue("Kept"));
      EXPECT_FALSE(reg.ValueExists("V"));
    }
    reg.CloseKey();
  }
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKey(area_.Path("Existing"), false));
  EXPECT_EQ(SortedValueNames(reader), std::vector<std::string>{"Kept"});
}

// Changing the root closes the open key, so a key must be opened again even after going back to
// the first root. The same path under the other root is a different place.
TEST_F(RegistryContractTest, TheTwoRoots) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(area_.Path("K"), true));
  reg.WriteString("V", "user");
  reg.SetRootKey(HKEY_LOCAL_MACHINE);  // closes the key
  EXPECT_EQ(reg.RootKey(), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentPath(), "");
  ExpectRegistryError([&] { reg.WriteString("V", "x"); }, "Failed to set data for 'V'");
  EXPECT_FALSE(reg.KeyExists(area_.Path()));  // the area is the current user's alone
  EXPECT_FALSE(reg.OpenKey(area_.Path(), false));
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(area_.Path("K"), false));
  EXPECT_EQ(reg.ReadString("V"), "user");

  // A root handle that is neither root opens nothing.
  reg.SetRootKey(nullptr);
  EXPECT_EQ(reg.RootKey(), nullptr);
  EXPECT_FALSE(reg.OpenKey(area_.Path("K"), true));
  // With a valid root, the empty path names the root itself and exists, as PathRules shows. Here
  // there is no root to name, so even this is false.
  EXPECT_FALSE(reg.KeyExists(""));
  EXPECT_FALSE(reg.DeleteKey(area_.Path("K")));
}

// Each code page writes the same Korean texts in its own bytes, and both then read them. This
// holds only if the store keeps characters and converts at each call with the code page set at
// that moment, not the one used for writing.
TEST_F(RegistryContractTest, KoreanTextInTwoCodePages) {
  const std::string utf8Name = "\xED\x91\x9C\xEC\x8B\x9C\xEC\x9D\xB4\xEB\xA6\x84";   // 표시이름
  const std::string utf8Text = "\xEB\x8B\xA4\xEC\x9D\x8C \xEA\xB2\x80\xEC\x83\x89";  // 다음 검색
  const std::string utf8Key = "\xEA\xB2\x80\xEC\x83\x89";                            // 검색
  struct Row {
    unsigned codePage;
    std::string name, text, key;  // in that code page
  };
  const std::vector<Row> rows = {
      {949, "\xC7\xA5\xBD\xC3\xC0\xCC\xB8\xA7", "\xB4\xD9\xC0\xBD \xB0\xCB\xBB\xF6",
       "\xB0\xCB\xBB\xF6"},
      {65001, utf8Name, utf8Text, utf8Key},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.codePage);
    // Has to be set before any name or text is passed, because the byte strings of the row have
    // meaning in this code page alone.
    SetACP(row.codePage);
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(area_.Path(row.key), true));
      EXPECT_EQ(reg.CurrentPath(), area_.Key() + "\\" + row.key);
      reg.WriteString(row.name, row.text);
      reg.WriteExpandString("Path", "%HOME%\\" + row.key);
    }
    for (const Row& other : rows) {  // what one code page wrote, the other reads in its own
      SCOPED_TRACE(other.codePage);
      SetACP(other.codePage);
      TRegistry reader;
      ASSERT_TRUE(reader.OpenKey(area_.Path(), false));
      EXPECT_EQ(KeyNames(reader), std::vector<std::string>{other.key});
      ASSERT_TRUE(reader.OpenKey(other.key, false));
      // "Path" comes first in both code pages, since its first byte 0x50 is lower than 0xC7 and
      // 0xED, the first bytes of the Korean name.
      EXPECT_EQ(SortedValueNames(reader), (std::vector<std::string>{"Path", other.name}));
      EXPECT_EQ(reader.ReadString(other.name), other.text);
      EXPECT_EQ(reader.ReadString("Path"), "%HOME%\\" + other.key);
    }
    // The inner loop ends with the last row's code page, 65001. Without switching back, the key
    // name of the 949 row would be taken as UTF-8 and the key would not be found. Deleting it
    // makes the next round prove its own writes.
    SetACP(row.codePage);
    TRegistry cleaner;
    ASSERT_TRUE(cleaner.DeleteKey(area_.Path(row.key)));
  }
  // A character the code page lacks reads as "?".
  SetACP(65001);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(area_.Path(), true));
    reg.WriteString("Face", "\xF0\x9F\x98\x80 \xEA\xB0\x80");  // U+1F600 and 가
  }
  SetACP(949);
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKey(area_.Path(), false));
  // The character takes four bytes in UTF-8 and two units in UTF-16, yet reads as a single "?".
  // The rest of the text is still converted: 가 comes back as B0 A1.
  EXPECT_EQ(reader.ReadString("Face"), "? \xB0\xA1");
}

// Listings hold the direct subkeys or values of the open key. The list passed in is emptied first,
// even when no key is open and nothing can be added.
TEST_F(RegistryContractTest, KeyAndValueNames) {
  {
    TRegistry reg;
    // Opening a deep path creates the steps above it, so three calls make five keys under the
    // area. The last one opened, Kw\Alphabet, stays open for the write after the loop.
    for (const char* key : {"Kw\\beta", "Kw\\Alpha\\Deep", "Kw\\Alphabet"}) {
      ASSERT_TRUE(reg.OpenKey(area_.Path(key), true)) << key;
    }
    reg.WriteString("X", "y");  // in Kw\Alphabet
    ASSERT_TRUE(reg.OpenKey(area_.Path("Kw"), false));
    for (const char* name : {"Text", "Number", ""}) reg.WriteString(name, "v");
  }
  TRegistry reg;
  TStringList list;
  list.Add("left over");
  reg.GetKeyNames(list);  // no key open: only cleared
  EXPECT_EQ(list.Count(), 0);
  list.Add("left over");
  reg.GetValueNames(list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(reg.HasSubKeys());

  ASSERT_TRUE(reg.OpenKey(area_.Path(), false));
  // Alpha, Alphabet and beta are not listed here, because they are a level further down.
  EXPECT_EQ(KeyNames(reg), std::vector<std::string>{"Kw"});
  EXPECT_TRUE(SortedValueNames(reg).empty());
  ASSERT_TRUE(reg.OpenKey("kw", false));
  EXPECT_EQ(KeyNames(reg), (std::vector<std::string>{"Alpha", "Alphabet", "beta"}));
  EXPECT_TRUE(reg.HasSubKeys());
  EXPECT_EQ(SortedValueNames(reg), (std::vector<std::string>{"", "Number", "Text"}));
  ASSERT_TRUE(reg.OpenKey("Alpha\\Deep", false));
  EXPECT_TRUE(KeyNames(reg).empty());
  EXPECT_FALSE(reg.HasSubKeys());
  ASSERT_TRUE(reg.OpenKey(area_.Path("Kw\\Alphabet"), false));
  EXPECT_EQ(SortedValueNames(reg), std::vector<std::string>{"X"});
}

// Values of every type the platform names, written through the members that write them.
void WriteEveryType(TRegistry& reg) {
  reg.WriteString("Text", "ab");
  reg.WriteExpandString("Path", "%X%");
  reg.WriteInteger("Number", 12);
  const unsigned char blob[] = {0x01, 0x02, 0x03};
  reg.WriteBinaryData("Blob", blob, sizeof blob);
  // A null pointer is accepted along with size 0 and stores an empty value. With a size above 0 it
  // is refused, as RawDataIsKeptByteForByte checks.
  reg.WriteBinaryData("Empty", nullptr, 0);
  // Ten bytes of UTF-16, low byte first: "a", its terminator, "b", its terminator and the zero
  // that ends the list. The s suffix keeps the zero bytes, at which a plain literal would be cut.
  reg.WriteRawData("Multi", REG_MULTI_SZ, "a\0\0\0b\0\0\0\0\0"s);
  reg.WriteRawData("Big", REG_QWORD, "\x88\x77\x66\x55\x44\x33\x22\x11"s);
  reg.WriteRawData("Nothing", REG_NONE, "");
  reg.WriteString("", "default");
}

TEST_F(RegistryContractTest, KindSizeAndTypeOfEveryValueType) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(area_.Path("Kw"), true));
  WriteEveryType(reg);
  // Expected answers for one value written by WriteEveryType. kind is the coarse class and type
  // the platform's own number, which is what tells apart the types sharing rdUnknown.
  struct Row {
    const char* name;
    TRegDataType kind;
    std::int32_t size;  // as the platform stores the data
    std::uint32_t type;
  };
  // Text sizes include the terminator at two bytes a character: "%X%" gives (3 + 1) * 2 = 8 and
  // "default" gives (7 + 1) * 2 = 16. Raw data counts as given.
  const std::vector<Row> rows = {
      {"Text", rdString, 6, REG_SZ},  // "ab" and its terminator in UTF-16
      {"Path", rdExpandString, 8, REG_EXPAND_SZ},
      {"Number", rdInteger, 4, REG_DWORD},
      {"Blob", rdBinary, 3, REG_BINARY},
      {"Empty", rdBinary, 0, REG_BINARY},
      {"Multi", rdUnknown, 10, REG_MULTI_SZ},
      {"Big", rdUnknown, 8, REG_QWORD},
      {"Nothing", rdUnknown, 0, REG_NONE},
      {"", rdString, 16, REG_SZ},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TRegDataInfo info;
    ASSERT_TRUE(reg.GetDataInfo(row.name, info));
    EXPECT_EQ(info.RegData, row.kind);
    EXPECT_EQ(info.DataSize, row.size);
    EXPECT_EQ(info.RawType, row.type);
    EXPECT_EQ(reg.GetDataType(row.name), row.kind);
    EXPECT_EQ(reg.GetDataSize(row.name), row.size);
  }
  // Filled with values that are wrong on purpose, so the checks below can see that a failed
  // GetDataInfo resets all three fields and does not leave them alone.
  TRegDataInfo info{rdBinary, 5, 7};
  EXPECT_FALSE(reg.GetDataInfo("Missing", info));
  EXPECT_EQ(info.RegData, rdUnknown);
  EXPECT_EQ(info.DataSize, 0);
  EXPECT_EQ(info.RawType, 0u);
  EXPECT_EQ(reg.GetDataType("Missing"), rdUnknown);
  // The size is -1 and not 0, because 0 is a real answer for an existing value such as "Empty".
  EXPECT_EQ(reg.GetDataSize("Missing"), -1);
  reg.CloseKey();
  EXPECT_EQ(reg.GetDataSize("Text"), -1);  // no key open
}

// ReadBinaryData returns the number of bytes copied. It takes binary data and the types reported
// as rdUnknown, and refuses texts and integers.
TEST_F(RegistryContractTest, ReadingBinaryMultiTextAndQuadWordData) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(area_.Path("Kw"), true));
  WriteEveryType(reg);
  char buffer[16] = {};
  EXPECT_EQ(reg.ReadBinaryData("Blob", buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "\x01\x02\x03");
  EXPECT_EQ(reg.ReadBinaryData("Multi", buffer, sizeof buffer), 10);
  EXPECT_EQ(std::string(buffer, 10), "a\0\0\0b\0\0\0\0\0"s);
  std::uint64_t big = 0;
  EXPECT_EQ(reg.ReadBinaryData("Big", &big, sizeof big), 8);
  // The bytes were written from 88 to 11. Read into an integer on a little-endian machine, the
  // first is the lowest, which gives 0x1122334455667788.
  EXPECT_EQ(big, 0x1122334455667788u);
  EXPECT_EQ(reg.ReadBinaryData("Nothing", nullptr, 0), 0);
  EXPECT_EQ(reg.ReadBinaryData("Empty", nullptr, 0), 0);
  // A missing value gives 0, the same as an empty one, so a caller who needs the difference has to
  // ask ValueExists or GetDataSize.
  EXPECT_EQ(reg.ReadBinaryData("Missing", buffer, sizeof buffer), 0);
  // Texts and numbers are no binary data, and data larger than the buffer is refused, as the
  // platform's object refuses it.
  ExpectRegistryError([&] { reg.ReadBinaryData("Text", buffer, sizeof buffer); },
                      "Invalid data type for 'Text'");
  ExpectRegistryError([&] { reg.ReadBinaryData("Number", buffer, sizeof buffer); },
                      "Invalid data type for 'Number'");
  // The value has 10 bytes and the buffer is said to hold 9. The call raises the type error and
  // does not copy a part.
  ExpectRegistryError([&] { reg.ReadBinaryData("Multi", buffer, 9); },
                      "Invalid data type for 'Multi'");
  // The other reads keep their types.
  ExpectRegistryError([&] { reg.ReadString("Multi"); }, "Invalid data type for 'Multi'");
  ExpectRegistryError([&] { reg.ReadInteger("Big"); }, "Invalid data type for 'Big'");
  // The variable reference comes back as written: ReadString does not expand it.
  EXPECT_EQ(reg.ReadString("Path"), "%X%");
  EXPECT_EQ(reg.ReadString(""), "default");
}

TEST_F(RegistryContractTest, RawDataIsKeptByteForByte) {
  // Needed for the texts with 가: the expand string below is written in this code page, and
  // ReadString has to return B0 A1 for it.
  SetACP(949);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(area_.Path("Kw"), true));
  struct Row {
    const char* name;
    std::uint32_t type;
    std::string data;
  };
  // Many rows are malformed for their type: texts without a terminator or with half a character,
  // and a REG_DWORD of two bytes. WriteRawData takes type and data as given, so none of this is
  // repaired or refused.
  const std::vector<Row> rows = {
      {"Text", REG_SZ, "\x00\xAC\0\0"s},        // one text: 가
      {"Cut", REG_SZ, "A\0"s},                  // no terminator
      {"Odd", REG_SZ, "A\0B"s},                 // an odd size
      {"Two", REG_SZ, "a\0\0\0b\0\0\0"s},       // two texts in one
      {"Bare", REG_EXPAND_SZ, "%\0X\0%\0"s},    // no terminator
      {"Multi", REG_MULTI_SZ, "a\0\0\0\0\0"s},  // one text and the list's end
      {"Big", REG_QWORD, "\x01\0\0\0\0\0\0\x80"s},
      {"Count", REG_DWORD, "\x07\0\0\0"s},
      {"Short", REG_DWORD, "\x07\0"s},
      {"Odd type", 0x12345, "\xDE\xAD"s},
  };
  for (const Row& row : rows) reg.WriteRawData(row.name, row.type, row.data);
  const unsigned char bytes[] = {0x00, 0xFF, 0x10};
  reg.WriteBinaryData("Blob", bytes, sizeof bytes);
  reg.WriteExpandString("Path", "%HOME%\\\xB0\xA1");  // 가 in code page 949
  // Both bad arguments, a null pointer with a size and a negative size, are refused before a value
  // is made, so "Bad" must not exist afterwards.
  ExpectRegistryError([&] { reg.WriteBinaryData("Bad", nullptr, 2); },
                      "Failed to set data for 'Bad'");
  ExpectRegistryError([&] { reg.WriteBinaryData("Bad", bytes, -1); },
                      "Failed to set data for 'Bad'");
  EXPECT_FALSE(reg.ValueExists("Bad"));
  reg.CloseKey();

  TRegistry reader(KEY_READ);
  ASSERT_TRUE(reader.OpenKey(area_.Path("Kw"), false));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::uint32_t type = 0;
    std::string data;
    ASSERT_TRUE(reader.ReadRawData(row.name, type, data));
    EXPECT_EQ(type, row.type);
    EXPECT_EQ(data, row.data);
  }
  // Preset so that a failed ReadRawData can be seen to leave both outputs alone, unlike
  // GetDataInfo, which resets its result.
  std::uint32_t type = 99;
  std::string data = "kept";
  EXPECT_FALSE(reader.ReadRawData("Missing", type, data));
  EXPECT_EQ(type, 99u);  // left as they were
  EXPECT_EQ(data, "kept");
  ASSERT_TRUE(reader.ReadRawData("Blob", type, data));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(data, "\x00\xFF\x10"s);
  ASSERT_TRUE(reader.ReadRawData("Path", type, data));
  EXPECT_EQ(type, REG_EXPAND_SZ);
  // Unlike raw writes, WriteExpandString converts the text and adds a terminator: eight characters
  // and the zero, two bytes each, make 18 bytes. 가 is U+AC00, stored as 00 AC.
  EXPECT_EQ(data, "%\0H\0O\0M\0E\0%\0\\\0\x00\xAC\0\0"s);
  // Texts read up to their first zero character, whatever their terminator.
  EXPECT_EQ(reader.ReadString("Text"), "\xB0\xA1");
  EXPECT_EQ(reader.ReadString("Cut"), "A");
  // The three bytes hold "A" and half a character, and the odd byte is dropped.
  EXPECT_EQ(reader.ReadString("Odd"), "A");
  EXPECT_EQ(reader.ReadString("Two"), "a");
  EXPECT_EQ(reader.ReadString("Bare"), "%X%");
  EXPECT_EQ(reader.ReadInteger("Count"), 7);
  // The type is REG_DWORD, but two bytes are not a whole integer, so the length is checked as well
  // as the type.
  ExpectRegistryError([&] { reader.ReadInteger("Short"); }, "Invalid data type for 'Short'");
  ExpectRegistryError([&] { reader.WriteRawData("Count", REG_DWORD, "\0\0\0\0"s); },
                      "Failed to set data for 'Count'");  // no KEY_SET_VALUE
}

// DeleteKey removes a whole branch by relative or absolute path and leaves the open key as it was.
// Paths it cannot accept return false and delete nothing.
TEST_F(RegistryContractTest, DeleteKeyTakesTheSubkeysAlong) {
  {
    TRegistry reg;
    for (const char* key : {"Kw\\beta\\Inner", "Kw\\Alpha\\Deep", "Kw\\Alphabet"}) {
      ASSERT_TRUE(reg.OpenKey(area_.Path(key), true)) << key;
      reg.WriteString("V", key);
    }
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(area_.Path("Kw"), false));
  EXPECT_TRUE(reg.DeleteKey("ALPHA"));  // relative, without regard to case
  EXPECT_FALSE(reg.KeyExists("Alpha\\Deep"));
  EXPECT_FALSE(reg.KeyExists("Alpha"));
  EXPECT_TRUE(reg.KeyExists("Alphabet"));  // a name that only begins alike stays
  EXPECT_EQ(KeyNames(reg), (std::vector<std::string>{"Alphabet", "beta"}));
  EXPECT_FALSE(reg.DeleteKey("Alpha"));  // already gone
  EXPECT_FALSE(reg.DeleteKey("Missing"));
  EXPECT_FALSE(reg.DeleteKey("\\"));  // the root key itself
  EXPECT_FALSE(reg.DeleteKey(""));
  EXPECT_FALSE(reg.DeleteKey("a\\\\b"));
  // The name must not be cut at the zero byte, which would delete "beta". That the next call can
  // still delete "beta" shows it was left in place.
  EXPECT_FALSE(reg.DeleteKey("beta\0x"s));
  EXPECT_TRUE(reg.DeleteKey(area_.Path("Kw\\beta")));  // absolute, with a subkey and values
  EXPECT_EQ(reg.CurrentPath(), area_.Key() + "\\Kw");
  reg.CloseKey();

  TRegistry reader(KEY_READ);  // deleting is the system's to allow, not the object's
  ASSERT_TRUE(reader.OpenKey(area_.Path("Kw"), false));
  EXPECT_EQ(KeyNames(reader), std::vector<std::string>{"Alphabet"});
  // Succeeds on an object opened with KEY_READ, although the same mask refuses value writes and
  // DeleteValue in the rights test above.
  EXPECT_TRUE(reader.DeleteKey("Alphabet"));
  EXPECT_FALSE(reader.HasSubKeys());
}

// Deleting a branch does not close an object's key inside it. The object keeps its path, but reads
// find nothing, writes raise an error and relative paths fail until a key is opened from the root.
TEST_F(RegistryContractTest, TheOpenKeyDeletedStaysOpenAsADeletedKey) {
  {
    TRegistry setup;
    ASSERT_TRUE(setup.OpenKey(area_.Path("Kw\\Alpha\\Deep"), true));
    setup.WriteString("X", "y");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(area_.Path("Kw\\Alpha\\Deep"), false));
  EXPECT_TRUE(reg.DeleteKey(area_.Path("Kw\\Alpha")));  // above the open key
  EXPECT_EQ(reg.CurrentPath(), area_.Key() + "\\Kw\\Alpha\\Deep");
  EXPECT_FALSE(reg.ValueExists("X"));
  EXPECT_EQ(reg.ReadString("X"), "");
  EXPECT_FALSE(reg.DeleteValue("X"));
  ExpectRegistryError([&] { reg.WriteString("X", "z"); }, "Failed to set data for 'X'");
  // With a live key open, the empty path reopens that key and succeeds. Here the key is gone, so
  // this fails, and creating "Sub" below it does not bring it back.
  EXPECT_FALSE(reg.OpenKey("", false));  // relative to the deleted key
  EXPECT_FALSE(reg.OpenKey("Sub", true));
  EXPECT_FALSE(reg.KeyExists("Sub"));

  // Opened again from the root, it is created anew.
  ASSERT_TRUE(reg.OpenKey(area_.Path("Kw\\Alpha\\Deep"), true));
  reg.WriteString("Y", "new");
  reg.CloseKey();
  TRegistry other;
  ASSERT_TRUE(other.OpenKey(area_.Path("Kw\\Alpha\\Deep"), false));
  // "X" is absent, so the key at the same path is a new one and has not regained the values of the
  // deleted key.
  EXPECT_EQ(SortedValueNames(other), std::vector<std::string>{"Y"});
}

}  // namespace
