// Shell integration: the command line and ShellExecWait with a helper program that writes back
// its arguments, the auto-run entries in a private registry store, shortcuts read back with
// lnkinfo, the connection state and the window placement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "kwlib/sys/Shell.h"
#include "platform/base/Seam.h"
#include "platform/files/FileSystem.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Process.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/posix/NetworkState.h"
#include "platform/shell/posix/ShellLinkBytes.h"
#include "platform/shell/posix/ShellSystem.h"
#include "platform/text/CodePage.h"
#include "tests/kwlib/sys/SysTestSupport.h"
#include "tests/platform/files/FaultyFileSystem.h"
#include "tests/platform/shell/ArgsEchoRun.h"
#include "tests/platform/shell/posix/ShellTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;
using kwtest::ScopedEnv;

// --- The command line ----------------------------------------------------------------------

TEST(ShellExecCommandLine, QuotedFormsByTheStandardRules) {
  struct Row {
    std::string argument;
    std::string quoted;
  };
  const Row rows[] = {
      {"a b", "\"a b\""},
      {"plain", "\"plain\""},
      {"", "\"\""},
      {"C:\\dir\\", "\"C:\\dir\\\\\""},
      {"C:\\a\\b", "\"C:\\a\\b\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"\\\\", "\"\\\\\\\\\""},
      {"\"", "\"\\\"\""},
      {"\xB0\xA1 \xEB\xAC\xB8", "\"\xB0\xA1 \xEB\xAC\xB8\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.argument);
    EXPECT_EQ(QuoteArgument(row.argument), row.quoted);
  }
}

TEST(ShellExecCommandLine, TheLineAsBuilt) {
  struct Row {
    std::string program, first, second, line;
  };
  // An empty argument is left out rather than written as a pair of quotes. With an empty first and
  // a filled second argument the place of the first remains as a second blank, while nothing
  // trails the line when the last one is empty.
  const Row rows[] = {
      {"C:\\Tools\\x.exe", "a b", "c", "\"C:\\Tools\\x.exe\" \"a b\" \"c\""},
      {"prog", "", "", "\"prog\""},
      {"prog", "", "x", "\"prog\"  \"x\""},
      {"prog", "x", "", "\"prog\" \"x\""},
      {"/usr/bin/my prog", "C:\\dir\\", "", "\"/usr/bin/my prog\" \"C:\\dir\\\\\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(ShellExecCommandLine(row.program, row.first, row.second), row.line);
  }
}

TEST(ShellExecCommandLine, NoLineForAQuoteInTheProgramOrAZeroByteAnywhere) {
  struct Row {
    const char* label;
    std::string program, first, second;
  };
  // The empty line is the sign of refusal. A quote within the program's name would end the name
  // early and turn the rest into further arguments. The s suffix keeps the zero bytes in the
  // texts; without it they would end there.
  const Row rows[] = {
      {"a quote that would end the name", "recorder\" \"--evil", "", ""},
      {"a quote at the end of the name", "prog\"", "a", ""},
      {"a zero byte in the program", "prog\0 --evil"s, "", ""},
      {"a zero byte in the first argument", "prog", "a\0b"s, "c"},
      {"a zero byte in the second argument", "prog", "a", "\0"s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(ShellExecCommandLine(row.program, row.first, row.second), "");
  }
}

TEST(ShellExecCommandLine, SplittingTheLineGivesTheArgumentsBack) {
  std::mt19937 random(5);
  // The alphabet consists largely of characters the quoting has to deal with: blank, tab, quote
  // and backslash. The backslash stands in it twice, so runs of backslashes, also before quotes
  // and at the end, come up more often.
  const std::string alphabet = "ab \t\"\\\\\xB0\xA1";
  for (int round = 0; round < 2000; ++round) {
    std::string first, second;
    // The length is 0 to 7, so empty arguments occur too.
    for (std::size_t k = random() % 8; k > 0; --k) first += alphabet[random() % alphabet.size()];
    for (std::size_t k = random() % 8; k > 0; --k) second += alphabet[random() % alphabet.size()];
    std::vector<std::string> expected = {"/bin/prog"};
    // Empty arguments do not appear in the line, so they cannot come back from the split; the
    // program's own name is its first part. Nothing is started here, /bin/prog is just text.
    if (!first.empty()) expected.push_back(first);
    if (!second.empty()) expected.push_back(second);
    std::string line = ShellExecCommandLine("/bin/prog", first, second);
    ASSERT_EQ(CommandLineToArgs(line), expected) << line;
  }
}

// --- ShellExecWait -------------------------------------------------------------------------

using HelperRun = kwshelltest::ArgsEchoRun;

TEST(ShellExecWait, TheProgramReceivesItsArgumentsUnchanged) {
  struct Row {
    const char* label;
    std::string first, second;
    std::vector<std::string> received;
  };
  const Row rows[] = {
      {"two plain arguments", "a b", "c", {"a b", "c"}},
      {"a folder ending in a backslash",
       "C:\\Program Files\\",
       "next",
       {"C:\\Program Files\\", "next"}},
      {"quotes inside", "say \"hi\"", "\"", {"say \"hi\"", "\""}},
      {"backslashes before quotes", "a\\\"b\\\\\"", "\\\\", {"a\\\"b\\\\\"", "\\\\"}},
      {"an empty first argument is left out", "", "only", {"only"}},
      {"no arguments", "", "", {}},
      {"blanks, tabs and bytes above 127",
       "  \t ",
       "\xEB\xAC\xB8\xEC\x84\x9C \xB0\xA1",
       {"  \t ", "\xEB\xAC\xB8\xEC\x84\x9C \xB0\xA1"}},
      {"shell syntax is plain text",
       "$(touch x); `y` | z > w",
       "*",
       {"$(touch x); `y` | z > w", "*"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // A new run for every row, made before the launch, so that what an earlier row wrote is not
    // taken for the result of this one.
    HelperRun run;
    // True by itself proves little: ShellExecWait also returns true for a program that could not
    // be started. What the helper has written is the real evidence.
    EXPECT_TRUE(ShellExecWait(nullptr, KW_ARGS_ECHO, row.first, row.second, SW_SHOW));
    ASSERT_TRUE(run.Wrote());  // the wait ended after the program had finished
    EXPECT_EQ(run.Written(), row.received);
  }
}

TEST(ShellExecWait, AProgramWhoseNameHasBlanksAndKoreanStarts) {
  HelperRun run;
  const std::string folder = run.Dir() / "my tools \xEB\x8F\x84\xEA\xB5\xAC";
  std::filesystem::create_directories(folder);
  const std::string program = folder + "/\xEC\x97\x90\xEC\xBD\x94 helper";
  // On POSIX systems copy_file also carries over the file's mode, so the copy can be executed like
  // the original.
  std::filesystem::copy_file(KW_ARGS_ECHO, program);
  EXPECT_TRUE(ShellExecWait(nullptr, program, "x", "", 0));
  ASSERT_TRUE(run.Wrote());
  EXPECT_EQ(run.Written(), std::vector<std::string>{"x"});
}

TEST(ShellExecWait, TheWaitLastsWhileTheWindowKeepsRepainting) {
  // The layer stands in for the window system and counts pumps and repaints. It is declared before
  // the form and the helper run and so outlives both.
  kwsystest::ScopedWindowLayer layer;
  TForm* form = nullptr;
  Application->CreateForm(form);
  HelperRun run;
  const std::string release = run.Dir() / "release";
  ScopedEnv wait("KW_ARGS_WAIT_FOR", release);
  // The program runs until the 25th round of messages lets it go.
  int wroteBeforeRelease = -1;
  // The variable above stays -1 if the 25th round never comes, turns 0 if the helper had written
  // nothing by then and 1 if it had. Only 0 shows that the program was still being held while the
  // wait went on. The hook then creates the file that lets it go.
  layer.backend.onPump = [&](int pump) {
    if (pump == 25) {
      wroteBeforeRelease = run.Wrote() ? 1 : 0;
      WriteBytes(release, "");
    }
  };
  // Creating the form may already have caused repaints, so the rounds are measured against this
  // starting value.
  int repaintsBefore = layer.backend.repaints;
  EXPECT_TRUE(ShellExecWait(form->Handle(), KW_ARGS_ECHO, "a", "", SW_SHOW));
  EXPECT_EQ(wroteBeforeRelease, 0);
  ASSERT_TRUE(run.Wrote());
  EXPECT_GE(layer.backend.pumps, 25);
  // Every round handles the messages and repaints the window once.
  EXPECT_EQ(layer.backend.repaints - repaintsBefore, layer.backend.pumps);
}

TEST(ShellExecWait, AProgramThatCannotStartReturnsAtOnce) {
  kwsystest::ScopedWindowLayer layer;
  TForm* form = nullptr;
  Application->CreateForm(form);
  // A bare name, a full path, an empty name and a Windows path: the ways to fail differ, the
  // answer must not.
  for (const char* program :
       {"quorvel-no-such-program", "/no/such/folder/prog", "", "C:\\Tools\\x.exe"}) {
    SCOPED_TRACE(program);
    // A failed start still gives true; false is kept for texts that were refused before any start,
    // as the next test shows.
    EXPECT_TRUE(ShellExecWait(form->Handle(), program, "a", "b", SW_SHOW));
  }
  EXPECT_EQ(layer.backend.pumps, 0);  // no round of the wait ran
}

TEST(ShellExecWait, TextsNoLineCanCarryAreRefusedAndNothingStarts) {
  // Counts the attempts to start a process and answers with an error, so no process comes into
  // being even if the refusal under test fails to happen.
  struct Recorder : kwshell::ShellSystem {
    int spawns = 0;
    int Spawn(const std::vector<std::string>&, const std::string&, int& pid) override {
      ++spawns;
      pid = -1;
      return EACCES;
    }
    // Nothing is ever spawned, so there is no process to collect.
    void ReapWhenDone(int) override {}
  };
  struct Row {
    const char* label;
    std::string program, first, second;
  };
  const Row rows[] = {
      {"a quote in the program's name", std::string(KW_ARGS_ECHO).append("\" \"--evil"), "", ""},
      {"a zero byte in the first argument", KW_ARGS_ECHO, "a\0--evil"s, ""},
      {"a zero byte in the second argument", KW_ARGS_ECHO, "a", "b\0c"s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    {
      // The inner block ends the override before the second half of the row, which needs the real
      // system.
      Recorder recorder;
      kwbase::ScopedOverride<kwshell::ShellSystem> use(recorder);
      // False together with no Spawn call means that the text was turned down before the system
      // was asked. A Spawn that fails would give true instead.
      EXPECT_FALSE(ShellExecWait(nullptr, row.program, row.first, row.second, SW_SHOW));
      EXPECT_EQ(recorder.spawns, 0);
    }
    // With the real system too: the helper never runs, so it writes nothing.
    HelperRun run;
    EXPECT_FALSE(ShellExecWait(nullptr, row.program, row.first, row.second, SW_SHOW));
    EXPECT_FALSE(run.Wrote());
  }
}

TEST(ShellExecWait, AnyExitCodeEndsTheWait) {
  // The result must be true whatever code comes back, zero or not. On POSIX systems the parent
  // sees the low eight bits of an exit code, so 259 arrives as 259 - 256 = 3.
  for (const char* code : {"259", "3", "1", "255"}) {
    SCOPED_TRACE(code);
    HelperRun run;
    ScopedEnv exitCode("KW_ARGS_EXIT", code);
    EXPECT_TRUE(ShellExecWait(nullptr, KW_ARGS_ECHO, "", "", SW_SHOW));
    EXPECT_TRUE(run.Wrote());
  }
}

// --- Auto-run entries ----------------------------------------------------------------------

class TempRegistry {
 public:
  // Points the registry store at a fresh folder for the life of the object, so the tests neither
  // see nor change the user's real entries.
  TempRegistry() : env_("KWREG_HOME", dir_.Path()) {}
  std::string UserFile() const { return dir_ / "HKEY_CURRENT_USER.reg"; }
  std::string MachineFile() const { return dir_ / "HKEY_LOCAL_MACHINE.reg"; }

 private:
  // The order of these two members matters: they are initialised as declared, and env_ reads the
  // path of dir_. On destruction the environment is put back before the folder goes away.
  TempFolder dir_;
  ScopedEnv env_;
};

const char* kRunKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The Run value under root, or nullopt when the key or the value is not there.
std::optional<std::string> RunValue(HKEY root, const std::string& name) {
  // Read access, and false for creating the key, keep this lookup from changing the store.
  // Otherwise asking for a value could itself make the key or the file that a test expects to be
  // absent.
  TRegistry reg(KEY_READ);
  reg.SetRootKey(root);
  if (!reg.OpenKey(kRunKey, false) || !reg.ValueExists(name)) return std::nullopt;
  return reg.ReadString(name);
}

TEST(AutoRun, OnlyScopeOneWritesMachineWide) {
  struct Row {
    std::int32_t scope;
    bool machine;
  };
  // Scope is no plain yes or no: 2, -1 and the smallest integer go to the user's root just like 0.
  for (Row row :
       {Row{0, false}, Row{2, false}, Row{-1, false}, Row{1, true}, Row{INT32_MIN, false}}) {
    SCOPED_TRACE(row.scope);
    TempRegistry store;
    EXPECT_TRUE(AutoRun_Reg("Quorvel", "\"/opt/quorvel/quorvel\" --tray", row.scope));
    HKEY written = row.machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    HKEY other = row.machine ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    EXPECT_EQ(RunValue(written, "Quorvel"), "\"/opt/quorvel/quorvel\" --tray");
    EXPECT_EQ(RunValue(other, "Quorvel"), std::nullopt);
    const std::string file = ReadBytes(row.machine ? store.MachineFile() : store.UserFile());
    const std::string root = row.machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
    // Looks at the stored text itself: the key's header must be followed directly by the line of
    // the value. This catches a value written under the wrong key, which a read through the same
    // library might not reveal.
    EXPECT_NE(file.find("[" + root +
                        "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]\n\"Quorvel\"="),
              std::string::npos)
        << file;
  }
}

TEST(AutoRun, WritingTwiceKeepsOneValueWithTheSecondCommand) {
  TempRegistry store;
  EXPECT_TRUE(AutoRun_Reg("App", "first", 0));
  EXPECT_TRUE(AutoRun_Reg("app", "second", 0));  // names ignore case, as the registry's do
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER, "App"), "second");
  const std::string file = ReadBytes(store.UserFile());
  EXPECT_EQ(file.find("first"), std::string::npos);
  // The first and the last match are the same place only if there is one such line, or none, and
  // the read above rules out none. The search text starts at the quote that closes the name, so it
  // matches "App" and "app" alike.
  EXPECT_EQ(file.find("\"=\"second\""), file.rfind("\"=\"second\""));
}

TEST(AutoRun, DeletingRemovesTheValueAndAMissingOneIsNoError) {
  TempRegistry store;
  // Nothing there yet: the key path is made, nothing else.
  EXPECT_TRUE(AutoRun_Del("Nothing", 0));
  {
    TRegistry reg;
    EXPECT_TRUE(reg.KeyExists(kRunKey));
  }
  // A deletion in the user's scope must not create the machine-wide file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(store.MachineFile()));
  EXPECT_TRUE(AutoRun_Reg("Keep", "k", 0));
  EXPECT_TRUE(AutoRun_Reg("Drop", "d", 0));
  EXPECT_TRUE(AutoRun_Del("Drop", 0));
  // The second deletion finds nothing to remove and still reports success, so callers need not
  // check first.
  EXPECT_TRUE(AutoRun_Del("Drop", 0));
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER, "Drop"), std::nullopt);
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER, "Keep"), "k");
  // The machine-wide entry goes with scope 1 only.
  EXPECT_TRUE(AutoRun_Reg("Both", "m", 1));
  EXPECT_TRUE(AutoRun_Reg("Both", "u", 0));
  // The same name exists under both roots here, so this shows that a deletion stays within the
  // root its scope selects.
  EXPECT_TRUE(AutoRun_Del("Both", 1));
  EXPECT_EQ(RunValue(HKEY_LOCAL_MACHINE, "Both"), std::nullopt);
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER, "Both"), "u");
}

