// Tests of the in-memory hive: name folding, key paths, the text form written and read back,
// what a hand-written file may hold and what makes a file unreadable.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "platform/registry/RegistryExport.h"
#include "platform/registry/RegistryHive.h"

namespace {

using namespace std::string_literals;
using kwreg::FoldName;
using kwreg::RegHive;
using kwreg::RegParseError;
using kwreg::RegValue;
using kwregtest::ParseUserHive;
using kwregtest::ValueIn;

// Builds hives by hand or from literal text, then compares lookups, key order and serialized bytes
// with expectations spelled out in the tests. Several tests close the circle: Serialize writes a
// hive under kRoot, ParseUserHive reads that text, and the result must hold the same values or
// give the same bytes again. The cases start with the folding and path rules, because the hive
// tests rely on both when they look names up in another case. Hives are local to their test, so no
// state passes from one test to the next.
constexpr const char* kRoot = "HKEY_CURRENT_USER";

// A path of depth steps of one letter each.
std::string DeepPath(int depth) {
  // A depth of 3 gives k\k\k; 512 steps make 1023 characters, 512 letters and 511 separators.
  std::string path;
  for (int i = 0; i < depth; ++i) path += i == 0 ? "k" : "\\k";
  return path;
}

TEST(FoldNameTest, SingleBytesFoldOnlyAsciiCapitals) {
  // Runs over the NUL byte and the bytes from 0x80 up as well: standing alone they are not
  // complete UTF-8 characters and must come back as they are.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::string one(1, static_cast<char>(b));
    std::string expected = one;
    if (b >= 'A' && b <= 'Z') expected[0] = static_cast<char>(b + 32);
    EXPECT_EQ(FoldName(one), expected);
  }
}

TEST(FoldNameTest, LettersOfOtherScripts) {
  struct Row {
    const char* in;
    const char* out;
  };
  // À to Þ fold by adding 0x20 to the code point; × (U+00D7) lies inside that range and would turn
  // into ÷ (U+00F7) if it were not left out. Π and Я also change their lead byte (CE A0 to CF 80,
  // D0 AF to D1 8F), so folding the last byte alone is not enough.
  const Row rows[] = {
      {"DisplayName", "displayname"},
      {"SOFTWARE\\Microsoft", "software\\microsoft"},
      {"\xC3\x80\xC3\x89\xC3\x9E", "\xC3\xA0\xC3\xA9\xC3\xBE"},  // ÀÉÞ -> àéþ
      {"\xC3\x97", "\xC3\x97"},                                  // × has no lower case
      {"\xC3\x9F", "\xC3\x9F"},                                  // ß stays
      {"\xCE\x91\xCE\xA0\xCE\xA9", "\xCE\xB1\xCF\x80\xCF\x89"},  // ΑΠΩ -> απω
      {"\xD0\x90\xD0\xAF\xD0\x81\xD0\x82", "\xD0\xB0\xD1\x8F\xD1\x91\xD1\x92"},  // АЯЁЂ
      {"\xEB\x8B\xA4\xEC\x9D\x8C", "\xEB\x8B\xA4\xEC\x9D\x8C"},                  // 다음: no case
      {"\xC3", "\xC3"},    // a cut sequence stays
      {"\xC3Z", "\xC3z"},  // and the next letter folds
      {"", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in);
    EXPECT_EQ(FoldName(row.in), row.out);
    EXPECT_EQ(FoldName(row.out), row.out);  // folding twice changes nothing
  }
}

TEST(KeyPathTest, SingleByteSteps) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    std::string step(1, static_cast<char>(b));
    // Control characters, DEL and the separator are refused. Lone bytes from 0x80 up pass, so the
    // path rule is not a check for well-formed UTF-8.
    bool expected = b >= 0x20 && b != 0x7F && b != '\\';
    EXPECT_EQ(kwreg::IsValidKeyPath(step), expected);
    // The same byte as a second step, so that the rule is seen to hold below a parent too.
    EXPECT_EQ(kwreg::IsValidKeyPath("a\\" + step), expected);
  }
  EXPECT_FALSE(kwreg::IsValidKeyPath(std::string(1, '\0')));
}

