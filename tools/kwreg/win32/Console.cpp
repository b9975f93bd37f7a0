// Windows: whether standard input is a terminal (a console), and reading an answer line from it
// through the C runtime's descriptors, byte by byte as on POSIX.
#include <io.h>

#include <cstdio>

#include "tools/kwreg/Console.h"

namespace kwregtool {

bool InputIsTerminal() { return ::_isatty(::_fileno(stdin)) != 0; }

bool ReadInputLine(std::string& line) {
  line.clear();
  for (;;) {
    char c = 0;
    const int got = ::_read(::_fileno(stdin), &c, 1);
    if (got != 1) return got == 0 && !line.empty();
    if (c == '\n') return true;
    if (c != '\r') line += c;  // a console ends its lines with CR LF
  }
}

}  // namespace kwregtool
