// Tests of TRegistry over a store in a temporary folder, as the store's file shows them: the
// registration's key path and values, names without case, value types, access rights, the two
// roots, code pages, what a hand-written file keeps, a corrupt file left alone, and where the
// store lives. The contract's cases through TRegistry alone are in RegistryContractTest.cpp.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/CodePage.h"
#include "tests/platform/registry/RegistryTestChecks.h"

namespace {

using kwregtest::ReadFileBytes;
using kwregtest::TempStore;
using kwregtest::WriteFileBytes;

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetACP(1252); }
  void TearDown() override { SetACP(0); }

  // Built before SetUp and destroyed after TearDown, so KWREG_HOME points at the temporary folder
  // for the whole test body.
  TempStore store_;
};

TEST_F(RegistryTest, RegistrationWritesTheSearchScopeEntry) {
  {
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(reg.Access(), KEY_ALL_ACCESS);
    // A name without a leading backslash is opened below the current key, so the four calls
    // descend one level each.
    for (const char* step : {"SOFTWARE", "Microsoft", "Internet Explorer", "SearchScopes"}) {
      EXPECT_TRUE(reg.OpenKey(step, true)) << step;
    }
    ASSERT_TRUE(reg.OpenKey("{DAUM-0001}", true));
    EXPECT_EQ(reg.CurrentPath(),
              "SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes\\{DAUM-0001}");
    reg.WriteString("DisplayName", "daum");
    reg.WriteString("URL", "https://search.example/?q={searchTerms}");
    reg.WriteInteger("ShowSearchSuggestions", 1);
    reg.WriteInteger("Codepage", 65001);
    // Integers are stored as 32-bit dwords in eight hex digits: -1 becomes ffffffff and 65001
    // becomes 0000fde9.
    reg.WriteInteger("SortIndex", -1);
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
  }
  // Every created level has a section of its own, parent before child, even when it holds no
  // values. Values stand in the order they were written, and a blank line ends each section.
  const std::string expected =
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER]\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE]\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Microsoft]\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Internet Explorer]\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes]\n\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes\\{DAUM-0001}]\n"
      "\"DisplayName\"=\"daum\"\n"
      "\"URL\"=\"https://search.example/?q={searchTerms}\"\n"
      "\"ShowSearchSuggestions\"=dword:00000001\n"
      "\"Codepage\"=dword:0000fde9\n"
      "\"SortIndex\"=dword:ffffffff\n\n";
  EXPECT_EQ(ReadFileBytes(store_.UserFile()), expected);

  // A second registration leaves the same file.
  {
    // This time the path is opened in two calls instead of five, and the block ends without
    // CloseKey. Equal bytes show that rewriting a value replaces it in place rather than adding a
    // second line or moving it.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes", true));
    ASSERT_TRUE(reg.OpenKey("{DAUM-0001}", true));
    reg.WriteString("DisplayName", "daum");
    reg.WriteString("URL", "https://search.example/?q={searchTerms}");
    reg.WriteInteger("ShowSearchSuggestions", 1);
    reg.WriteInteger("Codepage", 65001);
    reg.WriteInteger("SortIndex", -1);
  }  // destruction commits
  EXPECT_EQ(ReadFileBytes(store_.UserFile()), expected);

  // A new object has nothing gathered, so these values must come from the file. The leading
  // backslash makes the path start at the root.
  TRegistry reader;
  ASSERT_TRUE(
      reader.OpenKey("\\SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes\\{DAUM-0001}", false));
  EXPECT_EQ(reader.ReadString("URL"), "https://search.example/?q={searchTerms}");
  // The dword ffffffff has to come back as the signed number -1, not as 4294967295.
  EXPECT_EQ(reader.ReadInteger("SortIndex"), -1);
  EXPECT_EQ(reader.ReadInteger("Codepage"), 65001);
}

