// POSIX: standard output and error are the terminal's, or where the caller redirected them.
#include "app/ParentConsole.h"

void UseParentConsole() {}
