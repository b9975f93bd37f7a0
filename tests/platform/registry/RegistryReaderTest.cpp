// Tests of the reader: the grammar table (each kind of line with what the registry editor does
// with it, measured on Wine 8.0's regedit, and what the store reads and keeps), the encodings
// table, and the store keeping every line it does not read through every rewrite.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RegistryTestSupport.h"
#include "platform/base/Diagnostics.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryData.h"
#include "platform/registry/RegistryHive.h"
#include "platform/text/CodePage.h"

namespace {

using namespace std::string_literals;
using kwreg::RegHive;
using kwreg::RegParseError;
using kwreg::RegReadReport;
using kwreg::RegValue;
using kwregtest::Diagnostics;
using kwregtest::ReadFileBytes;
using kwregtest::TempStore;
using kwregtest::WriteFileBytes;

constexpr const char* kRoot = "HKEY_CURRENT_USER";
const std::string kHead = "Windows Registry Editor Version 5.00\n\n";

// Every kept line of a hive, in the order Serialize writes them.
std::vector<std::string> KeptOf(const RegHive& hive) {
  // Kept lines that stand before the first key belong to no key, so the hive holds them apart from
  // its keys and they come first.
  std::vector<std::string> out = hive.KeptPreamble();
  for (const kwreg::RegKey* key : hive.Keys()) {
    for (const kwreg::RegKeptLine& line : key->KeptLines()) out.push_back(line.text);
    for (const std::string& line : key->KeptBlock()) out.push_back(line);
  }
  return out;
}

// A key that is not there gives the same empty list as a key without values. Rows whose key must
// not be created, such as L after an empty first step, rely on this.
std::vector<RegValue> ValuesOf(const RegHive& hive, const std::string& key) {
  const kwreg::RegKey* k = hive.FindKey(key);
  return k == nullptr ? std::vector<RegValue>{} : k->Values();
}

RegValue Hex(const std::string& name, std::uint32_t type, const std::string& bytes) {
  return RegValue::Hex(name, type, bytes);
}

// One row is one small file and what reading it must give: the values of one key, the lines kept
// as text, and the number of lines reported.
struct GrammarRow {
  std::string point;   // the grammar point
  // Documentation beside the row; the test does not compare it with anything.
  std::string editor;  // what the registry editor (Wine 8.0's regedit /S) does with it
  // The file after its header; "[HKEY_CURRENT_USER\K]\n" is put before it unless it begins with
  // "!" (then nothing is put before it, and the "!" is dropped).
  std::string lines;
  // Compared in order. A name given twice keeps its first place and takes the later data: after @
  // set to d, the name @ in quotes set to n, and two more lines for the default value, the list is
  // the default value with f, then @ with n.
  std::vector<RegValue> values;   // what the key `key` holds afterwards, in order
  // The text is kept unchanged, leading blanks included. A comment behind a value that was read is
  // not kept, so a rewrite loses it.
  std::vector<std::string> kept;  // every line kept as it stands, in file order
  // Smaller than the number of kept lines in many rows. Comments and deletions of values are kept
  // without being named, and a key that cannot be opened is named once, not again for the values
  // under it.
  int named = 0;                  // lines named as not read
  // The key whose values are compared, as a path below the root. Rows that end up in another key,
  // such as K\s, name it here.
  std::string key = "K";
};

// The grammar table. The same rows, in prose, are the table in docs/registry-store.md.
std::vector<GrammarRow> GrammarRows() {
  const std::string three = "\x01\x02\x03";
  std::string deep = "K";
  // One step K and 512 more make a path of 513 levels, the depth that the row on deep keys expects
  // to be refused.
  for (int i = 0; i < 512; ++i) deep += "\\k";
  // The last two fields may be left out where no line is named and the key is K. In these literals
  // a doubled backslash is one backslash in the file. The row with a zero byte needs the s suffix
  // on its strings, or they would end at that byte. Where store and editor differ, the expected
  // values follow the store: a hex list continued without a comma gives 01,02,03 although the
  // editor skips it, and 0x1 as a byte is kept as text although the editor reads it.
  return {
      {"comment at a line start",
       "skips it",
       "; a note\n\"a\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {"; a note"}},
      {"indented comment", "skips it", "  ; a note\n", {}, {"  ; a note"}},
      {"comment after the data",
       "reads the value",
       "\"a\"=\"1\" ; note\n\"b\"=\"2\";x\n",
       {RegValue::Text("a", "1"), RegValue::Text("b", "2")},
       {}},
      {"comment after dword and hex data",
       "reads the value",
       "\"d\"=dword:1 ; c\n\"h\"=hex:01,02;c\n",
       {RegValue::Dword("d", 1), Hex("h", kwreg::kRegBinary, "\x01\x02")},
       {}},
      {"comment after a key line",
       "opens the key",
       "[HKEY_CURRENT_USER\\K] ; note\n\"a\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {}},
      {"'#' line", "skips it, silently", "# not a comment\n", {}, {"# not a comment"}, 1},
      {"blanks around = and before a line",
       "reads the value",
       "  \"a\"  =  \"1\"  \n\t\"b\"\t=\tdword:2\n",
       {RegValue::Text("a", "1"), RegValue::Dword("b", 2)},
       {}},
      {"blanks around a key line",
       "opens the key",
       "  [HKEY_CURRENT_USER\\K]  \n\"a\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {}},
      {"lower-case root",
       "opens the key",
       "[hkey_current_user\\K]\n\"a\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {}},
      {"trailing \\ in a key path",
       "drops it",
       "[HKEY_CURRENT_USER\\K\\]\n\"a\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {}},
      {"empty steps in a key path",
       "drops them",
       "[HKEY_CURRENT_USER\\K\\\\\\s\\\\]\n\"a\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {},
       0,
       "K\\s"},
      {"empty first step",
       "cannot open the key: skips it and the values under it",
       "[HKEY_CURRENT_USER\\K]\n[HKEY_CURRENT_USER\\\\L]\n\"a\"=\"1\"\n",
       {},
       {"[HKEY_CURRENT_USER\\\\L]", "\"a\"=\"1\""},
       1,
       "L"},
      {"text after ]",
       "opens the key, ignores the text",
       "[HKEY_CURRENT_USER\\K] junk\n\"a\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {}},
      {"] inside a key name",
       "the last ] ends the name",
       "[HKEY_CURRENT_USER\\K\\a]b]\n\"a\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {},
       0,
       "K\\a]b"},
      {"key line without ]",
       "skips the line; the values go on to the key before",
       "[HKEY_CURRENT_USER\\L\n\"a\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {"[HKEY_CURRENT_USER\\L"},
       1},
      {"blank after [",
       "skips the line; the values go on to the key before",
       "[ HKEY_CURRENT_USER\\L]\n\"a\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {"[ HKEY_CURRENT_USER\\L]"},
       1},
      {"key of the other root",
       "opens it there; for the store, a key it does not hold",
       "[HKEY_LOCAL_MACHINE\\L]\n\"a\"=\"1\"\n; c\n",
       {},
       {"[HKEY_LOCAL_MACHINE\\L]", "\"a\"=\"1\"", "; c"},
       1},
      {"unknown root (HKCU)",
       "cannot open the key: skips it and the values under it",
       "[HKCU\\K]\n\"a\"=\"1\"\n",
       {},
       {"[HKCU\\K]", "\"a\"=\"1\""},
       1},
      {"key 513 levels deep",
       "creates it (Wine has no bound; the platform refuses it)",
       "[HKEY_CURRENT_USER\\" + deep + "]\n\"a\"=\"1\"\n",
       {},
       {"[HKEY_CURRENT_USER\\" + deep + "]", "\"a\"=\"1\""},
       1},
      {"key name of 256 characters",
       "creates it (Wine has no bound; the platform refuses it)",
       "[HKEY_CURRENT_USER\\K\\" + std::string(256, 'n') + "]\n\"a\"=\"1\"\n",
       {},
       {"[HKEY_CURRENT_USER\\K\\" + std::string(256, 'n') + "]", "\"a\"=\"1\""},
       1},
      {"control byte in a key name",
       "creates it; the store refuses control bytes in names",
       "[HKEY_CURRENT_USER\\K\\a\tb]\n\"a\"=\"1\"\n",
       {},
       {"[HKEY_CURRENT_USER\\K\\a\tb]", "\"a\"=\"1\""},
       1},
      {"one-digit and upper-case hex bytes",
       "reads them",
       "\"a\"=hex:1,A,ff,0B\n",
       {Hex("a", kwreg::kRegBinary, "\x01\x0a\xff\x0b")},
       {}},
      {"blank before the first byte",
       "reads it",
       "\"a\"=hex: 01\n",
       {Hex("a", kwreg::kRegBinary, "\x01")},
       {}},
      {"trailing comma",
       "reads the bytes",
       "\"a\"=hex:01,02,\n",
       {Hex("a", kwreg::kRegBinary, "\x01\x02")},
       {}},
      {"hex list continued after a comma",
       "reads it",
       "\"a\"=hex:01,02,\\\n  03\n",
       {Hex("a", kwreg::kRegBinary, three)},
       {}},
      {"hex list continued without the comma",
       "skips the value (Wine 8.0); the store reads it",
       "\"a\"=hex:01,02\\\n  03\n\"b\"=hex:01,02 \\\n03\n",
       {Hex("a", kwreg::kRegBinary, three), Hex("b", kwreg::kRegBinary, three)},
       {}},
      {"continuation without leading blanks, comment after \\, comment line inside",
       "reads it",
       "\"a\"=hex:01,\\ ; c\n02,\\\n  ; inside\n  03\n",
       {Hex("a", kwreg::kRegBinary, three)},
       {}},
      {"hex list continued past the end of the file",
       "sets what it read",
       "\"a\"=hex:01,02,\\\n",
       {Hex("a", kwreg::kRegBinary, "\x01\x02")},
       {}},
      {"hex list continued into a blank line",
       "skips the value",
       "\"a\"=hex:01,\\\n\n\"b\"=\"2\"\n",
       {RegValue::Text("b", "2")},
       {"\"a\"=hex:01,\\"},
       1},
      {"hex list continued into a line of other data",
       "skips the value, reads that line",
       "\"a\"=hex:01,\\\n\"b\"=\"2\"\n",
       {RegValue::Text("b", "2")},
       {"\"a\"=hex:01,\\"},
       1},
      {"bad hex lists (,, blank before a comma, three digits, no comma)",
       "skips each value",
       "\"a\"=hex:01,,02\n\"b\"=hex:01 ,02\n\"c\"=hex:100\n\"d\"=hex:01 02\n",
       {},
       {"\"a\"=hex:01,,02", "\"b\"=hex:01 ,02", "\"c\"=hex:100", "\"d\"=hex:01 02"},
       4},
      {"0x before a byte",
       "reads 01 (its number reader takes 0x); the store does not",
       "\"a\"=hex:0x1\n",
       {},
       {"\"a\"=hex:0x1"},
       1},
      {"upper-case HEX: and DWORD:",
       "skips the value",
       "\"a\"=HEX:01\n\"b\"=DWORD:1\n",
       {},
       {"\"a\"=HEX:01", "\"b\"=DWORD:1"},
       2},
      {"hex(N) with upper-case digits, unknown types, no data",
       "reads them",
       "\"a\"=hex(B):01\n\"b\"=hex(12345):de,ad\n\"c\"=hex(0):\n",
       {Hex("a", kwreg::kRegQword, "\x01"), Hex("b", 0x12345, "\xde\xad"), Hex("c", 0, "")},
       {}},
      {"hex(-1) and hex()",
       "reads them as types ffffffff and 0; the store does not",
       "\"a\"=hex(-1):01\n\"b\"=hex():01\n",
       {},
       {"\"a\"=hex(-1):01", "\"b\"=hex():01"},
       2},
      {"dword: with fewer than 8 digits, blanks, upper case",
       "reads it",
       "\"a\"=dword:c\n\"b\"=dword: 5 \n\"c\"=dword:FF\n",
       {RegValue::Dword("a", 12), RegValue::Dword("b", 5), RegValue::Dword("c", 255)},
       {}},
      {"bad dword data (9 digits, none, 0x)",
       "skips the value",
       "\"a\"=dword:123456789\n\"b\"=dword:\n\"c\"=dword:0x10\n",
       {},
       {"\"a\"=dword:123456789", "\"b\"=dword:", "\"c\"=dword:0x10"},
       3},
      {"unknown escapes",
       "keeps the letter (and warns)",
       "\"n\\tm\"=\"a\\tb\\qc\\\\d\\\"e\\nf\\rg\"\n",
       {RegValue::Text("ntm", "atbqc\\d\"e\nf\rg")},
       {}},
      {"\\0 in a text",
       "stops the whole import there",
       "\"a\"=\"x\\0y\"\n\"b\"=\"2\"\n",
       {RegValue::Text("b", "2")},
       {"\"a\"=\"x\\0y\""},
       1},
      {"a zero byte",
       "stops the whole import there",
       "\"a\"=\"x\0y\"\n\"b\"=\"2\"\n"s,
       {RegValue::Text("b", "2")},
       {"\"a\"=\"x\0y\""s},
       1},
      {"unterminated text",
       "skips the value",
       "\"a\"=\"x\n\"u\"=\"end\\\"\n\"v\n",
       {},
       {"\"a\"=\"x", "\"u\"=\"end\\\"", "\"v"},
       3},
      {"text after the closing quote",
       "skips the value",
       "\"b\"=\"x\" junk\n\"w\"=\"q\"uote\"\n",
       {},
       {"\"b\"=\"x\" junk", "\"w\"=\"q\"uote\""},
       2},
      {"@ and \"\" name the default value, \"@\" a value named @",
       "reads them",
       "@=\"d\"\n\"@\"=\"n\"\n\"\"=\"e\"\n@ = \"f\"\n",
       {RegValue::Text("", "f"), RegValue::Text("@", "n")},
       {}},
      {"no = after the name, unknown data",
       "skips the value",
       "\"a\" \"b\"\n\"c\"=str:\"x\"\n",
       {},
       {"\"a\" \"b\"", "\"c\"=str:\"x\""},
       2},
      {"a line that is no key, value or comment", "skips it", "x=1\n", {}, {"x=1"}, 1},
      {"value before any key",
       "skips it",
       "!\"a\"=\"1\"\n[HKEY_CURRENT_USER\\K]\n\"b\"=\"2\"\n",
       {RegValue::Text("b", "2")},
       {"\"a\"=\"1\""},
       1},
      {"value deletion",
       "deletes the value; the store keeps the line (an import applies it)",
       "\"a\"=\"1\"\n\"a\"=-\n\"b\" = - ; c\n",
       {RegValue::Text("a", "1")},
       {"\"a\"=-", "\"b\" = - ; c"}},
      {"key deletion",
       "deletes the key; the values under the line go to no key",
       "\"a\"=\"1\"\n[-HKEY_CURRENT_USER\\K\\Gone]\n\"v\"=\"1\"\n",
       {RegValue::Text("a", "1")},
       {"[-HKEY_CURRENT_USER\\K\\Gone]", "\"v\"=\"1\""},
       1},
      {"line ends CR, CR LF and LF",
       "ends a line at each",
       "\"a\"=\"1\"\r\"b\"=\"2\"\r\n\"c\"=\"3\"\r\r\n\"d\"=\"4\"\n",
       {RegValue::Text("a", "1"), RegValue::Text("b", "2"), RegValue::Text("c", "3"),
        RegValue::Text("d", "4")},
       {}},
      {"keys given twice, kept lines in both",
       "merges them",
       "\"a\"=\"1\"\n; one\n[HKEY_CURRENT_USER\\L]\n[HKEY_CURRENT_USER\\K]\n; two\n\"b\"=\"2\"\n",
       {RegValue::Text("a", "1"), RegValue::Text("b", "2")},
       {"; one", "; two"}},
  };
}

// Reads each row's file, compares values, kept lines and reports, then writes the hive out and
// reads it again to see that nothing is lost or changed on the way.
TEST(ReaderTest, GrammarTable) {
  for (const GrammarRow& row : GrammarRows()) {
    SCOPED_TRACE(row.point);
    std::string file = kHead;
    // The check for an empty string comes first because front must not be called on one.
    if (!row.lines.empty() && row.lines.front() == '!') {
      file += row.lines.substr(1);
    } else {
      file += "[HKEY_CURRENT_USER\\K]\n" + row.lines;
    }
    // New for each row, so that keys and reports of one row cannot satisfy the next.
    RegHive hive;
    RegParseError error;
    RegReadReport report;
    // Lines that cannot be read do not make the parse fail; they go into the report. That is why
    // even rows made up entirely of bad lines expect true here.
    ASSERT_TRUE(RegHive::Parse(file, kRoot, hive, error, &report)) << error.what;
    EXPECT_EQ(ValuesOf(hive, row.key), row.values) << file;
    EXPECT_EQ(KeptOf(hive), row.kept) << file;
    EXPECT_EQ(static_cast<int>(report.skipped.size()), row.named);
    // The files are plain ASCII or have a control byte at most, and with a version 5 header such a
    // file counts as UTF-8.
    EXPECT_EQ(report.encoding, kwreg::RegEncoding::kUtf8);

    // A rewrite keeps every value and every kept line, and writing again changes nothing.
    const std::string written = hive.Serialize(kRoot);
    RegHive again;
    RegReadReport againReport;
    ASSERT_TRUE(RegHive::Parse(written, kRoot, again, error, &againReport)) << written;
    // Kept lines must be written where a second reading skips them again. A kept value line that
    // landed under a different key, for example, could turn into a value there.
    EXPECT_EQ(KeptOf(again), KeptOf(hive)) << written;
    // Runs over the keys of the first reading, so it finds lost or changed values. A key that the
    // rewrite added would go unnoticed here; the comparison of the counts below finds it.
    for (const kwreg::RegKey* key : hive.Keys()) {
      const std::string path = hive.PathOf(*key);
      SCOPED_TRACE(path);
      EXPECT_EQ(ValuesOf(again, path), key->Values()) << written;
    }
    EXPECT_EQ(again.KeyCount(), hive.KeyCount());
    // The first writing may differ from the hand-written file, as when dword:c gets its eight
    // digits. From then on the text must be stable, or a store would change at each save.
    EXPECT_EQ(again.Serialize(kRoot), written);
  }
}

// The operations an import applies, in file order, with their lines.
TEST(ReaderTest, OperationsInFileOrder) {
  const std::string file = kHead +
                           "[-HKEY_CURRENT_USER\\A]\n"
                           "[HKEY_CURRENT_USER\\A\\\\B\\]\n"
                           "\"x\"=\"1\"\n"
                           "\"x\"=-\n"
                           "[HKEY_LOCAL_MACHINE\\C]\n"
                           "\"y\"=\"2\"\n";
  RegHive hive;
  RegParseError error;
  RegReadReport report;
  // Has to be set before the parse, which fills the list while it goes through the lines.
  report.wantOperations = true;
  ASSERT_TRUE(RegHive::Parse(file, kRoot, hive, error, &report));
  using Kind = kwreg::RegOperation::Kind;
  // Two operations on keys and two on values. The key of the other root and the value y under it
  // give none, although they are well formed.
  ASSERT_EQ(report.operations.size(), 4u);
  EXPECT_EQ(report.operations[0].kind, Kind::kDeleteKey);
  EXPECT_EQ(report.operations[0].path, "A");
  EXPECT_EQ(report.operations[0].line, 3);
  EXPECT_EQ(report.operations[1].kind, Kind::kCreateKey);
  // The path is reported in its cleaned form: the empty step and the trailing backslash of the
  // line are gone.
  EXPECT_EQ(report.operations[1].path, "A\\B");
  EXPECT_EQ(report.operations[2].kind, Kind::kSetValue);
  EXPECT_EQ(report.operations[2].value, RegValue::Text("x", "1"));
  EXPECT_EQ(report.operations[2].line, 5);
  EXPECT_EQ(report.operations[3].kind, Kind::kDeleteValue);
  // A value's operation carries the path of the key it stands under, so it can be applied without
  // looking back at earlier operations.
  EXPECT_EQ(report.operations[3].path, "A\\B");
  // For a deletion the name is what counts in the value.
  EXPECT_EQ(report.operations[3].value.name, "x");
  ASSERT_EQ(report.skipped.size(), 1u);
  EXPECT_EQ(report.skipped[0].line, 7);
}

// One content in every form a file may come in.
struct EncodingRow {
  std::string form;
  std::string editor;  // what Wine 8.0's regedit does with it
  std::string bytes;
  unsigned codePage;  // the process's ANSI code page while reading
  bool reads;
  kwreg::RegEncoding encoding = kwreg::RegEncoding::kUtf8;
  std::string error;  // when it does not read: part of the message
};

// The rows that read all describe the same key and the same two values, so one expected result
// serves for every encoding.
TEST(ReaderTest, EncodingsTable) {
  // [HKEY_CURRENT_USER\한글] "이름"="다음" and a REG_EXPAND_SZ of "가", in each encoding.
  const std::string utf8 =
      "[HKEY_CURRENT_USER\\\xED\x95\x9C\xEA\xB8\x80]\n\"\xEC\x9D\xB4\xEB\xA6\x84\"="
      "\"\xEB\x8B\xA4\xEC\x9D\x8C\"\n";
  // The same key, name and text as in utf8, two bytes for each Korean character.
  const std::string cp949 =
      "[HKEY_CURRENT_USER\\\xC7\xD1\xB1\xDB]\n\"\xC0\xCC\xB8\xA7\"=\"\xB4\xD9\xC0\xBD\"\n";
  const std::string v5 = "Windows Registry Editor Version 5.00\n\n";
  const std::string expand5 = "\"e\"=hex(2):00,ac,00,00\n";  // UTF-16LE "가" and its zero
  // In a REGEDIT4 file the bytes of an expandable text are in the ANSI code page, not UTF-16.
  // Reading has to turn b0,a1,00 into 00,ac,00,00, the same data as in expand5.
  const std::string expand4 = "\"e\"=hex(2):b0,a1,00\n";     // "가" in code page 949
  // UTF-16LE with its byte-order mark and CR LF, as the editor exports.
  std::string utf16 =
      "\xFF\xFE"s +
      kwreg::Utf16LeFromUtf8("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\");
  // The Korean characters are given as raw code units, low byte first: 5C D5 is U+D55C and 00 AE
  // is U+AE00. The s suffix keeps the zero byte inside. The last line, taken from expand5, ends in
  // LF alone, so this file also mixes line ends.
  utf16 += "\x5C\xD5\x00\xAE"s + kwreg::Utf16LeFromUtf8("]\r\n\"") + "\x74\xC7\x84\xB9"s +
           kwreg::Utf16LeFromUtf8("\"=\"") + "\xE4\xB2\x4C\xC7"s +
           kwreg::Utf16LeFromUtf8("\"\r\n") + kwreg::Utf16LeFromUtf8(expand5);
  // Code page 1252 in the UTF-8 and UTF-16 rows shows that the content decides the encoding there,
  // as the Korean text could not come through 1252. The ANSI code page is used for REGEDIT4 files
  // and for version 5 files that are not valid UTF-8. Blanks around the header are accepted, but a
  // blank line before it is not.
  const std::vector<EncodingRow> rows = {
      {"UTF-8, LF", "reads it in the ANSI code page (Korean text garbled)", v5 + utf8 + expand5,
       1252, true, kwreg::RegEncoding::kUtf8, ""},
      {"UTF-8, CR LF", "the same",
       "Windows Registry Editor Version 5.00\r\n\r\n" +
           std::string("[HKEY_CURRENT_USER\\\xED\x95\x9C\xEA\xB8\x80]"
                       "\r\n\"\xEC\x9D\xB4\xEB\xA6\x84\"=\"\xEB\x8B\xA4\xEC\x9D\x8C\"\r\n") +
           "\"e\"=hex(2):00,ac,00,00\r\n",
       949, true, kwreg::RegEncoding::kUtf8, ""},
      {"UTF-8 with byte-order mark", "does not read the file (Wine 8.0)",
       "\xEF\xBB\xBF" + v5 + utf8 + expand5, 1252, true, kwreg::RegEncoding::kUtf8Bom, ""},
      {"UTF-16LE with byte-order mark, CR LF", "reads it (its own export form)", utf16, 1252, true,
       kwreg::RegEncoding::kUtf16Le, ""},
      {"REGEDIT4 in code page 949", "reads it in the ANSI code page, hex(2) converted",
       "REGEDIT4\n\n" + cp949 + expand4, 949, true, kwreg::RegEncoding::kAnsi, ""},
      {"REGEDIT4 with CR LF under UTF-8", "the same",
       "REGEDIT4\r\n\r\n" + utf8 + "\"e\"=hex(2):ea,b0,80,00\r\n", 65001, true,
       kwreg::RegEncoding::kAnsi, ""},
      {"version 5 in code page 949 (not UTF-8)", "reads it in the ANSI code page",
       v5 + cp949 + expand5, 949, true, kwreg::RegEncoding::kAnsiFallback, ""},
      {"UTF-16LE without byte-order mark", "does not read the file", kwreg::Utf16LeFromUtf8(v5),
       1252, false, kwreg::RegEncoding::kUtf8, "without a byte-order mark"},
      {"UTF-16BE with byte-order mark", "does not read the file", "\xFE\xFF\0W\0i"s, 1252, false,
       kwreg::RegEncoding::kUtf8, "big-endian"},
      {"blanks around the header", "reads it after leading blanks only",
       "  Windows Registry Editor Version 5.00  \n\n" + utf8 + expand5, 65001, true,
       kwreg::RegEncoding::kUtf8, ""},
      {"a blank line before the header", "does not read the file", "\n" + v5 + utf8, 65001, false,
       kwreg::RegEncoding::kUtf8, "not a registry file"},
      {"REGEDIT (the 3.1 form)", "reads its own older grammar", "REGEDIT\n" + utf8, 65001, false,
       kwreg::RegEncoding::kUtf8, "not a registry file"},
      {"empty file", "does not read it", "", 65001, false, kwreg::RegEncoding::kUtf8,
       "not a registry file"},
  };
  for (const EncodingRow& row : rows) {
    SCOPED_TRACE(row.form);
    SetACP(row.codePage);
    RegHive hive;
    RegParseError error;
    RegReadReport report;
    const bool read = RegHive::Parse(row.bytes, kRoot, hive, error, &report);
    // Put back before the assertion, because a failed ASSERT leaves the function at once and would
    // leave the row's code page set for later tests.
    SetACP(0);
    ASSERT_EQ(read, row.reads) << error.what;
    if (!read) {
      EXPECT_EQ(error.line, 1);
      EXPECT_NE(error.what.find(row.error), std::string::npos) << error.what;
      // A refused file has no values to compare.
      continue;
    }
    EXPECT_EQ(report.encoding, row.encoding);
    // The content is fully readable in each of these encodings, so a reported line would mean that
    // the conversion damaged it.
    EXPECT_TRUE(report.skipped.empty());
    // The hive holds names and texts in UTF-8 whatever the file used, so the key is looked up by
    // its UTF-8 bytes. The expandable text is expected as UTF-16LE data with its terminator.
    EXPECT_EQ(ValuesOf(hive, "\xED\x95\x9C\xEA\xB8\x80"),
              (std::vector<RegValue>{
                  RegValue::Text("\xEC\x9D\xB4\xEB\xA6\x84", "\xEB\x8B\xA4\xEC\x9D\x8C"),
                  Hex("e", kwreg::kRegExpandSz, "\x00\xac\x00\x00"s)}));
  }
}

class ReaderStoreTest : public ::testing::Test {
 protected:
  // With UTF-8 as the ANSI code page, texts pass through TRegistry with the same bytes that the
  // store holds.
  void SetUp() override { SetACP(65001); }
  void TearDown() override { SetACP(0); }
  TempStore store_;
};

TEST_F(ReaderStoreTest, LinesTheReaderSkipsNeverBlockTheStoreAndSurviveEveryRewrite) {
  const std::string file = kHead +
                           "; written by hand\n"
                           "[HKEY_CURRENT_USER\\Sound]\n"
                           "\"Beep\"=\"yes\"\n"
                           "\"Broken\"=\"no end\n"
                           "\"Gone\"=-\n"
                           "\"Blob\"=hex:01,\\\n"
                           "\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
                           "\"Other\"=\"root\"\n";
  WriteFileBytes(store_.UserFile(), file);
  RegHive before = kwregtest::ParseUserHive(file);
  const std::vector<std::string> kept = KeptOf(before);
  // The leading comment, Broken, Gone, Blob, the key line of the other root and the value Other
  // below it.
  ASSERT_EQ(kept.size(), 6u);
  // Must exist before the first TRegistry reads the file in round 0, since that reading is the one
  // that names the lines.
  Diagnostics seen;
  // Each round commits twice, once for a value in an existing key and once for a new key, so the
  // kept lines go through six rewrites.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // A new object each round, which works from the file the round before left behind.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Sound", false));
    EXPECT_EQ(reg.ReadString("Beep"), "yes");
    // A line that could not be read does not count as a value, even though its text stays in the
    // file.
    EXPECT_FALSE(reg.ValueExists("Broken"));
    reg.WriteString("Round", std::to_string(round));
    reg.CloseKey();
    // The leading backslash puts the new key directly below the root. Each round adds another one,
    // which must not shift or absorb the kept lines around it.
    ASSERT_TRUE(reg.OpenKey("\\New" + std::to_string(round), true));
    reg.WriteInteger("n", round);
    reg.CloseKey();
    RegHive now = kwregtest::ParseUserHive(ReadFileBytes(store_.UserFile()));
    // Same lines in the same order, compared with the hand-written file and not with the previous
    // round, so gradual drift would show too.
    EXPECT_EQ(KeptOf(now), kept) << ReadFileBytes(store_.UserFile());
    EXPECT_EQ(kwregtest::ValueIn(now, "Sound", "Beep"), RegValue::Text("Beep", "yes"));
    EXPECT_EQ(kwregtest::ValueIn(now, "Sound", "Round"),
              RegValue::Text("Round", std::to_string(round)));
  }
  // Named once, when the file as written by hand was read, not at every load.
  EXPECT_EQ(seen.Count(store_.UserFile() + ":6: an unterminated quoted text"), 1) << seen.Text();
  EXPECT_EQ(seen.Count(store_.UserFile() + ":8: a continued hex list that ends at a blank line"), 1)
      << seen.Text();
  EXPECT_EQ(seen.Count(store_.UserFile() + ":10: a key outside HKEY_CURRENT_USER"), 1)
      << seen.Text();
  // Three in all. The comment, the deletion of Gone and the value under the foreign key are kept
  // without a message.
  EXPECT_EQ(seen.Count("kwreg: "), 3) << seen.Text();
}

TEST_F(ReaderStoreTest, FilesInOtherEncodingsAreReadAndStoredAsUtf8) {
  struct Row {
    std::string form;
    std::string bytes;
    unsigned codePage;
    // A part of the message that must appear exactly once when the file is read in this form.
    std::string said;
  };
  // Each file holds the same value, the character U+AC00, as 00 AC in UTF-16LE or as B0 A1 in code
  // page 949. The last two rows have the same bytes in the value and differ in the header alone,
  // which decides what is said about them.
  const std::vector<Row> rows = {
      {"UTF-16LE",
       "\xFF\xFE"s + kwreg::Utf16LeFromUtf8(kHead + "[HKEY_CURRENT_USER\\K]\r\n\"a\"=\"") +
           "\x00\xAC"s + kwreg::Utf16LeFromUtf8("\"\r\n"),
       65001, "UTF-16 text"},
      {"REGEDIT4 in 949", "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"a\"=\"\xB0\xA1\"\n", 949,
       "a REGEDIT4 file, read in code page 949"},
      {"949 under a version 5 header", kHead + "[HKEY_CURRENT_USER\\K]\n\"a\"=\"\xB0\xA1\"\n", 949,
       "not UTF-8 text, read in code page 949 and converted"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.form);
    // Set before the store is opened, because the file's bytes are interpreted while it is read.
    SetACP(row.codePage);
    // Replaces the file that the row before left converted.
    WriteFileBytes(store_.UserFile(), row.bytes);
    Diagnostics seen;
    {
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey("K", false));
      // ReadString answers in the row's ANSI code page: B0 A1 under 949 and EA B0 80 under 65001.
      // Converting to UTF-8 makes one expected value fit all rows.
      EXPECT_EQ(AnsiToUtf8(reg.ReadString("a")), "\xEA\xB0\x80");  // 가
      // Reading alone would leave the file in its old encoding. This write makes the commit at the
      // end of the block rewrite it.
      reg.WriteString("b", "x");
    }
    EXPECT_EQ(seen.Count(row.said), 1) << seen.Text();
    // All three files end up identical: version 5 header, UTF-8 without a byte-order mark, LF line
    // ends and a section for the root key, with b added after a.
    EXPECT_EQ(ReadFileBytes(store_.UserFile()), kHead +
                                                    "[HKEY_CURRENT_USER]\n\n[HKEY_CURRENT_USER\\K]"
                                                    "\n\"a\"=\"\xEA\xB0\x80\"\n\"b\"=\"x\"\n\n");
  }
}

}  // namespace
