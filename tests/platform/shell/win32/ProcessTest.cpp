// Windows: the command-line split agrees with the system's (CommandLineToArgvW) but for the one
// documented case, and a program's exit code is its whole 32-bit code, STILL_ACTIVE's value
// included.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/Process.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

namespace {

// The system's split of an ASCII line.
std::vector<std::string> SystemArgs(const std::string& line) {
  std::vector<std::string> args;
  const std::wstring wide(line.begin(), line.end());
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(wide.c_str(), &count);
  if (split == nullptr) return args;
  for (int i = 0; i < count; ++i) {
    std::string arg;
    for (const wchar_t* c = split[i]; *c != L'\0'; ++c) arg += static_cast<char>(*c);
    args.push_back(arg);
  }
  LocalFree(split);
  return args;
}

TEST(CommandLineSystem, TheSplitIsTheSystems) {
  for (const char* line : {
           "prog",
           "\"C:\\Program Files\\x.exe\" a",
           "\"C:\\dir\\\" a",
           "prog  \t a\t\tb  ",
           "prog \"a b\" c \"\" \"\"",
           "prog a\"b c\"d",
           "prog \\\"a\\\" \\\\\"a b\" \\\\\\\"a",
           "prog a\\\\b \\c\\ \"a\\\\\"",
           "prog \"a\"\"b\"",
           "prog \"unclosed arg",
           "\"prog",
       }) {
    SCOPED_TRACE(line);
    EXPECT_EQ(CommandLineToArgs(line), SystemArgs(line));
  }
  // Two quotes inside a quoted part: the C run-time's rule here, the system's ends the part.
  EXPECT_EQ(CommandLineToArgs("prog \"a\"\"b c\" d"),
            (std::vector<std::string>{"prog", "a\"b c", "d"}));
  EXPECT_EQ(SystemArgs("prog \"a\"\"b c\" d"), (std::vector<std::string>{"prog", "a\"b", "c d"}));
}

TEST(ProcessSystem, ExitCodesAreWholeAndStillActiveEndsTheWaitLikeAnyOther) {
  for (const char* code : {"259", "300", "-1"}) {
    SCOPED_TRACE(code);
    TempFolder dir;
    kwtest::ScopedEnv out("KW_ARGS_OUT", dir / "args.txt");
    kwtest::ScopedEnv exitCode("KW_ARGS_EXIT", code);
    TProcessHandle process(kwshell::StartCommandLine("\"" KW_ARGS_ECHO "\"", SW_HIDE));
    ASSERT_NE(process.Get(), nullptr);
    EXPECT_EQ(WaitForSingleObject(process.Get(), INFINITE), WAIT_OBJECT_0);
    DWORD got = 0;
    ASSERT_TRUE(GetExitCodeProcess(process.Get(), &got));
    EXPECT_EQ(got, static_cast<DWORD>(std::stol(code)));
  }
}

}  // namespace