TEST(AutoRun, TextsInTheCodePageComeBackUnchanged) {
  TempRegistry store;
  SetACP(949);
  EXPECT_TRUE(AutoRun_Reg("\xB0\xA1", "C:\\\xB9\xAE\xBC\xAD\\run.exe", 0));
  // Read while code page 949 is still set, so the conversion done for writing has to be undone
  // exactly for the bytes to match.
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER, "\xB0\xA1"), "C:\\\xB9\xAE\xBC\xAD\\run.exe");
  SetACP(0);
  // The four bytes B9 AE BC AD of the command are two characters in code page 949 and take six
  // bytes in UTF-8, which are searched for here. Finding them shows that the file does not depend
  // on the code page in force.
  EXPECT_NE(ReadBytes(store.UserFile()).find("\xEB\xAC\xB8\xEC\x84\x9C"),
            std::string::npos);  // UTF-8 in the file
}

TEST(AutoRun, AStoreThatRefusesTheWriteRaisesTheRegistryError) {
  TempRegistry store;
  // The system's file system, refusing to replace the machine-wide file.
  kwfstest::FaultyFileSystem files;
  // The refusal is tied to the name of the machine-wide file, so the user's file can still be
  // written through the same faulty system further down.
  files.Refuse("Rename", std::errc::permission_denied, "HKEY_LOCAL_MACHINE");
  kwbase::ScopedOverride<kwfs::FileSystem> use(files);
  EXPECT_THROW(AutoRun_Reg("App", "x", 1), ERegistryException);
  // The failure comes at the last step, the rename, so no file may have appeared under the final
  // name.
  EXPECT_FALSE(std::filesystem::exists(store.MachineFile()));
  EXPECT_TRUE(AutoRun_Reg("App", "x", 0));  // the user's root still takes it
  EXPECT_EQ(RunValue(HKEY_CURRENT_USER, "App"), "x");
}

