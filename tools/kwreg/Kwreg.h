// kwreg: the registry on the command line, in the platform's reg command's shape, so that people
// and scripts that know reg need nothing new.
//
//   kwreg query "HKCU\SOFTWARE\Microsoft\Internet Explorer\SearchScopes" /s
//   kwreg add HKCU\Software\Kw /v Count /t REG_DWORD /d 12 /f
//   kwreg delete HKCU\Software\Kw /f
//   kwreg export HKCU\Software\Kw kw.reg /y
//   kwreg import kw.reg
//
// RunKwreg runs one command line (the arguments after the program's name) and gives the exit
// code: 0 on success (also when the user answers no to a question), 1 otherwise, with a line
// beginning "ERROR: " on standard error. Output goes to standard output. The registry is reached
// through TRegistry (on POSIX the store; its own diagnostics arrive on standard error as
// "kwreg: " lines). docs/kwreg.md lists the commands, their output and how it differs from reg.
// Thread safety: one call at a time (the process's streams).
#pragma once

#include <string>
#include <vector>

namespace kwregtool {

int RunKwreg(const std::vector<std::string>& args);

}  // namespace kwregtool
