// Windows: the ArgsEcho program's arguments from its command line, split as the system splits
// one (CommandLineToArgvW), in the code page the test asks for.
#include <windows.h>

#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/shell/ArgsEcho.h"

namespace kwshelltest {

std::vector<std::string> ReceivedArguments(int /*argc*/, char** /*argv*/) {
  const char* named = std::getenv("KW_ARGS_CODE_PAGE");
  const UINT codePage =
      named != nullptr && named[0] != '\0' ? static_cast<UINT>(std::atoi(named)) : CP_UTF8;
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return args;
  for (int i = 1; i < count; ++i) {
    const int size = WideCharToMultiByte(codePage, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string arg(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    if (size > 0) WideCharToMultiByte(codePage, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
    arg.pop_back();  // the terminator
    args.push_back(arg);
  }
  LocalFree(wide);
  return args;
}

}  // namespace kwshelltest
