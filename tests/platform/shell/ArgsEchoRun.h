// Test helper: one run of the ArgsEcho program (ArgsEcho.cpp, its path in KW_ARGS_ECHO): the
// environment it reads, set for a scope, and what it wrote back.
//
//   SetACP(949);                       // the code page the arguments are in, if not the system's
//   kwshelltest::ArgsEchoRun run;      // after SetACP: the program writes in that code page
//   ... start KW_ARGS_ECHO with arguments, wait for it ...
//   EXPECT_EQ(run.Written(), (std::vector<std::string>{"a b", "c"}));
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "tests/support/Environment.h"
#include "tests/support/TempFolder.h"

namespace kwshelltest {

class ArgsEchoRun {
 public:
  ArgsEchoRun()
      : out_("KW_ARGS_OUT", dir_ / "args.txt"),
        wait_("KW_ARGS_WAIT_FOR", std::nullopt),
        exit_("KW_ARGS_EXIT", std::nullopt),
        codePage_("KW_ARGS_CODE_PAGE", std::to_string(GetACP())) {}

  const TempFolder& Dir() const { return dir_; }
  std::string Out() const { return dir_ / "args.txt"; }
  // Whether the program has written its file (it does so whole, at its end).
  bool Wrote() const { return std::filesystem::exists(Out()); }
  // The arguments the program received, from its "<length>:<bytes>\n" lines.
  std::vector<std::string> Written() const {
    std::vector<std::string> args;
    const std::string text = ReadBytes(Out());
    std::size_t p = 0;
    while (p < text.size()) {
      const std::size_t colon = text.find(':', p);
      const std::size_t length = std::stoul(text.substr(p, colon - p));
      args.push_back(text.substr(colon + 1, length));
      p = colon + 1 + length + 1;
    }
    return args;
  }

 private:
  TempFolder dir_;
  kwtest::ScopedEnv out_, wait_, exit_, codePage_;
};

}  // namespace kwshelltest
