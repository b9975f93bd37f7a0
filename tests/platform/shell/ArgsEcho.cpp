// Test helper program started by the process and ShellExecWait tests: writes back the arguments
// it receives.
//
// Environment:
//   KW_ARGS_OUT        the file to write (required); each argument after the program's own name
//                      as "<length>:<bytes>\n", written to a side file and renamed into place, so
//                      the file is there whole or not at all
//   KW_ARGS_WAIT_FOR   a file whose appearance it waits for before writing (polled every
//                      millisecond, for at most two minutes)
//   KW_ARGS_EXIT       the exit code to end with (default 0)
//   KW_ARGS_CODE_PAGE  Windows: the code page to write the arguments in (default UTF-8)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/platform/shell/ArgsEcho.h"

int main(int argc, char** argv) {
  const char* out = std::getenv("KW_ARGS_OUT");
  if (out == nullptr || out[0] == '\0') return 100;
  if (const char* wait = std::getenv("KW_ARGS_WAIT_FOR"); wait != nullptr && wait[0] != '\0') {
    std::error_code ignored;
    for (int i = 0; i < 120000 && !std::filesystem::exists(wait, ignored); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::string text;
  for (const std::string& arg : kwshelltest::ReceivedArguments(argc, argv))
    text += std::to_string(arg.size()) + ":" + arg + "\n";
  std::string side = std::string(out) + ".part";
  std::FILE* file = std::fopen(side.c_str(), "wb");
  if (file == nullptr) return 101;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  ok = std::fclose(file) == 0 && ok;
  if (!ok || std::rename(side.c_str(), out) != 0) return 102;
  const char* code = std::getenv("KW_ARGS_EXIT");
  return code != nullptr ? std::atoi(code) : 0;
}
