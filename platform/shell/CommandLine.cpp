// CommandLineToArgs: a command line split into arguments by the platform's standard rules.
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Ascii.h"
#include "platform/shell/Process.h"

std::vector<std::string> CommandLineToArgs(const std::string& commandLine) {
  std::vector<std::string> args;
  const char* s = commandLine.c_str();  // the line ends at its first zero byte
  const std::size_t size = std::strlen(s);
  if (size == 0) return args;

  // The program's name: quoted to the next quote, or up to the first blank.
  std::size_t p = 0;
  if (s[0] == '"') {
    const char* close = std::strchr(s + 1, '"');
    std::size_t end = close != nullptr ? static_cast<std::size_t>(close - s) : size;
    args.emplace_back(s + 1, end - 1);
    p = close != nullptr ? end + 1 : size;
  } else {
    std::size_t end = std::strcspn(s, " \t");
    args.emplace_back(s, end);
    p = end;
  }

  for (;;) {
    while (p < size && kwbase::IsSpaceOrTab(s[p])) ++p;
    if (p >= size) break;
    std::string arg;
    bool quoted = false;
    while (p < size) {
      char c = s[p];
      if (!quoted && kwbase::IsSpaceOrTab(c)) break;
      if (c == '\\') {
        std::size_t run = 0;
        while (p < size && s[p] == '\\') {
          ++run;
          ++p;
        }
        if (p < size && s[p] == '"') {
          arg.append(run / 2, '\\');
          if (run % 2 == 1) {
            arg += '"';  // an escaped quote is plain
            ++p;
          }
          // an even run leaves the quote to open or close below
        } else {
          arg.append(run, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (quoted && p + 1 < size && s[p + 1] == '"') {
          arg += '"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
        continue;
      }
      arg += c;
      ++p;
    }
    args.push_back(std::move(arg));
  }
  return args;
}