TEST(AutoRun, AStoreThatCannotBeReadIsLeftAsItIs) {
  TempRegistry store;
  const std::string spoiled = "this is no registry file\n";
  WriteBytes(store.UserFile(), spoiled);
  // Writing into a store that cannot be parsed raises an error, whereas the deletion after it
  // reports true. The bytes compared at the end show that neither replaced the file, so its
  // contents are not lost.
  EXPECT_THROW(AutoRun_Reg("App", "x", 0), ERegistryException);
  EXPECT_TRUE(AutoRun_Del("App", 0));
  EXPECT_EQ(ReadBytes(store.UserFile()), spoiled);
}

// --- CreateShortCut ------------------------------------------------------------------------

TEST(CreateShortCut, MakesAShortcutThatLnkinfoReadsBack) {
  if (!kwshelltest::LnkInfoAvailable())
    GTEST_SKIP() << "lnkinfo (package liblnk-utils) is not installed";
  struct Row {
    const char* label;
    unsigned codePage;
    std::string name, target;
    std::string nameUtf8, targetUtf8;
  };
  // nameUtf8 and targetUtf8 are what the link must contain. In the two UTF-8 rows they equal the
  // input; in the 949 row the same characters are given in other bytes, so a missing conversion
  // would show.
  const Row rows[] = {
      {"ASCII", 65001, "Editor", "C:\\Tools\\editor.exe", "Editor", "C:\\Tools\\editor.exe"},
      {"Korean in UTF-8", 65001, "\xEB\xA9\x94\xEB\xAA\xA8\xEC\x9E\xA5",
       "/home/\xEA\xB9\x80/\xEB\xA9\x94\xEB\xAA\xA8.txt", "\xEB\xA9\x94\xEB\xAA\xA8\xEC\x9E\xA5",
       "/home/\xEA\xB9\x80/\xEB\xA9\x94\xEB\xAA\xA8.txt"},
      {"Korean in code page 949", 949, "\xB9\xAE\xBC\xAD", "C:\\\xB9\xAE\xBC\xAD\\\xB0\xA1.txt",
       "\xEB\xAC\xB8\xEC\x84\x9C", "C:\\\xEB\xAC\xB8\xEC\x84\x9C\\\xEA\xB0\x80.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    TempFolder dir;
    SetACP(row.codePage);
    EXPECT_TRUE(CreateShortCut(row.name, dir.Path() + "/", row.target, "", true));
    SetACP(0);
    // The file's own name is made of the bytes of name just as they were passed, also under code
    // page 949. The conversion concerns the texts stored inside the link.
    const std::string file = dir.Path() + "/" + row.name + ".lnk";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::map<std::string, std::string> info = kwshelltest::LnkInfo(file);
    // Checked first because the lookups below go through operator[], which quietly adds an empty
    // text for a key that is not there; an unreadable file would then look like a link with wrong
    // texts.
    ASSERT_FALSE(info.empty()) << "lnkinfo could not read " << file;
    EXPECT_EQ(info["Local path"], row.targetUtf8);
    EXPECT_EQ(info["Description"], row.nameUtf8);
  }
}

TEST(CreateShortCut, WithoutForceAnExistingShortcutIsKept) {
  TempFolder dir;
  const std::string file = dir / "App.lnk";
  EXPECT_TRUE(CreateShortCut("App", dir.Path() + "/", "/first", "", false));  // nothing there yet
  const std::string first = ReadBytes(file);
  EXPECT_FALSE(CreateShortCut("App", dir.Path() + "/", "/second", "", false));
  EXPECT_EQ(ReadBytes(file), first);
  EXPECT_TRUE(CreateShortCut("App", dir.Path() + "/", "/second", "", true));
  const std::string second = ReadBytes(file);
  // The target differs between the two calls, so equal bytes would mean that force had not
  // replaced the file.
  EXPECT_NE(second, first);
  SetACP(65001);
  EXPECT_EQ(second, kwshell::ShellLinkBytes("/second", "App", 0));
  SetACP(0);
  // A link of that name counts as existing too, even a broken one; force writes the file the
  // link leads to, and the link stays.
  std::filesystem::create_symlink(dir / "nowhere", dir / "L.lnk");
  // The target of this link does not exist, so a check that follows links would report nothing
  // there and go on to write. The link itself has to count.
  EXPECT_FALSE(CreateShortCut("L", dir.Path() + "/", "/t", "", false));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "L.lnk"));
  EXPECT_TRUE(CreateShortCut("L", dir.Path() + "/", "/t", "", true));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "L.lnk"));
  SetACP(65001);
  // "nowhere" did not exist until the forced call wrote through the link; its contents are those
  // of an ordinary shortcut.
  EXPECT_EQ(ReadBytes(dir / "nowhere"), kwshell::ShellLinkBytes("/t", "L", 0));
  SetACP(0);
}

