// Tests of kwreg export and import run as a process: the registry editor's export form written
// exactly, a file that exists replaced only with /y or a yes, every form the editor reads
// imported with its deletion lines, and files the editor would not take refused whole, naming
// the line, with the store left as it was.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KwregRun.h"
#include "platform/registry/RegistryData.h"

namespace {

// Drives kwreg export and import on a small key tree that the fixture builds with kwreg's own
// commands before each test. Exports are compared byte for byte with kExported passed through
// ExportForm, so SetUp and kExported describe the same values and must change together. Imports
// are judged by what later queries print, or, for refused files, by the store file staying the
// same. Commands in a test share one store and run in order.
const std::string kDone = "The operation completed successfully.\n";
const std::string kKey = "HKCU\\Software\\Kw";

// UTF-8 text with LF line ends as the export form: UTF-16LE after its mark, CR LF. (How long hex
// lines are wrapped is the export form's own test, against Wine's editor.)
std::string ExportForm(const std::string& text) {
  // Puts a CR before each LF, so text must come with bare LF line ends; a CR LF passed in would
  // turn into CR CR LF.
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return "\xFF\xFE" + kwreg::Utf16LeFromUtf8(crlf);
}

// What SetUp's values look like once exported. REG_DWORD 12 is written as eight hex digits,
// 0000000c, and the quote inside da"um gets a backslash. List is UTF-16LE: 00,ac is the Hangul
// syllable U+AC00, 62,00 is b, each text is followed by 00,00, and one more 00,00 ends the list.
const std::string kExported =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kw]\n"
    "@=\"\xEA\xB8\xB0\xEB\xB3\xB8\"\n"
    "\"Blob\"=hex:00,01,ff\n"
    "\"Count\"=dword:0000000c\n"
    "\"List\"=hex(7):00,ac,00,00,62,00,00,00,00,00\n"
    "\"Name\"=\"da\\\"um\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kw\\Empty]\n"
    "\n";

struct Row {
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

// GoogleTest builds a new fixture object for each test, so each starts with its own session_ and
// the tree from SetUp, whatever another test deleted or imported.
class KwregFiles : public ::testing::Test {
 protected:
  // Empty takes two commands: add without a value name sets the default value to "", so a delete
  // with /ve must follow to leave a key with no values at all. That is the case where an export
  // holds just the key's line.
  void SetUp() override {
    for (const std::vector<std::string>& add : std::vector<std::vector<std::string>>{
             {"add", kKey, "/ve", "/d", "\xEA\xB8\xB0\xEB\xB3\xB8", "/f"},
             {"add", kKey, "/v", "Blob", "/t", "REG_BINARY", "/d", "0001ff", "/f"},
             {"add", kKey, "/v", "Count", "/t", "REG_DWORD", "/d", "12", "/f"},
             {"add", kKey, "/v", "List", "/t", "REG_MULTI_SZ", "/d", "\xEA\xB0\x80\\0b", "/f"},
             {"add", kKey, "/v", "Name", "/d", "da\"um", "/f"},
             {"add", kKey + "\\Empty", "/f"},
             {"delete", kKey + "\\Empty", "/ve", "/f"}}) {
      // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
      // half-built tree.
      ASSERT_EQ(session_.Run(add).status, 0) << add[0] << " " << add[2];
    }
  }

  void RunTable(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      std::string line = "kwreg";
      for (const std::string& a : row.args) line += " " + a;
      SCOPED_TRACE(line);
      const KwregRun run = session_.Run(row.args);
      EXPECT_EQ(run.status, row.status);
      EXPECT_EQ(run.out, row.out);
      EXPECT_EQ(run.err, row.err);
    }
  }

  std::string File(const std::string& name) const { return session_.Folder() / name; }

  KwregSession session_;
};

