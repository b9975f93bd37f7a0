// Tests of the kwreg program run as a process against a store in a temporary folder: one table
// of commands, in order, each with its exact output and exit code; the help texts; the command
// line in a two-byte code page.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KwregRun.h"

namespace {

// Runs kwreg as a process through KwregSession and compares exit code, standard output and
// standard error with the exact text expected. RunTable feeds its rows one after another to a
// single session, so a row finds the store as the rows above left it, and moving or dropping one
// changes what later rows must print. Each test makes its own session, so nothing carries over
// between tests. Syntax and BadKey build the error texts that rows share, and Joined labels a
// failure with its command. The two code page tests vary the locale and check what is then
// printed, refused or stored.
const std::string kDone = "The operation completed successfully.\n";
const std::string kNotFound =
    "ERROR: The system was unable to find the specified registry key or value.\n";
const std::string kNoTerminal =
    "ERROR: Standard input is not a terminal, so there is no one to ask; use /f to go ahead "
    "without asking.\n";

// op brings its own leading space, because the message without an operation has none: "" gives
// "KWREG /?" and " QUERY" gives "KWREG QUERY /?".
std::string Syntax(const std::string& op) {
  return "ERROR: Invalid syntax.\nType \"KWREG" + op + " /?\" for usage.\n";
}

// Unlike Syntax, this puts the space in itself, so op is passed bare: "ADD", not " ADD".
std::string BadKey(const std::string& op) {
  return "ERROR: Invalid key name.\nType \"KWREG " + op + " /?\" for usage.\n";
}

// For failure messages only. Arguments are not quoted, so one that is empty or holds a blank can't
// be told apart in the label.
std::string Joined(const std::vector<std::string>& args) {
  std::string line = "kwreg";
  for (const std::string& a : args) line += " " + a;
  return line;
}

// args leaves out the program name, so an empty list stands for a bare kwreg. out and err are the
// whole streams: an empty err also demands that nothing was written there.
struct Row {
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

// The checks are EXPECT, so the table runs on after a mismatch. One failed add can therefore make
// later rows fail too; look at the first failing command before the others.
void RunTable(const KwregSession& session, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(Joined(row.args));
    const KwregRun run = session.Run(row.args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
  }
}

TEST(KwregCommands, TableOfCommands) {
  KwregSession session;
  const std::string kw = "HKCU\\Software\\Kw";
  // kwreg prints the root's full name but repeats the rest of the path in the letter case of the
  // command, as the hklm\software\kw row shows. Rows that expect this text must therefore spell
  // the key as kw does.
  const std::string shown = "HKEY_CURRENT_USER\\Software\\Kw";
  // The values stand in the order the add rows make them, so (Default), added last, comes last.
  // Data is shown in kwreg's own form: 12 becomes 0xc, the odd-length hex text 1ab gains a leading
  // zero and becomes 01AB, and REG_NONE added without data shows as 0000. The closing empty line
  // is part of the block; subkey names follow it.
  const std::string all = "\n" + shown +
                          "\n"
                          "    Name    REG_SZ    daum\n"
                          "    Count    REG_DWORD    0xc\n"
                          "    Big    REG_QWORD    0x1234567890\n"
                          "    List    REG_MULTI_SZ    \xEA\xB0\x80\\0b\n"
                          "    Path    REG_EXPAND_SZ    %HOME%\\x\n"
                          "    Blob    REG_BINARY    01AB\n"
                          "    None    REG_NONE    0000\n"
                          "    (Default)    REG_SZ    \xEA\xB8\xB0\xEB\xB3\xB8\n"
                          "\n";
  // The first row needs an empty store. Adding Count without /f succeeds because the value is new,
  // while the later add to Name would have to ask and is refused; the query after the refusals
  // proves that Name still holds daum. 4294967296 is 2^32, one more than a REG_DWORD can hold. A
  // missing value is an error in a plain query, but with /s it is a search with 0 matches and exit
  // code 0. Deleting Kw leaves its parent Software, which the last HKCU query still lists.
  const std::vector<Row> rows = {
      // Nothing there yet.
      {{"query", kw}, 1, "", kNotFound},
      {{"query", "HKCU"}, 0, "\n", ""},
      // Values of every type that add takes.
      {{"add", kw, "/v", "Name", "/d", "daum", "/f"}, 0, kDone, ""},
      {{"add", "hkcu\\Software\\Kw\\Sub", "/f"}, 0, kDone, ""},  // sets the default value to ""
      {{"add", kw, "/v", "Count", "/t", "REG_DWORD", "/d", "12"}, 0, kDone, ""},  // asks nothing
      {{"add", kw, "-v", "Big", "-t", "reg_qword", "-d", "0x1234567890", "-F"}, 0, kDone, ""},
      {{"ADD", kw, "/v", "List", "/t", "REG_MULTI_SZ", "/s", ",", "/d", "\xEA\xB0\x80,b", "/f"},
       0,
       kDone,
       ""},
      {{"add", kw, "/v", "Path", "/t", "REG_EXPAND_SZ", "/d", "%HOME%\\x", "/f"}, 0, kDone, ""},
      {{"add", kw, "/v", "Blob", "/t", "REG_BINARY", "/d", "1ab", "/f"}, 0, kDone, ""},
      {{"add", kw, "/v", "None", "/t", "REG_NONE", "/f"}, 0, kDone, ""},
      {{"add", kw, "/ve", "/d", "\xEA\xB8\xB0\xEB\xB3\xB8", "/f"}, 0, kDone, ""},
      // query: the values in the order they were made, then the subkeys.
      {{"query", kw}, 0, all + shown + "\\Sub\n", ""},
      {{"query", kw + "\\"}, 0, all + shown + "\\Sub\n", ""},
      {{"query", kw, "/s"}, 0, all + shown + "\\Sub\n    (Default)    REG_SZ    \n\n", ""},
      {{"query", kw, "/v", "count"}, 0, "\n" + shown + "\n    count    REG_DWORD    0xc\n\n", ""},
      {{"query", kw, "/v", "Name", "/s"},
       0,
       "\n" + shown + "\n    Name    REG_SZ    daum\n\nEnd of search: 1 match(es) found.\n",
       ""},
      {{"query", kw, "/ve", "/s"},
       0,
       "\n" + shown + "\n    (Default)    REG_SZ    \xEA\xB8\xB0\xEB\xB3\xB8\n\n" + shown +
           "\\Sub\n    (Default)    REG_SZ    \n\nEnd of search: 2 match(es) found.\n",
       ""},
      {{"query", "HKCU\\Software", "/ve"},
       0,
       "\nHKEY_CURRENT_USER\\Software\n    (Default)    REG_SZ    (value not set)\n",
       ""},
      {{"query", "HKCU\\Software"}, 0, "\nHKEY_CURRENT_USER\\Software\\Kw\n", ""},
      {{"query", "HKCU\\Software", "/s"},  // a key without values is shown only below
       0,
       all + shown + "\\Sub\n    (Default)    REG_SZ    \n\n",
       ""},
      {{"query", kw, "/v", "Nope"}, 1, "", kNotFound},
      {{"query", kw, "/v", "Nope", "/s"}, 0, "\nEnd of search: 0 match(es) found.\n", ""},
      {{"query", "HKCU\\Software\\Missing"}, 1, "", kNotFound},
      {{"query", "HKCU\\Software\\\\Kw"}, 1, "", kNotFound},  // an empty step names no key
      // Command lines that reg refuses too.
      {{}, 1, "", Syntax("")},
      {{"frobnicate"},
       1,
       "",
       "ERROR: Invalid operation [frobnicate].\nType \"KWREG /?\" for usage.\n"},
      {{"query"}, 1, "", Syntax(" QUERY")},
      {{"query", kw, "/v"}, 1, "", Syntax(" QUERY")},
      {{"query", kw, "/v", "a", "/ve"}, 1, "", Syntax(" QUERY")},
      {{"query", kw, "/s", "/s"}, 1, "", Syntax(" QUERY")},
      {{"query", kw, "/f"}, 1, "", Syntax(" QUERY")},
      {{"query", kw, "extra"}, 1, "", Syntax(" QUERY")},
      {{"query", kw, "/?"}, 1, "", Syntax(" QUERY")},
      {{"query", "HKCU\\"}, 1, "", BadKey("QUERY")},
      {{"query", "HKCU\\Software\\\\"}, 1, "", BadKey("QUERY")},
      {{"query", "HKCR\\Software"}, 1, "", BadKey("QUERY")},
      {{"query", "\\HKCU\\Software"}, 1, "", BadKey("QUERY")},
      {{"add", "HKCU\\a\\\\b", "/f"}, 1, "", BadKey("ADD")},
      {{"add", kw, "/v", "x", "/d", "a", "/d", "b", "/f"}, 1, "", Syntax(" ADD")},
      {{"add", kw, "/v", "x", "/s", ",,", "/t", "REG_MULTI_SZ", "/f"}, 1, "", Syntax(" ADD")},
      {{"add", kw, "/va", "/f"}, 1, "", Syntax(" ADD")},
      {{"delete", kw, "/v", "a", "/va", "/f"}, 1, "", Syntax(" DELETE")},
      // Data that add refuses.
      {{"add", kw, "/v", "X", "/t", "REG_FOO", "/f"},
       1,
       "",
       "ERROR: Unsupported registry data type [REG_FOO].\n"},
      {{"add", kw, "/v", "X", "/t", "REG_DWORD", "/d", "-1", "/f"},
       1,
       "",
       "ERROR: The option [/d] must be followed by a valid numeric value.\n"},
      {{"add", kw, "/v", "X", "/t", "REG_DWORD", "/d", "4294967296", "/f"},
       1,
       "",
       "ERROR: The option [/d] must be followed by a valid numeric value.\n"},
      {{"add", kw, "/v", "X", "/t", "REG_DWORD", "/f"},
       1,
       "",
       "ERROR: The option [/d] must be followed by a valid numeric value.\n"},
      {{"add", kw, "/v", "X", "/t", "REG_BINARY", "/d", "0g", "/f"},
       1,
       "",
       "ERROR: The option [/d] must be followed by a valid hexadecimal value.\n"},
      {{"add", kw, "/v", "X", "/t", "REG_MULTI_SZ", "/d", "a\\0\\0b", "/f"},
       1,
       "",
       "ERROR: The option [/d] must be followed by a valid string.\n"},
      // Changes that would ask, without a terminal: refused, nothing changed.
      {{"add", kw, "/v", "Name", "/d", "other"}, 1, "", kNoTerminal},
      {{"delete", kw, "/v", "Name"}, 1, "", kNoTerminal},
      {{"delete", kw, "/va"}, 1, "", kNoTerminal},
      {{"delete", kw}, 1, "", kNoTerminal},
      {{"query", kw, "/v", "Name"}, 0, "\n" + shown + "\n    Name    REG_SZ    daum\n\n", ""},
      // delete.
      {{"delete", kw, "/v", "Nope", "/f"}, 1, "", kNotFound},
      {{"delete", kw, "/v", "Name", "/f"}, 0, kDone, ""},
      {{"delete", kw, "/v", "Name", "/f"}, 1, "", kNotFound},
      {{"delete", kw, "/ve", "/f"}, 0, kDone, ""},
      {{"delete", kw, "/ve", "/f"}, 1, "", kNotFound},
      {{"delete", kw + "\\Sub", "/va", "/f"}, 0, kDone, ""},
      {{"query", kw + "\\Sub"}, 0, "\n", ""},
      {{"delete", "HKCU", "/f"},
       1,
       "",
       "ERROR: A root key cannot be deleted; name a key below HKEY_CURRENT_USER, or delete its "
       "values with /va.\n"},
      {{"delete", kw, "/f"}, 0, kDone, ""},
      {{"delete", kw, "/f"}, 1, "", kNotFound},
      {{"query", "HKCU", "/s"}, 0, "\nHKEY_CURRENT_USER\\Software\n\n", ""},
      // The machine-wide root, from the same store folder here.
      {{"add", "HKEY_LOCAL_MACHINE\\Software\\Kw", "/v", "Run", "/d", "x", "/f"}, 0, kDone, ""},
      {{"query", "hklm\\software\\kw"},
       0,
       "\nHKEY_LOCAL_MACHINE\\software\\kw\n    Run    REG_SZ    x\n\n",
       ""},
  };
  RunTable(session, rows);
}

// Names go in under UTF-8, then the same store is used under a code page that can't express two of
// them. A query shows what it can and exits with 1; a delete that meets such a name changes
// nothing.
TEST(KwregCommands, NamesTheCodePageLacksAreNamedAsLeftOut) {
  KwregSession session;  // UTF-8
  // ASSERT, because the counts below hold only if these adds worked: one value with a plain name,
  // one value with a Hangul name and one subkey with a Hangul name.
  ASSERT_EQ(session.Run({"add", "HKCU\\Kw", "/v", "A", "/d", "1", "/f"}).status, 0);
  ASSERT_EQ(session.Run({"add", "HKCU\\Kw", "/v", "\xEA\xB0\x80", "/d", "1", "/f"}).status, 0);
  ASSERT_EQ(session.Run({"add", "HKCU\\Kw\\\xEB\x82\x98", "/f"}).status, 0);
  // Has to come after the adds, which pass their names as UTF-8 bytes. It is also destroyed before
  // session, so LC_ALL is first put back to what it was here.
  kwtest::ScopedEnv latin("LC_ALL", "C");  // code page 1252 has no Hangul
  // The count depends on what the command walks through. The query with /s meets the Hangul value
  // and the Hangul subkey, which makes 2; delete /va deals only with the key's own values, which
  // makes 1.
  auto leftOut = [](int count) {
    return "ERROR: " + std::to_string(count) +
           " key or value names cannot be written in the ANSI code page (1252) and were left "
           "out; run kwreg under a UTF-8 locale (for example LC_ALL=C.UTF-8).\n";
  };
  // Serves two rows: the partial result of the whole query, and the later query for A alone, which
  // meets no unwritable name and so exits with 0.
  const std::string a = "\nHKEY_CURRENT_USER\\Kw\n    A    REG_SZ    1\n\n";
  RunTable(session, {
                        {{"query", "HKCU\\Kw", "/s"}, 1, a, leftOut(2)},
                        {{"delete", "HKCU\\Kw", "/va", "/f"}, 1, "", leftOut(1)},
                        {{"query", "HKCU\\Kw", "/v", "A"}, 0, a, ""},  // nothing was deleted
                    });
}

// Help is a success: exit code 0, with the text on standard output. It is asked for right after
// the operation; the command table has "query <key> /?" refused as a syntax error.
TEST(KwregCommands, HelpForEachOperation) {
  KwregSession session;
  const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
      {{"/?"}, "KWREG <operation> [parameters]\n"},
      {{"--help"}, "KWREG <operation> [parameters]\n"},
      {{"query", "/?"}, "KWREG QUERY <key> [/v value_name | /ve] [/s]\n"},
      {{"ADD", "-?"},
       "KWREG ADD <key> [/v value_name | /ve] [/t type] [/s separator] [/d data] [/f]\n"},
      {{"delete", "--help"}, "KWREG DELETE <key> [/v value_name | /ve | /va] [/f]\n"},
      {{"export", "/?"}, "KWREG EXPORT <key> <file> [/y]\n"},
      {{"import", "/?"}, "KWREG IMPORT <file>\n"},
  };
  for (const auto& [args, firstLine] : rows) {
    SCOPED_TRACE(Joined(args));
    const KwregRun run = session.Run(args);
    EXPECT_EQ(run.status, 0);
    // Compares the first line with its line feed and leaves the rest of the help text free to
    // change. If there were no line feed, npos + 1 would wrap to 0 and the empty piece would fail
    // the comparison.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), firstLine);
    EXPECT_EQ(run.err, "");
  }
  // Here the full texts are compared, so the two spellings can't drift apart below the first line.
  EXPECT_EQ(session.Run({"/?"}).out, session.Run({"--help"}).out);
}

TEST(KwregCommands, CommandLineInATwoByteCodePage) {
  KwregSession session("ko_KR.CP949");
  // "가" is B0 A1 in code page 949 and EA B0 80 in the store's UTF-8.
  const KwregRun add =
      session.Run({"add", "HKCU\\Kw\\\xB0\xA1", "/v", "\xB0\xA1", "/d", "\xB0\xA1\xB0\xA1", "/f"});
  EXPECT_EQ(add.status, 0);
  EXPECT_EQ(add.out, kDone);
  // Kw has no values of its own, so the listing with /s shows only the block of its subkey, in the
  // bytes of code page 949 that the add was given.
  const KwregRun query = session.Run({"query", "HKCU\\Kw", "/s"});
  EXPECT_EQ(query.out,
            "\n"
            "HKEY_CURRENT_USER\\Kw\\\xB0\xA1\n"
            "    \xB0\xA1    REG_SZ    \xB0\xA1\xB0\xA1\n"
            "\n");
  // The query alone would also pass if the bytes were stored unconverted and echoed back. Looking
  // into the store file proves the conversion: the data B0 A1 B0 A1 must be there as EA B0 80 EA
  // B0 80.
  EXPECT_NE(ReadBytes(session.StoreFile())
                .find("[HKEY_CURRENT_USER\\Kw\\\xEA\xB0\x80]\n"
                      "\"\xEA\xB0\x80\"=\"\xEA\xB0\x80\xEA\xB0\x80\"\n"),
            std::string::npos);
}

}  // namespace
