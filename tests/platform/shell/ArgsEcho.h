// Inside the ArgsEcho test program: the arguments after the program's own name, as each system
// hands them to a program (posix/ArgsEchoArguments.cpp, win32/ArgsEchoArguments.cpp).
#pragma once

#include <string>
#include <vector>

namespace kwshelltest {

// POSIX: argv[1] to argv[argc - 1] as they are. Windows: the program's command line
// (GetCommandLineW) split by CommandLineToArgvW, each argument in code page KW_ARGS_CODE_PAGE
// (default UTF-8; a character the code page lacks becomes "?").
std::vector<std::string> ReceivedArguments(int argc, char** argv);

}  // namespace kwshelltest