TEST(KeyPathTest, Paths) {
  struct Row {
    // A std::string and not a C string, because the last row holds a NUL: cut there, it would be
    // the valid path "a".
    std::string path;
    bool valid;
  };
  // A leading, trailing or doubled backslash makes an empty step, which is what those three rows
  // are refused for.
  const std::vector<Row> rows = {
      {"SOFTWARE", true},
      {"SOFTWARE\\Microsoft", true},
      {"a b\\c.d [x]", true},
      {"\xEB\x8B\xA4\xEC\x9D\x8C", true},
      {"", false},
      {"\\a", false},
      {"a\\", false},
      {"a\\\\b", false},
      {"a\tb", false},
      {std::string("a\0b", 3), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(kwreg::IsValidKeyPath(row.path), row.valid);
  }
}

TEST(HiveTest, KeysAreCreatedWithTheirParentsAndKeepTheirCase) {
  RegHive hive;
  hive.EnsureKey("SOFTWARE\\Microsoft\\Internet Explorer");
  // Meets SOFTWARE and Microsoft in another case and adds only New, hence five keys below and not
  // seven.
  hive.EnsureKey("software\\MICROSOFT\\New");
  ASSERT_NE(hive.FindKey("software"), nullptr);
  EXPECT_EQ(hive.PathOf(*hive.FindKey("software")), "SOFTWARE");
  EXPECT_EQ(hive.PathOf(*hive.FindKey("SOFTWARE\\MICROSOFT\\NEW")), "SOFTWARE\\Microsoft\\New");
  EXPECT_EQ(hive.KeyCount(), 5u);  // the root, SOFTWARE, Microsoft, Internet Explorer, New
  // The empty path finds the root, although IsValidKeyPath refuses it as a key path.
  EXPECT_NE(hive.FindKey(""), nullptr);
  EXPECT_EQ(hive.FindKey("SOFTWARE\\Other"), nullptr);
}

TEST(HiveTest, ValuesMatchWithoutCaseAndKeepNameAndPlace) {
  RegHive hive;
  hive.SetValue("K", RegValue::Text("DisplayName", "one"));
  hive.SetValue("K", RegValue::Dword("Count", 1));
  // Key and name match the first value when folded, so only its data changes: the spelling
  // DisplayName and position 0 stay.
  hive.SetValue("k", RegValue::Text("DISPLAYNAME", "two"));
  const kwreg::RegKey* key = hive.FindKey("K");
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->Values().size(), 2u);
  EXPECT_EQ(key->Values()[0], RegValue::Text("DisplayName", "two"));
  EXPECT_EQ(key->Values()[1].name, "Count");

  EXPECT_TRUE(hive.DeleteValue("K", "displayname"));
  // The second deletion finds nothing and says so; a missing key in the next line gives the same
  // false instead of being created.
  EXPECT_FALSE(hive.DeleteValue("K", "displayname"));
  EXPECT_FALSE(hive.DeleteValue("Missing", "Count"));
  ASSERT_EQ(key->Values().size(), 1u);
  ASSERT_NE(key->Find("COUNT"), nullptr);  // the index follows the removal
  EXPECT_EQ(key->Find("COUNT")->name, "Count");
}

TEST(HiveTest, KeysWithManyValuesFindThemThroughAddsAndDeletions) {
  RegHive hive;
  for (int i = 0; i < 20; ++i) hive.SetValue("K", RegValue::Dword("Value" + std::to_string(i), i));
  hive.SetValue("K", RegValue::Dword("VALUE3", 33));  // replaces Value3 in its place
  // Takes out Value0, Value2 and so on to Value18, which shifts the remaining values down: Value7
  // moves from position 7 to 3. A lookup still using old positions would return a wrong value.
  for (int i = 0; i < 20; i += 2) EXPECT_TRUE(hive.DeleteValue("K", "value" + std::to_string(i)));
  const kwreg::RegKey* key = hive.FindKey("K");
  ASSERT_NE(key, nullptr);
  ASSERT_EQ(key->Values().size(), 10u);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const RegValue* v = key->Find("VALUE" + std::to_string(i));
    if (i % 2 == 0) {
      EXPECT_EQ(v, nullptr);
    } else {
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(*v, RegValue::Dword("Value" + std::to_string(i), i == 3 ? 33 : i));
      // The odd values are left, so Value1 is at 0 and Value19 at 9, which is i / 2 rounded down.
      EXPECT_EQ(key->Values()[static_cast<std::size_t>(i / 2)].name, v->name);  // order kept
    }
  }
}

