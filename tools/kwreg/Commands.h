// Inside kwreg: the five operations, each run with its checked command line, and the messages
// they share. Each returns the exit code. Not for use outside tools/kwreg.
#pragma once

#include <string>

#include "tools/kwreg/CommandLine.h"
#include "tools/kwreg/KeyName.h"

namespace kwregtool {

int RunQuery(const CommandLine& cmd, const KeyName& key);
int RunAdd(const CommandLine& cmd, const KeyName& key);
int RunDelete(const CommandLine& cmd, const KeyName& key);
int RunExport(const CommandLine& cmd, const KeyName& key);
int RunImport(const CommandLine& cmd);

// Prints "ERROR: " and message (one or more lines) on standard error; gives 1.
int Fail(const std::string& message);
// Fail with "Invalid syntax." and the line that points to the operation's help.
int FailSyntax(Operation op);
// Fail with "Invalid key name." and the help line.
int FailKeyName(Operation op);
// Fail with the message for a key or value that does not exist.
int FailNotFound();
// Fail because a question could not be asked: standard input is no terminal. sw is the switch
// that goes ahead without asking ("/f", "/y").
int FailNoTerminal(const char* sw);
// Prints the message of a completed change; gives 0.
int Done();
// Prints the message of a question answered no; gives 0.
int Cancelled();

// The name of a value as reg shows it: "(Default)" for "".
std::string ShownName(const std::string& name);

}  // namespace kwregtool

namespace kwregtool {

// The help text of an operation (kNone: of kwreg itself), as /? prints it.
std::string HelpText(Operation op);

}  // namespace kwregtool
