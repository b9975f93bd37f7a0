// kwreg's command line: the operation and its switches, read as the platform's reg command reads
// them, and checked for what each operation allows.
//
//   kwregtool::CommandLine cmd;
//   kwregtool::ParseCommandLine({"add", "HKCU\\Kw", "/v", "Name", "/d", "x", "/f"}, cmd);
//   // cmd.op == Operation::kAdd, cmd.key == "HKCU\\Kw", cmd.valueName == "Name", cmd.force
//
// Operations (query, add, delete, export, import) and switches (/v, /ve, /va, /t, /s, /d, /f,
// /y, /?) are matched without regard to case, and a switch may begin with '-' as well as '/'.
// "--help" stands for "/?". Texts are taken byte for byte (in the ANSI code page).
// Thread safety: no state.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kwregtool {

enum class Operation { kNone, kQuery, kAdd, kDelete, kExport, kImport };

struct CommandLine {
  Operation op = Operation::kNone;
  bool help = false;                     // /? (or --help) as the only argument after the operation
  std::string key;                       // the KEY argument (query, add, delete, export)
  std::string file;                      // the FILE argument (export, import)
  std::optional<std::string> valueName;  // /v NAME; /ve sets it to ""
  bool allValues = false;                // /va
  bool recurse = false;                  // /s of query
  std::optional<std::string> type;       // /t TYPE
  std::optional<std::string> separator;  // /s SEPARATOR of add
  std::optional<std::string> data;       // /d DATA
  bool force = false;                    // /f
  bool overwrite = false;                // /y
};

enum class ParseResult {
  kOk,
  kNoOperation,       // no argument at all
  kUnknownOperation,  // the first argument names no operation (error names it)
  kBadSyntax,         // a switch the operation does not take, one given twice, a missing or
                      // extra argument, /v with /ve, a separator that is not one character...
};

// Reads args (the arguments after the program's name) into cmd. For kUnknownOperation, word is
// the argument that names no operation.
ParseResult ParseCommandLine(const std::vector<std::string>& args, CommandLine& cmd,
                             std::string& word);

// The operation's name in upper case ("QUERY"), "" for kNone.
const char* OperationName(Operation op);

}  // namespace kwregtool
