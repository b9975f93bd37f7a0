// kwreg export. Common code.
#include "tools/kwreg/Commands.h"

namespace kwregtool {

int RunExport(const CommandLine&, const KeyName&) { return Fail("export is not built yet."); }

}  // namespace kwregtool