TEST_F(RegistryTest, NamesMatchWithoutCaseAndKeepTheirCase) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Microsoft", true));
    reg.WriteString("DisplayName", "first");
    reg.WriteString("", "default");
  }
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("software\\MICROSOFT", false));
    // The path is reported in the case the store holds, not the case used to open it.
    EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Microsoft");
    EXPECT_TRUE(reg.ValueExists("DISPLAYNAME"));
    EXPECT_EQ(reg.ReadString("displayname"), "first");
    // Only the data changes here: the hive checked below must still name the value DisplayName,
    // with the data "second".
    reg.WriteString("DISPLAYNAME", "second");
    EXPECT_EQ(reg.ReadString("DisplayName"), "second");  // this object sees its own write
    ASSERT_TRUE(reg.OpenKey("\\software\\microsoft\\NewKey", true));
    // Both writes fall into one batch, before the file knows the value. They must merge into one
    // entry with the first name's case and the last data, Count = 2.
    reg.WriteInteger("Count", 1);
    reg.WriteInteger("COUNT", 2);
  }
  const std::string text = ReadFileBytes(store_.UserFile());
  kwreg::RegHive hive = kwregtest::ParseUserHive(text);
  // The four keys are the root, SOFTWARE, Microsoft and NewKey; a fifth would mean that a
  // differently cased path had created a duplicate.
  EXPECT_EQ(hive.KeyCount(), 4u) << text;
  EXPECT_EQ(kwregtest::ValueIn(hive, "SOFTWARE\\Microsoft", "displayname"),
            kwreg::RegValue::Text("DisplayName", "second"));
  // The empty name is the key's default value, and it must survive the later commit that changed
  // its neighbours.
  EXPECT_EQ(kwregtest::ValueIn(hive, "SOFTWARE\\Microsoft", ""),
            kwreg::RegValue::Text("", "default"));
  EXPECT_EQ(hive.PathOf(*hive.FindKey("software\\microsoft\\newkey")),
            "SOFTWARE\\Microsoft\\NewKey");
  EXPECT_EQ(kwregtest::ValueIn(hive, "SOFTWARE\\Microsoft\\NewKey", "count"),
            kwreg::RegValue::Dword("Count", 2));
}

TEST_F(RegistryTest, KeysCreatedInABatchKeepTheCaseTheyWereCreatedWith) {
  {
    TRegistry seed;
    ASSERT_TRUE(seed.OpenKey("SOFTWARE\\Kw", true));
    seed.WriteString("a", "1");
  }
  TRegistry reg;
  // The store has SOFTWARE\Kw; New and Deeper are only this batch's until the commit.
  ASSERT_TRUE(reg.OpenKey("software\\kw\\New\\Deeper", true));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Kw\\New\\Deeper");
  // NEW can be found only among the keys gathered in this object, so lookups without create must
  // search the batch as well as the store, again ignoring case.
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\KW\\NEW", false));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Kw\\New");
  EXPECT_TRUE(reg.KeyExists("deeper"));
  // Names must match as whole path steps: "Deep" is a mere prefix of the pending key Deeper, and
  // "DeeperStill" merely begins with it.
  EXPECT_FALSE(reg.KeyExists("Deep"));
  EXPECT_FALSE(reg.KeyExists("DeeperStill"));
  // A failed open leaves the current key as it was. The next open depends on this, since its
  // relative path is resolved below New.
  EXPECT_FALSE(reg.OpenKey("Other", false));
  // A new step below a created one: the created steps keep their case, the new one its own.
  ASSERT_TRUE(reg.OpenKey("DEEPER\\Leaf", true));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Kw\\New\\Deeper\\Leaf");
  // A second object sees only the committed store, so New is still missing for it although reg has
  // moved through several keys. Gathered keys without values are not committed by moving on.
  TRegistry other;
  EXPECT_FALSE(other.KeyExists("SOFTWARE\\Kw\\New"));
  reg.CloseKey();
  const kwreg::RegHive hive = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
  const kwreg::RegKey* leaf = hive.FindKey("software\\kw\\new\\deeper\\leaf");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(hive.PathOf(*leaf), "SOFTWARE\\Kw\\New\\Deeper\\Leaf");
  EXPECT_EQ(hive.KeyCount(), 6u);  // the root key, SOFTWARE, Kw and the three created
}

TEST_F(RegistryTest, ValueTypesInTheFile) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("K", true));
    reg.WriteString("Text", "abc");
    // The largest and smallest 32-bit integers; the smallest must appear as dword:80000000.
    reg.WriteInteger("Number", 0x7FFFFFFF);
    reg.WriteInteger("Min", INT32_MIN);
  }
  TRegistry other;
  ASSERT_TRUE(other.OpenKey("K", false));
  // Number keeps its place between Text and Min although its type changes from dword to text.
  other.WriteString("Number", "now text");              // replaces a value of another type
  // The length 5 is passed explicitly because the constructor from a plain literal would already
  // stop at the zero byte, and the test would never hand one to WriteString.
  other.WriteString("Zero", std::string("ab\0cd", 5));  // up to its first zero byte
  other.CloseKey();
  // One search for the four lines together checks their order as well as their contents.
  EXPECT_NE(ReadFileBytes(store_.UserFile())
                .find("\"Text\"=\"abc\"\n\"Number\"=\"now text\"\n\"Min\"=dword:80000000\n"
                      "\"Zero\"=\"ab\"\n"),
            std::string::npos)
      << ReadFileBytes(store_.UserFile());
}

