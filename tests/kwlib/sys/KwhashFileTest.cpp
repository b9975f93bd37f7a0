// Tests of the dictionary's file form on every system: TKwHash::LoadFromFile and SaveToFile.
// (Special files and /proc: posix/KwhashFileTest.cpp.)
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kwlib/Kwhash.h"
#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/platform/files/FileTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;
using Entries = std::map<std::string, std::string>;
using kwfstest::NamesIn;

// The entries of the dictionary under the given names (absent names left out).
Entries EntriesOf(TKwHash& dict, const std::vector<std::string>& names) {
  // A stored empty value and an absent name must stay apart: Get returns null for the absent one,
  // so "k=" yields {"k", ""} while "novalue" yields no entry.
  Entries found;
  for (const std::string& name : names) {
    const char* value = dict.Get(name.c_str(), true);
    if (value != nullptr) found[name] = value;
  }
  return found;
}

// Gives each test its own folder. tmp must stay declared before file, because members are
// initialised in declaration order and file's path is built from tmp.
class KwhashFileTest : public ::testing::Test {
 protected:
  TempFolder tmp;
  const std::string file = tmp / "dict.txt";
};

TEST_F(KwhashFileTest, LoadsEntryLines) {
  struct Case {
    const char* label;
    std::string bytes;
    Entries expected;
  };
  // Each row pairs raw file bytes with the entries they must give. The row with a zero byte needs
  // the s suffix: a plain literal would be cut at the zero on its way into std::string, and c=3
  // would not reach the file at all.
  const std::vector<Case> cases = {
      {"CR LF, then a last line without a break", "x = 1\r\ny=2", {{"x", "1"}, {"y", "2"}}},
      {"a repeated name keeps its last value", "a=1\nb=2\na=3\n", {{"a", "3"}, {"b", "2"}}},
      {"empty lines and blanks around", "\n\n \t a \t= b c \n\n\n", {{"a", "b c"}}},
      {"split at the first mask", "k=v=w\n", {{"k", "v=w"}}},
      {"empty value stored, empty name and no mask ignored",
       "novalue\n=x\n  =y\nk=\n",
       {{"k", ""}}},
      {"carriage returns anywhere are dropped", "a\r=\r1\r\n\rb=2\r\r\n", {{"a", "1"}, {"b", "2"}}},
      {"bytes above 127", "\xB0\xA1=\xC7\xD1\n", {{"\xB0\xA1", "\xC7\xD1"}}},
      {"the text ends at a zero byte", "a=1\nb=2\0c=3\n"s, {{"a", "1"}, {"b", "2"}}},
      {"only carriage returns", "\r\r\r", {}},
  };
  // Holds names that must be absent too, such as "c" behind the zero byte and "novalue" without a
  // mask.
  const std::vector<std::string> names = {"a", "b", "c", "k", "x", "y", "novalue", "\xB0\xA1"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteBytes(file, c.bytes);
    TKwHash dict(16);
    EXPECT_EQ(dict.LoadFromFile(file.c_str()), 1);
    EXPECT_EQ(EntriesOf(dict, names), c.expected);
    // EntriesOf sees just the names it is asked for; the count catches an entry stored under some
    // other name, for example one with a blank or carriage return left in it.
    EXPECT_EQ(dict.Count(), static_cast<int>(c.expected.size()));
  }
}

TEST_F(KwhashFileTest, LoadMergesIntoWhatIsThere) {
  WriteBytes(file, "b=new\nc=3\n");
  TKwHash dict(4);
  dict.Set("a", "1");
  dict.Set("b", "old");
  EXPECT_EQ(dict.LoadFromFile(file.c_str()), 1);
  EXPECT_EQ(EntriesOf(dict, {"a", "b", "c"}), (Entries{{"a", "1"}, {"b", "new"}, {"c", "3"}}));
}

// With ':' as mask, "b=2" is a line without a mask and is dropped. The lookup of "b=2" as a name
// makes sure the whole line was not stored as one.
TEST_F(KwhashFileTest, LoadUsesTheDictionarysMask) {
  WriteBytes(file, "a:1\nb=2\n");
  TKwHash dict(4);
  dict.SetMask(':');
  EXPECT_EQ(dict.LoadFromFile(file.c_str()), 1);
  EXPECT_EQ(EntriesOf(dict, {"a", "b", "b=2"}), (Entries{{"a", "1"}}));
}