TEST_F(KwregFiles, ExportWritesTheEditorsFormAndReplacesOnlyWithY) {
  const std::string file = File("kw.reg");
  const std::string noTerminal =
      "ERROR: Standard input is not a terminal, so there is no one to ask; use /y to go ahead "
      "without asking.\n";
  // The refused commands come first, while the file does not exist yet; the last row then creates
  // it without /y, since there is nothing to replace.
  RunTable({
      {{"export", kKey + "\\Missing", file},
       1,
       "",
       "ERROR: The system was unable to find the specified registry key or value.\n"},
      {{"export", kKey}, 1, "", "ERROR: Invalid syntax.\nType \"KWREG EXPORT /?\" for usage.\n"},
      {{"export", kKey, file, "/f"},
       1,
       "",
       "ERROR: Invalid syntax.\nType \"KWREG EXPORT /?\" for usage.\n"},
      {{"export", "hkcu\\software\\kw", file}, 0, kDone, ""},
  });
  // The command named the key in lower case, yet the file must have Software\Kw as stored. A
  // query, by contrast, repeats the path as typed.
  EXPECT_EQ(ReadBytes(file), ExportForm(kExported));

  // A recognizable content that no export would write: finding it unchanged after the refusal
  // shows that the file was not emptied before the question.
  WriteBytes(file, "old");
  RunTable({
      {{"export", kKey, file}, 1, "", noTerminal},
  });
  EXPECT_EQ(ReadBytes(file), "old");
  RunTable({
      {{"export", kKey, file, "/y"}, 0, kDone, ""},
      {{"export", kKey, file, "/y", "/Y"}, 0, kDone, ""},  // reg takes /y twice
  });
  EXPECT_EQ(ReadBytes(file), ExportForm(kExported));

  // The root itself, and a key without values.
  RunTable({
      {{"export", "HKCU\\Software\\Kw\\Empty", file, "/y"}, 0, kDone, ""},
  });
  EXPECT_EQ(ReadBytes(file), ExportForm("Windows Registry Editor Version 5.00\n\n"
                                        "[HKEY_CURRENT_USER\\Software\\Kw\\Empty]\n\n"));
  RunTable({
      {{"export", "HKCU", file, "/y"}, 0, kDone, ""},
  });
  // 38 is the length of the header in kExported, 36 characters and two line feeds, so the cut
  // leaves the text from the Kw key line on. Changing the header means changing this number.
  EXPECT_EQ(ReadBytes(file), ExportForm("Windows Registry Editor Version 5.00\n\n"
                                        "[HKEY_CURRENT_USER]\n\n"
                                        "[HKEY_CURRENT_USER\\Software]\n\n" +
                                        kExported.substr(38)));
}

TEST_F(KwregFiles, ImportAppliesEveryFormAndItsDeletions) {
  const std::string exported = File("kw.reg");
  ASSERT_EQ(session_.Run({"export", kKey, exported}).status, 0);
  // Taken before the delete as the reference for the round trip. Because the tree is then removed,
  // the import has to recreate keys, types, data and value order; an import that did nothing would
  // fail.
  const std::string query = session_.Run({"query", kKey, "/s"}).out;
  RunTable({
      {{"delete", kKey, "/f"}, 0, kDone, ""},
      {{"import", exported}, 0, kDone, ""},
  });
  EXPECT_EQ(session_.Run({"query", kKey, "/s"}).out, query);

  // A REGEDIT4 file in the ANSI code page, with comments, blanks and both kinds of deletion
  // line, for both roots.
  const std::string file = File("changes.reg");
  // Covers what a hand-written file may hold: blanks around the equals sign, a comment after the
  // data, a dword of fewer than eight digits, "Name"=- to delete a value and [-key] to delete a
  // key.
  WriteBytes(file,
             "REGEDIT4\r\n"
             "\r\n"
             "; what changes\r\n"
             "[HKEY_CURRENT_USER\\Software\\Kw]\r\n"
             "\"Name\"=-\r\n"
             "\"Added\" = \"new\"   ; a comment after the data\r\n"
             "[-HKEY_CURRENT_USER\\Software\\Kw\\Empty]\r\n"
             "\r\n"
             "[HKEY_LOCAL_MACHINE\\Software\\Kw]\r\n"
             "\"Machine\"=dword:7\r\n");
  RunTable({
      {{"import", file}, 0, kDone, ""},
      {{"query", kKey, "/v", "Name"},
       1,
       "",
       "ERROR: The system was unable to find the specified registry key or value.\n"},
      {{"query", kKey, "/v", "Added"},
       0,
       "\nHKEY_CURRENT_USER\\Software\\Kw\n    Added    REG_SZ    new\n\n",
       ""},
      {{"query", kKey + "\\Empty"},
       1,
       "",
       "ERROR: The system was unable to find the specified registry key or value.\n"},
      {{"query", "HKLM\\Software\\Kw"},
       0,
       "\nHKEY_LOCAL_MACHINE\\Software\\Kw\n    Machine    REG_DWORD    0x7\n\n",
       ""},
  });
}