TEST_F(RegistryTest, DeletedValuesLeaveTheFile) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("K", true));
    reg.WriteString("A", "1");
    reg.WriteString("B", "2");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("K", false));
  // The stored name is A, so deletion ignores case too. The deletion is only gathered at this
  // point, and the write that follows must override it in the same batch.
  EXPECT_TRUE(reg.DeleteValue("a"));
  reg.WriteString("A", "again");  // written after its deletion: the new one counts
  EXPECT_TRUE(reg.DeleteValue("B"));
  reg.CloseKey();
  kwreg::RegHive hive = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
  EXPECT_EQ(kwregtest::ValueIn(hive, "K", "A"), kwreg::RegValue::Text("A", "again"));
  // B was deleted and not written again, so the commit has to drop its line from the file.
  EXPECT_FALSE(kwregtest::ValueIn(hive, "K", "B").has_value());
}

TEST_F(RegistryTest, ChangesAreSeenByOthersAfterTheCommit) {
  TRegistry writer;
  ASSERT_TRUE(writer.OpenKey("K", true));
  writer.WriteString("A", "1");
  TRegistry reader;
  EXPECT_FALSE(reader.KeyExists("K"));
  // Neither creating the key nor writing the value touches the disk: before the first commit there
  // is no file at all.
  EXPECT_FALSE(kwregtest::FileExists(store_.UserFile()));
  // Commit writes the batch but keeps K open, which lets the writer go on with WriteString below
  // without opening it again.
  writer.Commit();
  EXPECT_TRUE(reader.KeyExists("K"));
  ASSERT_TRUE(reader.OpenKey("K", false));
  EXPECT_EQ(reader.ReadString("A"), "1");
  writer.WriteString("A", "2");
  // The writer's second value is still pending, so the reader gets the committed one.
  EXPECT_EQ(reader.ReadString("A"), "1");
  ASSERT_TRUE(writer.OpenKey("\\Other", true));  // moving on from K commits its values
  // The reader has kept K open since before this commit and still sees "2", so an open key reads
  // the current store and not a copy taken when it was opened.
  EXPECT_EQ(reader.ReadString("A"), "2");
  EXPECT_FALSE(reader.KeyExists("\\Other"));  // a key alone waits for the next commit
  writer.CloseKey();
  EXPECT_TRUE(reader.KeyExists("\\Other"));
}

TEST_F(RegistryTest, RefusedWritesLeaveTheFileAsItWas) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Existing", true));
    reg.WriteString("Kept", "k");
  }
  // The bytes are kept so that any rewrite that alters the file shows up below, even one that
  // would parse to the same values.
  const std::string before = ReadFileBytes(store_.UserFile());
  // Neither access mask includes the right to set values or create subkeys.
  for (std::uint32_t access : {KEY_READ, KEY_QUERY_VALUE}) {
    SCOPED_TRACE(access);
    TRegistry reg(access);
    // Creating a missing key is refused with false, while the existing key still opens for reading
    // on the next line.
    EXPECT_FALSE(reg.OpenKey("New", true));
    ASSERT_TRUE(reg.OpenKey("Existing", false));
    // A refused write raises at the call itself, whereas a refused DeleteValue only returns false.
    ExpectRegistryError([&] { reg.WriteString("V", "x"); }, "Failed to set data for 'V'");
    EXPECT_FALSE(reg.DeleteValue("Kept"));
    reg.CloseKey();
    EXPECT_EQ(ReadFileBytes(store_.UserFile()), before);
  }
}

TEST_F(RegistryTest, EmptyKeysAreKept) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Empty\\Deeper", true));
    // Opening with create is enough to gather a key; no value is written in this block, and its
    // end commits all three keys.
    ASSERT_TRUE(reg.OpenKey("\\Empty2", true));
  }
  {
    // A second commit loads the file and writes it again, so the empty keys must survive being
    // read as well as being written.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Full", true));
    reg.WriteString("v", "1");
  }
  TRegistry reg;
  for (const char* key : {"Empty", "Empty\\Deeper", "Empty2", "Full"})
    EXPECT_TRUE(reg.KeyExists(key)) << key;
  const std::string text = ReadFileBytes(store_.UserFile());
  // The blank line directly after the header shows that the section holds no values.
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Empty\\Deeper]\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Empty2]\n\n"), std::string::npos) << text;
}