TEST(HiveTest, WritesTheRegistryEditorForm) {
  RegHive hive;
  hive.SetValue("SOFTWARE\\Kw", RegValue::Text("", "default"));
  hive.SetValue("SOFTWARE\\Kw", RegValue::Text("Path", "C:\\dir\\\"x\"\r\n"));
  hive.SetValue("SOFTWARE\\Kw", RegValue::Dword("Count", 12));
  hive.SetValue("SOFTWARE\\Kw", RegValue::Dword("Minus", 0xFFFFFFFFu));
  hive.SetValue("SOFTWARE\\Kw", RegValue::Hex("Blob", kwreg::kRegBinary, "\x01\xAB"));
  // The explicit length keeps the NULs: these four bytes are % in UTF-16LE and its two-byte
  // terminator.
  hive.SetValue("SOFTWARE\\Kw",
                RegValue::Hex("Expand", kwreg::kRegExpandSz, std::string("%\0\0\0", 4)));
  hive.SetValue("SOFTWARE\\Kw", RegValue::Hex("Empty", kwreg::kRegNone, ""));
  // The empty name is written as a bare @, so a value really named @ must be written in quotes to
  // stay apart from it.
  hive.SetValue("SOFTWARE\\Kw", RegValue::Text("@", "a name, not the default"));
  // Created after Kw but expected before it: keys come out sorted, while the values inside a key
  // keep the order in which they were set.
  hive.EnsureKey("SOFTWARE\\Empty");
  const std::string expected =
      "Windows Registry Editor Version 5.00\n"
      "\n"
      "[HKEY_CURRENT_USER]\n"
      "\n"
      "[HKEY_CURRENT_USER\\SOFTWARE]\n"
      "\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Empty]\n"
      "\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\Kw]\n"
      "@=\"default\"\n"
      "\"Path\"=\"C:\\\\dir\\\\\\\"x\\\"\\r\\n\"\n"
      "\"Count\"=dword:0000000c\n"
      "\"Minus\"=dword:ffffffff\n"
      "\"Blob\"=hex:01,ab\n"
      "\"Expand\"=hex(2):25,00,00,00\n"
      "\"Empty\"=hex(0):\n"
      "\"@\"=\"a name, not the default\"\n"
      "\n";
  EXPECT_EQ(hive.Serialize(kRoot), expected);
}

TEST(HiveTest, OrderIsDepthFirstAndDoesNotDependOnCreation) {
  // "A B" and "a!" are the hard cases. Space (0x20) and ! (0x21) sort before the backslash (0x5C),
  // so comparing whole paths byte by byte would put both between "a" and "a\b".
  const std::vector<std::string> paths = {"b", "A B", "a\\z", "a", "A\\b\\c", "a!", "B\\a"};
  RegHive forward, backward;
  for (const std::string& p : paths) forward.EnsureKey(p);
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) backward.EnsureKey(*it);
  // Each key's subtree comes right after it, before a sibling that merely begins the same way.
  const std::vector<std::string> expected = {"",    "a",  "a\\b", "a\\b\\c", "a\\z",
                                             "a b", "a!", "b",    "b\\a"};
  for (const RegHive* hive : {&forward, &backward}) {
    std::vector<std::string> order;
    // Folded because the two hives spell some keys differently; only the order is compared here.
    for (const kwreg::RegKey* key : hive->Keys()) order.push_back(FoldName(hive->PathOf(*key)));
    EXPECT_EQ(order, expected);
  }
  // The first creation of a step sets its case: "b" and "a" in one, "B" and "A" in the other.
  EXPECT_EQ(forward.PathOf(*forward.FindKey("B\\A")), "b\\a");
  EXPECT_EQ(backward.PathOf(*backward.FindKey("b\\a")), "B\\a");
  // Going backwards, "A\b\c" is created before "a" and "a\z", so its capital A stays.
  EXPECT_EQ(backward.PathOf(*backward.FindKey("a\\b\\c")), "A\\b\\c");
}