TEST(CreateShortCut, TheFourthTextMakesNoDifferenceAndTheNamesAreJoinedAsTheyAre) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "sub");
  EXPECT_TRUE(CreateShortCut("a", dir.Path() + "/", "/t", "", true));
  EXPECT_TRUE(CreateShortCut("b", dir.Path() + "/", "/t", "anything at all", true));
  std::string a = ReadBytes(dir / "a.lnk");
  std::string b = ReadBytes(dir / "b.lnk");
  // The files differ only in the description (the name): replace it and they are the same.
  EXPECT_EQ(a.size(), b.size());
  // The explicit length 2 keeps the zero byte in the search text, so an 'a' followed by a zero
  // byte is looked for, not just any 'a'. The search starts at 76, past the fixed header of the
  // .lnk format. With that one letter changed, any remaining difference would come from the fourth
  // text.
  EXPECT_EQ(a.replace(a.find(std::string("a\0", 2), 76), 1, "b"), b);
  // The folder text is used as it is: no separator is put in.
  EXPECT_TRUE(CreateShortCut("link", dir / "sub", "/t", "", true));
  // The parts are simply put together: "sub" + "link" + ".lnk" gives a file beside the folder sub,
  // not one inside it. Callers must pass the folder with its separator.
  EXPECT_TRUE(std::filesystem::exists(dir / "sublink.lnk"));
}