TEST_F(RegistryTest, MachineRootUsesItsOwnFile) {
  TRegistry reg;
  // A new object starts at HKEY_CURRENT_USER, so the machine root has to be chosen before the key
  // is opened.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.RootKey(), HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", true));
  reg.WriteString("Quorvel", "\"/opt/quorvel/quorvel\"");
  // Changing the root commits and closes the key.
  reg.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_EQ(reg.CurrentPath(), "");
  // SOFTWARE was created below the machine root only. Looking for it under the user root finds
  // nothing and, as the next check shows, creates no user file either.
  EXPECT_FALSE(reg.KeyExists("SOFTWARE"));
  EXPECT_FALSE(kwregtest::FileExists(store_.UserFile()));
  const std::string text = ReadFileBytes(store_.MachineFile());
  // Quotes inside the data are written as \", so the value "/opt/quorvel/quorvel" with its own
  // quotes stands in the file between a second pair.
  EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]\n"
                      "\"Quorvel\"=\"\\\"/opt/quorvel/quorvel\\\"\"\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("HKEY_CURRENT_USER"), std::string::npos);

  // A root handle that is neither root opens nothing.
  reg.SetRootKey(nullptr);
  // Even with create set the open fails, because there is no store to create the key in.
  EXPECT_FALSE(reg.OpenKey("SOFTWARE", true));
  EXPECT_FALSE(reg.KeyExists(""));
}

TEST_F(RegistryTest, KoreanTextIsUtf8InTheFile) {
  const std::string utf8Name = "\xED\x91\x9C\xEC\x8B\x9C\xEC\x9D\xB4\xEB\xA6\x84";   // 표시이름
  const std::string utf8Text = "\xEB\x8B\xA4\xEC\x9D\x8C \xEA\xB2\x80\xEC\x83\x89";  // 다음 검색
  const std::string utf8Key = "\xEA\xB2\x80\xEC\x83\x89";                            // 검색
  // The same text given in code page 949 and in UTF-8 (their reading back in either is one of
  // the contract's cases).
  const std::vector<std::pair<unsigned, std::vector<std::string>>> rows = {
      {949,
       {"\xC7\xA5\xBD\xC3\xC0\xCC\xB8\xA7", "\xB4\xD9\xC0\xBD \xB0\xCB\xBB\xF6",
        "\xB0\xCB\xBB\xF6"}},
      {65001, {utf8Name, utf8Text, utf8Key}},
  };
  // Both rows write the same key and value, so the second one lands on the entry made by the
  // first. Whichever code page the caller's bytes are in, the file must hold the same UTF-8.
  for (const auto& [codePage, texts] : rows) {
    SCOPED_TRACE(codePage);
    // The code page is set before the strings are passed in, because key path, value name and data
    // are all converted from it.
    SetACP(codePage);
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("SOFTWARE\\" + texts[2], true));
      reg.WriteString(texts[0], texts[1]);
    }
    const std::string text = ReadFileBytes(store_.UserFile());
    // The header and the value line are searched as one run, so the converted value must stand
    // directly below the converted key.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\" + utf8Key + "]\n\"" + utf8Name + "\"=\"" +
                        utf8Text + "\"\n"),
              std::string::npos)
        << text;
  }
}

