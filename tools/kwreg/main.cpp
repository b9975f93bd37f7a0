// kwreg: the registry on the command line, shaped like the platform's reg command (Kwreg.h).
#include <string>
#include <vector>

#include "tools/kwreg/Kwreg.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kwregtool::RunKwreg(args);
}