TEST(HiveTest, TextsAndNamesRoundTrip) {
  // Most of these would break a careless reader: a closing backslash stands right before the end
  // quote, a backslash followed by r must not become CR, and a semicolon or bracket inside quotes
  // starts neither a comment nor a key.
  const std::vector<std::string> texts = {
      "",
      "plain",
      "\\",
      "\"",
      "\\\"",
      "C:\\dir\\",
      "a\r\nb",
      "\n",
      "\\r is not CR",
      "tab\there",
      "semi;colon",
      "=\"x\"=",
      "\xEB\x8B\xA4\xEC\x9D\x8C",
      "[not a key]",
      "@",
      "\xFF\xFE bytes",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    RegHive hive;
    // The name carries the same characters as the data, so escaping is tried on both sides of the
    // equals sign. The empty text goes with the empty name, the default value.
    std::string name = t.empty() ? "" : "n" + t;
    hive.SetValue("K\\" + std::string(t.empty() ? "x" : "k"), RegValue::Text(name, t));
    std::string text = hive.Serialize(kRoot);
    RegHive back = ParseUserHive(text);
    auto v = ValueIn(back, t.empty() ? "K\\x" : "K\\k", name);
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_EQ(*v, RegValue::Text(name, t));
    EXPECT_EQ(back.Serialize(kRoot), text);  // writing it again gives the same bytes
  }
}

TEST(HiveTest, LongHexWrapsAtEightyColumnsAndReadsBack) {
  std::string bytes;
  // The cast keeps the low eight bits, so i = 37 gives 259 and is stored as 3. As 7 is odd, the
  // first 256 steps produce every byte value once.
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
  RegHive hive;
  hive.SetValue("K", RegValue::Hex("Long", kwreg::kRegQword, bytes));
  std::string text = hive.Serialize(kRoot);
  std::size_t start = 0;
  int continued = 0;
  // Relies on the text ending in a newline, so that find succeeds for the last line and start then
  // reaches the size.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << line;
    if (!line.empty() && line.back() == '\\') ++continued;
    start = end + 1;
  }
  // 300 bytes need 899 characters of digits and commas, so at 80 columns there are at least 12
  // lines, and all but the last are continued.
  EXPECT_GT(continued, 10);
  auto v = ValueIn(ParseUserHive(text), "K", "Long");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, RegValue::Hex("Long", kwreg::kRegQword, bytes));
}

// A file as a person or the registry editor may write it.
TEST(HiveTest, ReadsHandWrittenFiles) {
  // Mixes liberties the reader must allow: a byte-order mark, CRLF, blanks around the equals sign,
  // a comma after the last byte, a dword of one capital digit, and a key listed twice in different
  // case.
  const std::string text =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; a comment\r\n"
      "[HKEY_CURRENT_USER\\Environment]\r\n"
      "\"Path\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,\\\r\n"
      "  00,25,00,00,00\r\n"
      "  \"Multi\" = hex(7):61,00,00,00,62,00,00,00,00,00,\r\n"
      "\"Q\"=hex(b):01,02,03,04,05,06,07,08\r\n"
      "\"Short\"=dword:C\r\n"
      "\"OneDigit\"=hex:1,a\r\n"
      "@=\"d\"\r\n"
      "[hkey_current_user\\environment]\r\n"
      "\"Later\"=\"merged\"\r\n"
      "[HKEY_CURRENT_USER\\A\\B\\C]\r\n";
  RegHive hive = ParseUserHive(text);
  // Twelve characters of two bytes and a two-byte terminator make 26. The continued line splits
  // the last t between its bytes 74 and 00, so the halves must be joined without a gap.
  const std::string path = std::string("%\0S\0y\0s\0t\0e\0m\0R\0o\0o\0t\0%\0\0\0", 26);
  EXPECT_EQ(ValueIn(hive, "Environment", "Path"), RegValue::Hex("Path", kwreg::kRegExpandSz, path));
  // Ten bytes, not eleven: the comma at the end of the line adds nothing.
  EXPECT_EQ(ValueIn(hive, "Environment", "multi"),
            RegValue::Hex("Multi", kwreg::kRegMultiSz, std::string("a\0\0\0b\0\0\0\0\0", 10)));
  EXPECT_EQ(ValueIn(hive, "Environment", "Q"),
            RegValue::Hex("Q", kwreg::kRegQword, "\x01\x02\x03\x04\x05\x06\x07\x08"));
  EXPECT_EQ(ValueIn(hive, "Environment", "Short"), RegValue::Dword("Short", 12));
  EXPECT_EQ(ValueIn(hive, "Environment", "OneDigit"),
            RegValue::Hex("OneDigit", kwreg::kRegBinary, "\x01\x0a"));
  EXPECT_EQ(ValueIn(hive, "Environment", ""), RegValue::Text("", "d"));
  EXPECT_EQ(ValueIn(hive, "Environment", "Later"), RegValue::Text("Later", "merged"));
  EXPECT_NE(hive.FindKey("A"), nullptr);  // parents of a listed key exist
  EXPECT_NE(hive.FindKey("A\\B"), nullptr);
  // The second heading is in lower case but merges into the existing key without renaming it.
  EXPECT_EQ(hive.PathOf(*hive.FindKey("environment")), "Environment");
}

