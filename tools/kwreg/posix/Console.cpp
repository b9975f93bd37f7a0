// POSIX: whether standard input is a terminal, and reading an answer line from it.
#include <unistd.h>

#include "platform/base/Retry.h"
#include "tools/kwreg/Console.h"

namespace kwregtool {

bool InputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool ReadInputLine(std::string& line) {
  line.clear();
  for (;;) {
    char c = 0;
    const ssize_t got = kwbase::RetryOnSignal([&] { return ::read(STDIN_FILENO, &c, 1); });
    if (got != 1) return got == 0 && !line.empty();
    if (c == '\n') return true;
    line += c;
  }
}

}  // namespace kwregtool
