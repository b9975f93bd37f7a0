// kwreg's help texts (/? and --help). Common code.
#include "tools/kwreg/Commands.h"

namespace kwregtool {

namespace {

// Shared by the four operations that take a key; import takes only a file. Since this is a
// character pointer, the text before it must already be a std::string for + to join them. The
// blank line at its end sets off the switches that follow.
constexpr const char* kKeyHelp =
    "  <key>\n"
    "     ROOT\\Subkey, where ROOT is one of\n"
    "         HKEY_CURRENT_USER   | HKCU\n"
    "         HKEY_LOCAL_MACHINE  | HKLM\n"
    "     and Subkey the path of a key below it (it may be left out: the root itself).\n"
    "\n";

}  // namespace

// RunKwreg prints this before it looks at the key name, so help does not depend on a valid key.
// Each text ends with its own line end because Print adds none.
std::string HelpText(Operation op) {
  switch (op) {
    case Operation::kQuery:
      return std::string(
                 "KWREG QUERY <key> [/v value_name | /ve] [/s]\n"
                 "\n"
                 "  Lists the values of a key and its subkeys, or one value.\n"
                 "\n") +
             kKeyHelp +
             "  /v <value_name>  the value to show\n"
             "  /ve              the key's default value, shown as (Default)\n"
             "  /s               every key below <key> too (with /v or /ve: where the value is)\n";
    // Here /s takes a separator, while in query it means every key below. The \\0 in the source
    // prints as \0, the two characters that ParseMulti splits at when no separator is given.
    case Operation::kAdd:
      return std::string(
                 "KWREG ADD <key> [/v value_name | /ve] [/t type] [/s separator] [/d data] [/f]\n"
                 "\n"
                 "  Creates a key (and the keys above it), and sets a value in it.\n"
                 "\n") +
             kKeyHelp +
             "  /v <value_name>  the value to set\n"
             "  /ve              the key's default value (also without /v and /ve)\n"
             "  /t <type>        REG_SZ (without /t), REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD,\n"
             "                   REG_QWORD, REG_BINARY or REG_NONE\n"
             "  /s <separator>   the character between the texts of REG_MULTI_SZ data\n"
             "                   (without /s: the two characters \\0)\n"
             "  /d <data>        the data: a text; a number, decimal or 0x and hex digits;\n"
             "                   hex digits for REG_BINARY\n"
             "  /f               replace a value that exists without asking\n";
    // With none of /v, /ve and /va, RunDelete removes the key itself, which it refuses for a root
    // key even with /f.
    case Operation::kDelete:
      return std::string(
                 "KWREG DELETE <key> [/v value_name | /ve | /va] [/f]\n"
                 "\n"
                 "  Deletes a key with every key and value below it, or values of a key.\n"
                 "\n") +
             kKeyHelp +
             "  /v <value_name>  the value to delete\n"
             "  /ve              the key's default value\n"
             "  /va              every value of the key (its subkeys stay)\n"
             "  /f               delete without asking\n";
    // When the file exists and standard input is no terminal, RunExport fails and names /y, so a
    // script that replaces a file has to give it.
    case Operation::kExport:
      return std::string(
                 "KWREG EXPORT <key> <file> [/y]\n"
                 "\n"
                 "  Writes a key with every key and value below it to a file in the registry\n"
                 "  editor's own form, which the registry editor and reg import read on Windows.\n"
                 "\n") +
             kKeyHelp +
             "  <file>           the file to write (by custom a .reg file)\n"
             "  /y               replace the file, if there is one, without asking\n";
    // No <key> section here: the file's own key lines say which root each change belongs to, and
    // RunImport reads the file once for each of the two roots.
    case Operation::kImport:
      return "KWREG IMPORT <file>\n"
             "\n"
             "  Applies a registry file (the registry editor's form, REGEDIT4 or version 5):\n"
             "  its keys and values, and its deletions ([-key], \"name\"=-). A file with a line\n"
             "  the registry editor would not take is refused whole, naming the line. On Linux\n"
             "  each root's changes are written in one step, all or nothing.\n"
             "\n"
             "  <file>           the file to read\n";
    // kNone arrives here and gets the help of kwreg itself; the default also means that each value
    // of op returns a text.
    default:
      return "KWREG <operation> [parameters]\n"
             "\n"
             "  Reads and changes the registry as the reg command does.\n"
             "\n"
             "  Operations:\n"
             "    QUERY | ADD | DELETE | EXPORT | IMPORT\n"
             "\n"
             "  For the parameters of one operation, type:\n"
             "    KWREG <operation> /?\n"
             "\n"
             "  Exit code: 0 on success, 1 on failure (with a line beginning ERROR: on\n"
             "  standard error).\n";
  }
}

}  // namespace kwregtool