TEST(HiveTest, KeysAtTheBoundsAreKeptWithTheirParents) {
  RegHive hive;
  const std::string deepest = DeepPath(512);
  hive.SetValue(deepest, RegValue::Text("v", "bottom"));
  EXPECT_EQ(hive.KeyCount(), 513u);  // the root and every step
  ASSERT_NE(hive.FindKey(deepest), nullptr);
  EXPECT_EQ(hive.PathOf(*hive.FindKey(deepest)), deepest);
  const std::string text = hive.Serialize(kRoot);
  RegHive back = ParseUserHive(text);
  EXPECT_EQ(back.KeyCount(), 513u);
  EXPECT_EQ(ValueIn(back, deepest, "v"), RegValue::Text("v", "bottom"));
  EXPECT_EQ(back.Serialize(kRoot), text);
  EXPECT_TRUE(kwreg::IsValidKeyPath(deepest));
  // 512 steps are the limit: one more makes the path invalid.
  EXPECT_FALSE(kwreg::IsValidKeyPath(deepest + "\\k"));
  EXPECT_STREQ(kwreg::KeyPathFault(std::string(256, 'n')), "a key name longer than 255 characters");
  // A null result means there is no fault; 255 characters still pass and 256 do not.
  EXPECT_EQ(kwreg::KeyPathFault(std::string(255, 'n')), nullptr);
}

TEST(HiveTest, DeleteKeyRemovesTheSubtreeAndHandsItsKeptLinesToTheParent) {
  RegHive hive = ParseUserHive(
      "Windows Registry Editor Version 5.00\n\n"
      "[HKEY_CURRENT_USER\\A]\n"
      "\"a\"=\"1\"\n"
      "[HKEY_CURRENT_USER\\A\\B]\n"
      "; kept in B\n"
      "\"b\"=\"2\"\n"
      "[HKEY_CURRENT_USER\\A\\B\\C]\n"
      "\"bad\"=\"x\n"
      "[HKEY_LOCAL_MACHINE\\Other]\n"
      "[HKEY_CURRENT_USER\\D]\n");
  // The root, A, B, C and D. The heading under HKEY_LOCAL_MACHINE belongs to another root and is
  // kept as text, not counted as a key.
  ASSERT_EQ(hive.KeyCount(), 5u);
  EXPECT_FALSE(hive.DeleteKey("A\\Missing"));
  EXPECT_TRUE(hive.DeleteKey("a\\b"));
  EXPECT_EQ(hive.KeyCount(), 3u);  // the root, A and D
  EXPECT_EQ(hive.FindKey("A\\B"), nullptr);
  EXPECT_EQ(hive.FindKey("A\\B\\C"), nullptr);
  const kwreg::RegKey* a = hive.FindKey("A");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->KeptLines().size(), 2u);  // B's comment and C's bad line, after A's values
  // The 1 places the line after A's single value. In B the comment stood ahead of every value, so
  // its position is set anew when it moves up.
  EXPECT_EQ(a->KeptLines()[0], (kwreg::RegKeptLine{"; kept in B", 1}));
  EXPECT_EQ(a->KeptLines()[1], (kwreg::RegKeptLine{"\"bad\"=\"x", 1}));
  // This section stood after C, two levels down, and comes up to A together with the lines.
  EXPECT_EQ(a->KeptBlock(), std::vector<std::string>{"[HKEY_LOCAL_MACHINE\\Other]"});
  // A rewrite keeps them, and A's value.
  RegHive back = ParseUserHive(hive.Serialize(kRoot));
  EXPECT_EQ(back.KeyCount(), 3u);
  EXPECT_EQ(ValueIn(back, "A", "a"), RegValue::Text("a", "1"));
  EXPECT_EQ(back.FindKey("A")->KeptLines(), a->KeptLines());
  // The root stays, without values or subkeys; what they kept comes up to it.
  EXPECT_TRUE(hive.DeleteKey(""));
  EXPECT_EQ(hive.KeyCount(), 1u);
  EXPECT_EQ(hive.Root().KeptLines().size(), 2u);
  EXPECT_EQ(hive.Root().KeptBlock().size(), 1u);
  EXPECT_EQ(ParseUserHive(hive.Serialize(kRoot)).KeyCount(), 1u);
}