TEST_F(RegistryTest, HandWrittenValuesSurviveAWriteOfAnother) {
  const std::string handWritten =
      "Windows Registry Editor Version 5.00\n"
      "\n"
      "[HKEY_CURRENT_USER\\Environment]\n"
      "@=\"\xEB\x8B\xA4\xEC\x9D\x8C\"\n"
      "\"Path\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,00,\\\n"
      "  25,00,00,00\n"
      "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
      "\"Big\"=hex(b):ff,ee,dd,cc,bb,aa,99,88\n"
      "\"Odd\"=hex(12345):de,ad\n"
      "\n";
  // The file is in place before any TRegistry exists, so its contents come from outside the class.
  WriteFileBytes(store_.UserFile(), handWritten);
  // The original is parsed as well, so that the values are compared by type and data. The layout,
  // such as where a long hex line is broken, may differ after the rewrite.
  kwreg::RegHive before = kwregtest::ParseUserHive(handWritten);
  SetACP(949);
  {
    TRegistry reg;
    // Opened without create: the key must be found in the hand-written text.
    ASSERT_TRUE(reg.OpenKey("Environment", false));
    // The bytes are little-endian pairs: 25,00 is '%' and 53,00 is 'S', and the final 00,00 is a
    // terminator that must not appear in the result.
    EXPECT_EQ(reg.ReadString("Path"), "%SystemRoot%");  // hex(2) holds UTF-16 text
    EXPECT_EQ(reg.ReadString(""), "\xB4\xD9\xC0\xBD");  // the default value, in 949
    // Big is a hex(b) value of eight bytes. ReadString refuses the type instead of converting it,
    // and the refusal must not disturb the value or the write that follows.
    ExpectRegistryError([&] { reg.ReadString("Big"); }, "Invalid data type for 'Big'");
    reg.WriteString("New", "value");
  }
  const std::string after = ReadFileBytes(store_.UserFile());
  kwreg::RegHive hive = kwregtest::ParseUserHive(after);
  for (const char* name : {"", "Path", "Multi", "Big", "Odd"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(kwregtest::ValueIn(hive, "Environment", name),
              kwregtest::ValueIn(before, "Environment", name));
  }
  EXPECT_EQ(kwregtest::ValueIn(hive, "Environment", "New"), kwreg::RegValue::Text("New", "value"));
  // The unusual type number has to be written back as the same number with the same bytes, not
  // replaced by a known type.
  EXPECT_NE(after.find("\"Odd\"=hex(12345):de,ad\n"), std::string::npos) << after;
}

TEST_F(RegistryTest, CorruptFileIsLeftAsItIs) {
  const std::string valid =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"b\"\n";
  // Files the registry editor does not read at all (a bad line is kept instead: the reader's
  // tests show that).
  const std::vector<std::pair<std::string, int>> corrupt = {
      {"garbage\n", 1},
      {"\n" + valid, 1},                         // the header must be the first line
      {std::string("\xFE\xFF\0W\0i\0n", 8), 1},  // UTF-16 big-endian
      {std::string("W\0i\0n\0d\0", 8), 1},       // UTF-16 without its byte-order mark
  };
  // Each row starts again from the sound file, lets two objects open K, and only then swaps in the
  // bad bytes. This covers objects that met the store while it was good as well as one made
  // afterwards.
  for (const auto& [bytes, line] : corrupt) {
    SCOPED_TRACE(bytes);
    WriteFileBytes(store_.UserFile(), valid);
    // Two objects that opened the key while the file was sound, one with a change gathered.
    TRegistry early;
    ASSERT_TRUE(early.OpenKey("K", false));
    // This change is gathered while the file can still be read, so it meets the damage only at the
    // commit.
    early.WriteString("pending", "x");
    TRegistry opened;
    ASSERT_TRUE(opened.OpenKey("K", false));
    WriteFileBytes(store_.UserFile(), bytes);

    // Capturing starts after the setup, so the text holds only what the calls on the corrupt file
    // report.
    testing::internal::CaptureStderr();
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("K", false));
    // Create must fail too: starting an empty store here would end in a commit over the user's
    // file.
    EXPECT_FALSE(reg.OpenKey("K", true));
    EXPECT_FALSE(reg.OpenKey("New", true));
    EXPECT_FALSE(reg.KeyExists("K"));
    // With the store unreadable a write raises at once and gathers nothing, which is why the
    // CloseKey of this object further down raises nothing.
    ExpectRegistryError([&] { opened.WriteString("a", "c"); }, "Failed to set data for 'a'");
    ExpectRegistryError([&] { opened.WriteInteger("n", 1); }, "Failed to set data for 'n'");
    EXPECT_FALSE(opened.DeleteValue("a"));
    EXPECT_FALSE(opened.ValueExists("a"));
    ExpectRegistryError([&] { opened.ReadString("a"); }, "Failed to get data for 'a'");
    opened.CloseKey();  // it gathered nothing
    // The change gathered earlier cannot be committed, and the error names the value that is lost.
    ExpectRegistryError([&] { early.CloseKey(); }, "Failed to set data for 'pending'");
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(ReadFileBytes(store_.UserFile()), bytes);
    // The report starts with the file and the line number of the fault, in the form path:line:
    // text.
    EXPECT_NE(err.find(store_.UserFile() + ":" + std::to_string(line) + ": "), std::string::npos)
        << err;
    EXPECT_NE(err.find("left as it is"), std::string::npos) << err;
    // The failed commit must not leave a half-made replacement file in the folder.
    EXPECT_EQ(kwregtest::Temporaries(store_.Folder()), 0);
  }
}