// Zero means there was no text to read, not that no entry was found: a file of three carriage
// returns gives 1 in LoadsEntryLines, while an empty file, or one whose first byte is zero, gives
// 0.
TEST_F(KwhashFileTest, LoadOfNothingReadableGivesZeroAndChangesNothing) {
  const std::string empty = tmp / "empty.txt";
  const std::string zeroFirst = tmp / "zero.txt";
  WriteBytes(empty, "");
  WriteBytes(zeroFirst, "\0a=1\n"s);
  for (const std::string& name : {tmp / "missing.txt", empty, zeroFirst, tmp.Path()}) {
    SCOPED_TRACE(name);
    TKwHash dict(4);
    dict.Set("keep", "me");
    EXPECT_EQ(dict.LoadFromFile(name.c_str()), 0);
    EXPECT_EQ(dict.Count(), 1);
    EXPECT_STREQ(dict.Get("keep", false), "me");
  }
  TKwHash dict(4);
  EXPECT_EQ(dict.LoadFromFile(nullptr), 0);
}

TEST_F(KwhashFileTest, NamesAsLongAsTheSystemTakesAreSavedAndLoaded) {
  TKwHash dict(4);
  dict.Set("a", "1");
  // 255 is the usual limit for one name in a folder. A save that went through a neighbouring file
  // named by adding a suffix to this name would fail here.
  const std::string longest = tmp / std::string(255, 'n');
  // The second pass saves over the file the first one made, so both creating and replacing are
  // tried at the limit.
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "over an old file" : "new");
    EXPECT_EQ(dict.SaveToFile(longest.c_str()), 1);
    EXPECT_EQ(ReadBytes(longest), "a=1\n");
    TKwHash back(4);
    EXPECT_EQ(back.LoadFromFile(longest.c_str()), 1);
    EXPECT_EQ(HashComp(&dict, &back), 0);
  }
  // Two saves must leave exactly one name behind, with no helper file beside it.
  EXPECT_EQ(NamesIn(tmp.Path()), std::vector<std::string>{std::string(255, 'n')});
  const std::string tooLong = tmp / std::string(256, 'n');
  EXPECT_EQ(dict.SaveToFile(tooLong.c_str()), 0);
  TKwHash back(4);
  EXPECT_EQ(back.LoadFromFile(tooLong.c_str()), 0);
}

// Names are set out of order and must come out sorted by unsigned byte: '@' before 'a', and 0xB0
// after 'z'. The six characters "@QOLM#" at the start of a name keep an entry out of the file;
// "@QOLM" and "@QOLMX" lack them and are written.
TEST_F(KwhashFileTest, SaveWritesEntryLinesInOrderAndLeavesOutMemoryOnlyAndEmptyEntries) {
  TKwHash dict(4);
  dict.Set("c", "x y");
  dict.Set("@QOLM#session", "secret");
  dict.Set("@QOLM#", "also memory only");
  dict.Set("@QOLM", "five characters: written");
  dict.Set("@QOLMX", "written");
  dict.Set("b", "");
  dict.Set("a", "1");
  dict.Set("\xB0", "\xA1");
  dict.Set("z", " kept blanks ");
  EXPECT_EQ(dict.SaveToFile(file.c_str()), 1);
  EXPECT_EQ(ReadBytes(file),
            "@QOLM=five characters: written\n"
            "@QOLMX=written\n"
            "a=1\n"
            "c=x y\n"
            "z= kept blanks \n"
            "\xB0=\xA1\n");

  TKwHash back(4);
  EXPECT_EQ(back.LoadFromFile(file.c_str()), 1);
  // Nine entries were set; two memory-only ones and the empty "b" are left out, which leaves six.
  EXPECT_EQ(back.Count(), 6);
  EXPECT_EQ(
      EntriesOf(back, {"@QOLM", "@QOLMX", "a", "b", "c", "z", "\xB0", "@QOLM#session", "@QOLM#"}),
      (Entries{{"@QOLM", "five characters: written"},
               {"@QOLMX", "written"},
               {"a", "1"},
               {"c", "x y"},
               {"z", "kept blanks"},  // values are trimmed on reading
               {"\xB0", "\xA1"}}));
}

TEST_F(KwhashFileTest, SaveUsesTheMaskAndReplacesALongerFile) {
  WriteBytes(file, "a much longer old file\nwith=lines\nand=more lines\n");
  TKwHash dict(4);
  dict.SetMask(':');
  dict.Set("k", "v");
  EXPECT_EQ(dict.SaveToFile(file.c_str()), 1);
  EXPECT_EQ(ReadBytes(file), "k:v\n");

  // Saving an empty dictionary succeeds and empties the file, although loading such a file gives
  // 0.
  TKwHash none(4);
  EXPECT_EQ(none.SaveToFile(file.c_str()), 1);
  EXPECT_EQ(ReadBytes(file), "");
}