TEST_F(KwregFiles, ImportRefusesWholeWhatTheEditorWouldNotTake) {
  // One copy serves all rows: as no refused file may change the store, each row starts from these
  // same bytes.
  const std::string before = ReadBytes(session_.StoreFile());
  const std::string v5 = "Windows Registry Editor Version 5.00\n\n";
  struct Refused {
    std::string content;
    std::string why;  // after "ERROR: <file>:"
  };
  const std::vector<Refused> rows = {
      {"hello\n", "1: "},  // no header: the reader's own words follow
      {v5 + "[HKEY_CURRENT_USER\\Software\\Kw]\n\"New\"=\"1\"\n\"Bad\n",
       "5: an unterminated quoted text"},
      {v5 + "[HKEY_CURRENT_USER\\Software\\Kw]\n\"New\"=\"1\"\n\"Hex\"=hex:zz\n",
       "5: bad hex data"},
      {v5 + "[HKEY_LOCAL_MACHINE\\Software\\Kw]\n\"Hex\"=hex:zz\n", "4: bad hex data"},
      {v5 + "[HKEY_CURRENT_USER\\\\Kw]\n\"New\"=\"1\"\n", "3: a key path with an empty first step"},
      {v5 + "[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n",
       "3: a key outside HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, the roots kwreg has"},
      {v5 + "[HKEY_LOCAL_MACHINE\\Software\\Kw]\n\"M\"=\"1\"\n[-HKEY_CURRENT_USER]\n",
       "5: the deletion of a root key, which the registry editor refuses"},
  };
  const std::string file = File("bad.reg");
  for (const Refused& row : rows) {
    SCOPED_TRACE(row.content);
    WriteBytes(file, row.content);
    const KwregRun run = session_.Run({"import", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Only the start and the end of the message are fixed, so the reader's wording in between may
    // vary. The 24 below is the length of the closing sentence with its leading period and line
    // feed.
    const std::string start = "ERROR: " + file + ":" + row.why;
    EXPECT_EQ(run.err.substr(0, start.size()), start);
    EXPECT_EQ(run.err.substr(run.err.size() - 24), ". Nothing was imported.\n");
    EXPECT_EQ(ReadBytes(session_.StoreFile()), before);
  }
  // file still holds the last bad content here, yet the row with /f expects the syntax error: the
  // command line is judged before the file's content.
  RunTable({
      {{"import", File("missing.reg")},
       1,
       "",
       "ERROR: Error opening the file " + File("missing.reg") + ": No such file or directory.\n"},
      {{"import"}, 1, "", "ERROR: Invalid syntax.\nType \"KWREG IMPORT /?\" for usage.\n"},
      {{"import", file, "/f"},
       1,
       "",
       "ERROR: Invalid syntax.\nType \"KWREG IMPORT /?\" for usage.\n"},
  });
}

}  // namespace
