// kwreg's entry: reads the command line, answers /?, checks the key and runs the operation; and
// the messages the operations share. Common code.
#include "tools/kwreg/Kwreg.h"

#include <exception>

#include "platform/base/Exception.h"

#include "tools/kwreg/Commands.h"
#include "tools/kwreg/Console.h"

namespace kwregtool {

namespace {

std::string HelpLine(Operation op) {
  // Without an operation the hint is KWREG /?, which leads to the general help.
  std::string name = op == Operation::kNone ? "KWREG" : std::string("KWREG ") + OperationName(op);
  return "Type \"" + name + " /?\" for usage.";
}

}  // namespace

// Only the first line of a message gets the prefix. Giving back 1 lets callers end with return
// Fail(...).
int Fail(const std::string& message) {
  PrintError("ERROR: " + message + "\n");
  return 1;
}

int FailSyntax(Operation op) { return Fail("Invalid syntax.\n" + HelpLine(op)); }

int FailKeyName(Operation op) { return Fail("Invalid key name.\n" + HelpLine(op)); }

int FailNotFound() {
  return Fail("The system was unable to find the specified registry key or value.");
}

int FailNoTerminal(const char* sw) {
  return Fail(std::string("Standard input is not a terminal, so there is no one to ask; use ") +
              sw + " to go ahead without asking.");
}

int Done() {
  Print("The operation completed successfully.\n");
  return 0;
}

int Cancelled() {
  Print("The registry operation was cancelled.\n");
  return 0;
}

// For display only: the registry calls need the real name, "" for the default value. A value
// actually named "(Default)" looks the same.
std::string ShownName(const std::string& name) { return name.empty() ? "(Default)" : name; }

int RunKwreg(const std::vector<std::string>& args) {
  CommandLine cmd;
  std::string word;
  // word is used only for an unknown operation; for bad syntax cmd.op must already be set, as it
  // picks the help line.
  switch (ParseCommandLine(args, cmd, word)) {
    case ParseResult::kOk: break;
    case ParseResult::kNoOperation: return FailSyntax(Operation::kNone);
    case ParseResult::kUnknownOperation:
      return Fail("Invalid operation [" + word + "].\n" + HelpLine(Operation::kNone));
    case ParseResult::kBadSyntax: return FailSyntax(cmd.op);
  }
  // Comes before the key check and any registry access, so a request for help succeeds without a
  // key.
  if (cmd.help) {
    Print(HelpText(cmd.op));
    return 0;
  }
  try {
    // Import must leave before ParseKeyName, which refuses an empty text, since its command line
    // names a file and no key.
    if (cmd.op == Operation::kImport) return RunImport(cmd);
    KeyName key;
    if (!ParseKeyName(cmd.key, key)) return FailKeyName(cmd.op);
    switch (cmd.op) {
      case Operation::kQuery: return RunQuery(cmd, key);
      case Operation::kAdd: return RunAdd(cmd, key);
      case Operation::kDelete: return RunDelete(cmd, key);
      case Operation::kExport: return RunExport(cmd, key);
      // Reached by an operation without a case above, so a new one needs its case here.
      default: return FailSyntax(cmd.op);
    }
  } catch (const Exception& e) {  // the registry's error: a write the store refused
    // Both handlers turn an exception from an operation into an ERROR line and exit code 1.
    return Fail(e.Message());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

}  // namespace kwregtool