TEST_F(KwhashFileTest, ScrambledValuesStayScrambledInTheFile) {
  TKwHash dict(4);
  dict.SetEncode("p", "secret");
  const std::string scrambled = dict.Get("p", false);
  // rfind with position 0 can match at the start alone, so this is a prefix test.
  ASSERT_EQ(scrambled.rfind("kw_", 0), 0u);
  EXPECT_EQ(dict.SaveToFile(file.c_str()), 1);
  // The file holds the stored form, as Get returns it, and GetDecode must still recover the plain
  // value after a reload.
  EXPECT_EQ(ReadBytes(file), "p=" + scrambled + "\n");
  TKwHash back(4);
  EXPECT_EQ(back.LoadFromFile(file.c_str()), 1);
  EXPECT_STREQ(back.GetDecode("p"), "secret");
}

TEST_F(KwhashFileTest, SaveTakesPathsOfAnyLength) {
  // A path well past 1024 bytes, in folders that exist.
  std::string folder = tmp.Path();
  // Each round adds 101 characters, and each folder name stays well under the 255 limit, so the
  // length of the whole path is what is tested. create_directory makes one level at a time, hence
  // the call in every round.
  while (folder.size() < 1500) {
    folder += "/" + std::string(100, 'd');
    ASSERT_TRUE(std::filesystem::create_directory(folder));
  }
  const std::string longName = folder + "/dict.txt";
  TKwHash dict(4);
  dict.Set("a", "1");
  EXPECT_EQ(dict.SaveToFile(longName.c_str()), 1);
  EXPECT_EQ(ReadBytes(longName), "a=1\n");
  TKwHash back(4);
  EXPECT_EQ(back.LoadFromFile(longName.c_str()), 1);
  EXPECT_STREQ(back.Get("a", false), "1");
}

TEST_F(KwhashFileTest, SaveGivesZeroWhereNoFileCanBeMade) {
  TKwHash dict(4);
  dict.Set("a", "1");
  // A save does not create missing parent folders.
  EXPECT_EQ(dict.SaveToFile((tmp / "no/such/folder/d.txt").c_str()), 0);
  EXPECT_EQ(dict.SaveToFile(tmp.Path().c_str()), 0);
  EXPECT_EQ(dict.SaveToFile(""), 0);
  EXPECT_EQ(dict.SaveToFile(nullptr), 0);
}

TEST_F(KwhashFileTest, AFailedWriteGivesZeroAndLeavesTheOldFileAsItWas) {
  TKwHash old(4);
  old.Set("old", "entry");
  ASSERT_EQ(old.SaveToFile(file.c_str()), 1);
  const std::string before = ReadBytes(file);

  // The lines add up to 98,890 bytes ("name0=some value" and its line break take 17), so each
  // limit below stops the save at a different point: before the first byte, inside the first line,
  // and at 70,000 well into the data.
  TKwHash dict(64);
  for (int i = 0; i < 5000; ++i) dict.Set(("name" + std::to_string(i)).c_str(), "some value");
  for (long long limit : {0LL, 10LL, 70000LL}) {
    SCOPED_TRACE("disk full after " + std::to_string(limit) + " bytes");
    kwfstest::FaultyFileSystem faulty;
    faulty.writeLimit = limit;
    {
      // The faulty file system is in force for this inner block alone; the checks after it read
      // the disk through the real one.
      kwbase::ScopedOverride<kwfs::FileSystem> use(faulty);
      EXPECT_EQ(dict.SaveToFile(file.c_str()), 0);
    }
    EXPECT_EQ(ReadBytes(file), before);
    // The partly written data must not stay behind under another name.
    EXPECT_EQ(NamesIn(tmp.Path()), std::vector<std::string>{"dict.txt"});
    TKwHash back(4);
    EXPECT_EQ(back.LoadFromFile(file.c_str()), 1);
    EXPECT_EQ(HashComp(&old, &back), 0);
  }
  {
    SCOPED_TRACE("the new file cannot be flushed");
    kwfstest::FaultyFileSystem faulty;
    // Here every byte can be written and just the flush fails, yet the save must still give 0 and
    // keep the old content.
    faulty.Refuse("Sync", std::errc::io_error);
    {
      kwbase::ScopedOverride<kwfs::FileSystem> use(faulty);
      EXPECT_EQ(dict.SaveToFile(file.c_str()), 0);
    }
    EXPECT_EQ(ReadBytes(file), before);
  }
  // Short writes that get everything in are no failure.
  kwfstest::FaultyFileSystem shortWrites;
  // At 1000 bytes a write, the 98,890 bytes take at least 99 writes, so the save has to carry on
  // from where each one stopped.
  shortWrites.writeCap = 1000;
  {
    kwbase::ScopedOverride<kwfs::FileSystem> use(shortWrites);
    EXPECT_EQ(dict.SaveToFile(file.c_str()), 1);
  }
  TKwHash back(4);
  EXPECT_EQ(back.LoadFromFile(file.c_str()), 1);
  EXPECT_EQ(back.Count(), 5000);
  EXPECT_EQ(HashComp(&dict, &back), 0);
}

}  // namespace
