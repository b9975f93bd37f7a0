// Starting programs from a command line, on every system: the command-line split, and the
// arguments a program started with StartCommandLine receives (written back by ArgsEcho).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/Process.h"
#include "platform/shell/Shell.h"
#include "platform/text/CodePage.h"
#include "tests/platform/shell/ArgsEchoRun.h"

namespace {

using namespace std::string_literals;

TEST(CommandLine, SplitsByTheStandardRules) {
  struct Row {
    std::string line;
    std::vector<std::string> args;
  };
  const Row rows[] = {
      {"", {}},
      {"prog", {"prog"}},
      {"\"C:\\Program Files\\x.exe\"", {"C:\\Program Files\\x.exe"}},
      {"\"C:\\dir\\\" a", {"C:\\dir\\", "a"}},  // backslashes are plain in the program's name
      {"\"prog", {"prog"}},
      {"prog a b", {"prog", "a", "b"}},
      {"prog  \t a\t\tb  ", {"prog", "a", "b"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog \"\"", {"prog", ""}},
      {"prog \"\" \"\"", {"prog", "", ""}},
      {"prog  \"x\"", {"prog", "x"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \\\"a\\\"", {"prog", "\"a\""}},    // \" is a plain quote
      {"prog \\\\\"a b\"", {"prog", "\\a b"}},  // \\" is a backslash, then a quote opens
      {"prog \\\\\\\"a", {"prog", "\\\"a"}},    // \\\" is a backslash and a plain quote
      {"prog a\\\\b \\c\\",
       {"prog", "a\\\\b", "\\c\\"}},                     // backslashes not before a quote are plain
      {"prog \"a\\\\\"", {"prog", "a\\"}},               // \\ before the closing quote is one
      {"prog \"a\"\"b\"", {"prog", "a\"b"}},             // "" inside quotes is a plain quote
      {"prog \"a\"\"b c\" d", {"prog", "a\"b c", "d"}},  // ... and the quoted part goes on
      {"prog \"unclosed arg", {"prog", "unclosed arg"}},
      {"prog \xB0\xA1 \"\xEB\xAC\xB8 \xEC\x84\x9C\"",
       {"prog", "\xB0\xA1", "\xEB\xAC\xB8 \xEC\x84\x9C"}},
      {"prog a\0b c"s, {"prog", "a"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(CommandLineToArgs(row.line), row.args);
  }
}

class StartCommandLineTest : public ::testing::Test {
 protected:
  void TearDown() override { SetACP(0); }

  // Starts ArgsEcho with the argument part arguments and waits for its end; its exit code.
  static DWORD RunEcho(const std::string& arguments) {
    TProcessHandle process(
        kwshell::StartCommandLine(std::string("\"" KW_ARGS_ECHO "\" ") + arguments, SW_SHOW));
    EXPECT_NE(process.Get(), nullptr);
    if (process.Get() == nullptr) return 12345;
    EXPECT_EQ(WaitForSingleObject(process.Get(), INFINITE), WAIT_OBJECT_0);
    DWORD code = 12345;
    EXPECT_TRUE(GetExitCodeProcess(process.Get(), &code));
    return code;
  }
};

TEST_F(StartCommandLineTest, TheProgramReceivesTheArgumentsOfTheLine) {
  struct Row {
    const char* label;
    unsigned codePage;  // 0: the system's
    std::string arguments;
    std::vector<std::string> received;
  };
  const Row rows[] = {
      {"plain", 0, "a b", {"a", "b"}},
      {"quoted blanks and tabs", 0, "\"a b\" \"\t c \"", {"a b", "\t c "}},
      {"quotes inside", 0, "\"say \\\"hi\\\"\" \\\"", {"say \"hi\"", "\""}},
      {"backslashes before quotes",
       0,
       "\"a\\\\\\\"b\" \"C:\\dir\\\\\" \"\\\\\\\\\"",
       {"a\\\"b", "C:\\dir\\", "\\\\"}},
      {"backslashes elsewhere are plain",
       0,
       "C:\\a\\b \\\\server\\share\\",
       {"C:\\a\\b", "\\\\server\\share\\"}},
      {"empty arguments", 0, "\"\" x \"\"", {"", "x", ""}},
      {"shell syntax is plain text",
       0,
       "\"$(touch x); `y` | z > w\" *",
       {"$(touch x); `y` | z > w", "*"}},
      {"the line ends at its zero byte", 0, "a \"b\0c\" d"s, {"a", "b"}},
      {"Korean in code page 949",
       949,
       "\"\xB9\xAE\xBC\xAD \xB0\xA1\" \"\xB0\xA1\\\\\"",
       {"\xB9\xAE\xBC\xAD \xB0\xA1", "\xB0\xA1\\"}},
      {"Korean in UTF-8",
       65001,
       "\"\xEB\xAC\xB8\xEC\x84\x9C \xEA\xB0\x80\"",
       {"\xEB\xAC\xB8\xEC\x84\x9C \xEA\xB0\x80"}},
      {"Latin letters in code page 1252", 1252, "\"\xE9t\xE9\" \xFC", {"\xE9t\xE9", "\xFC"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    SetACP(row.codePage);
    kwshelltest::ArgsEchoRun run;
    EXPECT_EQ(RunEcho(row.arguments), 0u);
    ASSERT_TRUE(run.Wrote());
    EXPECT_EQ(run.Written(), row.received);
  }
}

TEST_F(StartCommandLineTest, TheExitCodeComesBackOnceTheProgramEnds) {
  kwshelltest::ArgsEchoRun run;
  kwtest::ScopedEnv exitCode("KW_ARGS_EXIT", "7");
  EXPECT_EQ(RunEcho("x"), 7u);
  EXPECT_TRUE(run.Wrote());
}

TEST_F(StartCommandLineTest, ProgramsThatCannotStartGiveNoHandle) {
  for (const std::string& line :
       {"quorvel-no-such-program"s, "\"/no/such/dir/prog\" a"s, ""s, "\"\" x"s, "   "s}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(kwshell::StartCommandLine(line, SW_SHOW), nullptr);
  }
}

}  // namespace