TEST(CreateShortCut, AFileThatCannotBeWrittenRaisesTheAutomationError) {
  TempFolder dir;
  EXPECT_THROW(CreateShortCut("x", dir / "missing-folder/", "/t", "", true), EOleError);
  // The failed call has neither created the missing folder nor left a partial file behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  std::filesystem::create_directories(dir / "taken.lnk");  // a folder in the way
  EXPECT_THROW(CreateShortCut("taken", dir.Path() + "/", "/t", "", true), EOleError);
  // Without force the folder of that name counts as something existing, so the answer is false and
  // no write is tried that could raise the error.
  EXPECT_FALSE(CreateShortCut("taken", dir.Path() + "/", "/t", "", false));
  std::vector<std::string> names;
  // Lists what is left over: the folder made above and nothing else, so the failed write has
  // cleaned up after itself.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"taken.lnk"});
}

// --- InternetConnected ---------------------------------------------------------------------

struct FakeNetwork : kwshell::NetworkSource {
  std::string v4;
  std::vector<kwshell::NetInterface> interfaces;
  std::string Ipv4Routes() override { return v4; }
  std::string Ipv6Routes() override { return ""; }
  std::vector<kwshell::NetInterface> Interfaces() override { return interfaces; }
};

TEST(InternetConnected, FollowsTheSystemsRoutesAndInterfaces) {
  FakeNetwork net;
  kwbase::ScopedOverride<kwshell::NetworkSource> use(net);
  EXPECT_FALSE(InternetConnected());  // no network at all
  // Text in the form of Linux's /proc/net/route. Destination and mask are both zero, which makes
  // this the default route, and flags 0003 mean that the route is up and uses a gateway.
  net.v4 =
      "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
      "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  EXPECT_FALSE(InternetConnected());                // a route but no interface
  net.interfaces = {{"lo", 0x49}, {"eth0", 0x41}};  // IFF_UP | IFF_RUNNING (| IFF_LOOPBACK)
  EXPECT_TRUE(InternetConnected());
  // The route is still there and the loopback interface is up, but eth0, which the route names, is
  // down. A loopback interface must not pass for a connection.
  net.interfaces = {{"lo", 0x49}, {"eth0", 0x00}};
  EXPECT_FALSE(InternetConnected());
}

