// kwreg import. Common code.
#include "tools/kwreg/Commands.h"

namespace kwregtool {

int RunImport(const CommandLine&) { return Fail("import is not built yet."); }

}  // namespace kwregtool