TEST(RegistryLocationTest, StoreFolder) {
  // The three optional fields are the environment, where nullopt means unset and "" means set but
  // empty. The two strings are the folders expected for the user and the machine root.
  struct Row {
    std::optional<std::string> kwregHome, xdgDataHome, home;
    std::string user, machine;
  };
  // KWREG_HOME is used as it stands for both roots, without its trailing slashes. Otherwise the
  // user store is kwreg below XDG_DATA_HOME, or below HOME/.local/share, and the machine store
  // stays at /var/lib/kwreg. For example, an empty KWREG_HOME with /x/data gives /x/data/kwreg.
  // Empty and relative values are passed over like unset ones.
  const std::vector<Row> rows = {
      {"/s/own", "/x", "/h", "/s/own", "/s/own"},
      {"/s/own//", std::nullopt, "/h", "/s/own", "/s/own"},
      {"", "/x/data", "/h", "/x/data/kwreg", "/var/lib/kwreg"},
      {std::nullopt, "/x/data/", "/h", "/x/data/kwreg", "/var/lib/kwreg"},
      {std::nullopt, "relative/data", "/h", "/h/.local/share/kwreg", "/var/lib/kwreg"},
      {std::nullopt, "", "/home/u/", "/home/u/.local/share/kwreg", "/var/lib/kwreg"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/kwreg", "/var/lib/kwreg"},
      {"relative/own", "/x", "/h", "/x/kwreg", "/var/lib/kwreg"},  // a relative one is unset
      {"./own", std::nullopt, "/h", "/h/.local/share/kwreg", "/var/lib/kwreg"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.user);
    // The guards last until the end of the loop body, so each row's variables are put back before
    // the next row sets its own.
    kwregtest::ScopedEnv a("KWREG_HOME", row.kwregHome);
    kwregtest::ScopedEnv b("XDG_DATA_HOME", row.xdgDataHome);
    kwregtest::ScopedEnv c("HOME", row.home);
    EXPECT_EQ(kwreg::StoreFolder(kwreg::RegRoot::kCurrentUser), row.user);
    EXPECT_EQ(kwreg::StoreFolder(kwreg::RegRoot::kLocalMachine), row.machine);
    EXPECT_EQ(kwreg::StorePaths(kwreg::RegRoot::kCurrentUser).file,
              row.user + "/HKEY_CURRENT_USER.reg");
  }
  // A relative HOME is taken as unset too: the user database gives the home folder, never the
  // current folder.
  kwregtest::ScopedEnv a("KWREG_HOME", std::nullopt);
  kwregtest::ScopedEnv b("XDG_DATA_HOME", std::nullopt);
  // The folder found without HOME depends on the account running the test, so it is recorded here
  // and used as the reference instead of a fixed path.
  std::string unset;
  {
    // This guard ends with its block, so HOME is restored before the loop sets its relative
    // values.
    kwregtest::ScopedEnv c("HOME", std::nullopt);
    unset = kwreg::StoreFolder(kwreg::RegRoot::kCurrentUser);
  }
  for (const char* relative : {"relhome", "./relhome", "relhome/"}) {
    SCOPED_TRACE(relative);
    kwregtest::ScopedEnv c("HOME", relative);
    EXPECT_EQ(kwreg::StoreFolder(kwreg::RegRoot::kCurrentUser), unset);
    EXPECT_EQ(kwreg::StoreFolder(kwreg::RegRoot::kCurrentUser).find("relhome"), std::string::npos);
  }
}

TEST_F(RegistryTest, StoreFolderIsMadeWhenMissing) {
  // Three levels are missing, a, a/b and a/b/kwreg, so the commit has to create the parents as
  // well.
  const std::string folder = store_.UseMissingSubfolder("a/b/kwreg");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("K", true));
    reg.WriteString("v", "1");
  }
  EXPECT_TRUE(kwregtest::FileExists(folder + "/HKEY_CURRENT_USER.reg"));
  // Only the file: the lock is the folder's own.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
  // The comparison covers all permission bits: the folder must be exactly 0700 and the file below
  // exactly 0600, with nothing for group or others.
  EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
  EXPECT_EQ(std::filesystem::status(folder + "/HKEY_CURRENT_USER.reg").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(kwregtest::Temporaries(folder), 0);
}

}  // namespace