// --- GetWinRect ----------------------------------------------------------------------------

TEST(GetWinRect, CentresOverTheMainWindowWithinTheScreen) {
  struct Row {
    const char* label;
    bool mainForm, visible;
    int left, top, width, height;  // the main window
    std::int32_t w, h;             // the window to place
    std::int32_t x, y;
  };
  // The expected values follow from a screen of 1024 x 768. "inside": 100 + (400 - 200) / 2 = 200.
  // "bottom limit": 700 + 100 = 800 is cut to 768 - 100 = 668. Wider than the screen over a
  // visible main window: 100 + (400 - 1200) / 2 = -300 is raised to 0, then cut to 1024 - 1200 =
  // -176, so the right limit is applied last.
  const Row rows[] = {
      {"inside", true, true, 100, 100, 400, 300, 200, 100, 200, 200},
      {"main window off to the left", true, true, -500, 100, 400, 300, 200, 100, 0, 200},
      {"wider than the screen over a visible main window", true, true, 100, 100, 400, 300, 1200,
       100, -176, 200},
      {"wider than the screen over a hidden main window", true, false, 100, 100, 400, 300, 1200,
       100, -88, 334},
      {"no main window", false, false, 0, 0, 0, 0, 200, 100, 412, 334},
      {"bottom limit", true, true, 100, 700, 400, 300, 200, 100, 200, 668},
      {"right limit", true, true, 900, 0, 400, 300, 200, 100, 824, 100},
      {"division truncates toward zero", true, false, 0, 0, 0, 0, 1025, 769, 0, 0},
      {"... also over the main window", true, true, 0, 0, 401, 301, 200, 100, 100, 100},
      {"negative halves truncate too", true, true, 50, 50, 100, 100, 103, 101, 49, 50},
      {"extreme sizes do not overflow", true, false, 0, 0, 0, 0, INT32_MAX, INT32_MIN, -1073741311,
       1073742208},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Without a visible main window the screen is the reference and no limit applies: (1024 -
    // 1200) / 2 stays -88. The last row needs arithmetic wider than 32 bits, because 768 -
    // INT32_MIN does not fit; half of 2147484416 is 1073742208, which does.
    kwsystest::ScopedWindowLayer layer;
    if (row.mainForm) {
      TForm* form = nullptr;
      Application->CreateForm(form);
      form->SetClientSize(row.width, row.height);
      form->SetLeft(row.left);
      form->SetTop(row.top);
      // The form exists in either case; being visible is what makes it the reference for the
      // placement.
      if (row.visible) form->Show();
    }
    // Start values that no row expects, so a coordinate the call failed to set would be noticed.
    TPoint point{-12345, -12345};
    GetWinRect(point, row.w, row.h);
    EXPECT_EQ(point.x, row.x);
    EXPECT_EQ(point.y, row.y);
  }
}

// No window layer is set up here. Centring on a screen of size zero gives (0 - 200) / 2 = -100 and
// (0 - 100) / 2 = -50, and the negative values stay because there is no visible main window.
TEST(GetWinRect, WithoutAWindowBackEndTheScreenIsZeroByZero) {
  TPoint point;
  GetWinRect(point, 200, 100);
  EXPECT_EQ(point.x, -100);
  EXPECT_EQ(point.y, -50);
}

}  // namespace