TEST(HiveTest, ExportsTheEditorsFormOfAKeyAndTheKeysBelowIt) {
  RegHive hive = ParseUserHive(
      "Windows Registry Editor Version 5.00\n\n"
      "; kept, but no part of the registry\n"
      "[HKEY_CURRENT_USER\\A]\n"
      "\"x\"=\"1\"\n"
      "[HKEY_CURRENT_USER\\A\\\xEA\xB0\x80]\n"  // 가
      "@=dword:2\n"
      "\"b\"=hex:01\n"
      "\"bad\"=\"x\n"
      "[HKEY_CURRENT_USER\\B]\n"
      "\"y\"=\"2\"\n");
  std::string bytes;
  // The path is given as a\가, yet the heading expected below has the stored capital A.
  ASSERT_TRUE(kwreg::ExportRegFile(hive, kRoot, "a\\\xEA\xB0\x80", bytes));
  std::string expected = "\xFF\xFE"s;
  // Looping over a std::string leaves out the terminating NUL, which a plain literal would add as
  // one more character. Each ASCII character becomes itself and a zero byte, its UTF-16LE form.
  for (char c : "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A\\"s) {
    expected += c;
    expected += '\0';
  }
  // U+AC00 with the low byte first. The s suffix is needed because a C string would end at the
  // leading zero and add nothing.
  expected += "\x00\xAC"s;  // 가 in UTF-16LE
  for (char c : "]\r\n@=dword:00000002\r\n\"b\"=hex:01\r\n\r\n"s) {
    expected += c;
    expected += '\0';
  }
  EXPECT_EQ(bytes, expected);
  ASSERT_TRUE(kwreg::ExportRegFile(hive, kRoot, "", bytes));
  EXPECT_EQ(bytes.find("k\0e\0p\0t\0"s), std::string::npos);  // kept lines are not written
  EXPECT_NE(bytes.find("[\0H\0"s), std::string::npos);
  // bytes still holds the export made above, so this also shows that a failed export empties the
  // output.
  EXPECT_FALSE(kwreg::ExportRegFile(hive, kRoot, "C", bytes));
  EXPECT_TRUE(bytes.empty());
}

// What makes a file unreadable as a whole; every other fault only keeps its line (the reader's
// grammar table).
TEST(HiveTest, RejectsWhatTheEditorDoesNotRead) {
  struct Row {
    std::string text;
    std::string what;
  };
  // Without a byte-order mark, UTF-16 is told by its zero bytes, after the first letter or before
  // it. The s suffix keeps those zeros in the rows.
  const std::vector<Row> rows = {
      {"", "not a registry file"},
      {"garbage\n[HKEY_CURRENT_USER\\K]\n", "not a registry file"},
      {"Windows Registry Editor Version 4.00\n", "not a registry file"},
      {"W\0i\0n\0d\0"s, "UTF-16 text without a byte-order mark"},
      {"\0W\0i\0n"s, "UTF-16 text without a byte-order mark"},
      {"\xFE\xFF\0W\0i\0n"s, "UTF-16 big-endian"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    RegHive hive;
    RegParseError error;
    EXPECT_FALSE(RegHive::Parse(row.text, kRoot, hive, error));
    EXPECT_EQ(error.line, 1);
    EXPECT_NE(error.what.find(row.what), std::string::npos) << error.what;
  }
}

}  // namespace
