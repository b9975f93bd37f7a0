// kwreg's command line, read as the platform's reg command reads it. Common code.
#include "tools/kwreg/CommandLine.h"

#include "platform/base/Ascii.h"
#include "platform/text/CodePage.h"

namespace kwregtool {

namespace {

// Turns the argument list into a CommandLine in three steps: the operation word, then the fixed
// places for key and file, then the switches in whatever order they come. SwitchOf brings an
// argument to a bare lower-case name, and Takes looks that name up for the current operation, so
// cmd.op must be set before either loop runs. A syntax error ends the parse at once, and cmd may
// then be partly filled.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = kwbase::ToLowerAscii(c);
  return out;
}

// The switch an argument names, lower-cased and without its '/' or '-'; "" when it is none.
std::string SwitchOf(const std::string& arg) {
  if (arg == "--help") return "?";
  if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) return std::string();
  return Lower(arg.substr(1));
}

// Counts UTF-16 units, not bytes: under UTF-8 the two bytes C2 A7 pass as one character, while a
// character that needs a surrogate pair counts as two and is refused.
bool IsOneCharacter(const std::string& ansi) { return AnsiToUtf16(ansi).size() == 1; }

// The switches each operation takes besides /? (those followed by an argument end in '=').
bool Takes(Operation op, const std::string& sw) {
  // The '=' lets the caller find out by a second lookup whether an argument follows. For query
  // "v=" is listed, so /v needs a name, while "s" is listed bare; for add it is "s=", since /s
  // takes a separator there.
  switch (op) {
    case Operation::kQuery: return sw == "v=" || sw == "ve" || sw == "s";
    case Operation::kAdd:
      return sw == "v=" || sw == "ve" || sw == "t=" || sw == "s=" || sw == "d=" || sw == "f";
    case Operation::kDelete: return sw == "v=" || sw == "ve" || sw == "va" || sw == "f";
    case Operation::kExport: return sw == "y";
    default: return false;
  }
}

}  // namespace

const char* OperationName(Operation op) {
  switch (op) {
    case Operation::kQuery: return "QUERY";
    case Operation::kAdd: return "ADD";
    case Operation::kDelete: return "DELETE";
    case Operation::kExport: return "EXPORT";
    case Operation::kImport: return "IMPORT";
    default: return "";
  }
}

ParseResult ParseCommandLine(const std::vector<std::string>& args, CommandLine& cmd,
                             std::string& word) {
  cmd = CommandLine{};
  if (args.empty()) return ParseResult::kNoOperation;
  const std::string op = Lower(args[0]);
  if (op == "query") {
    cmd.op = Operation::kQuery;
  } else if (op == "add") {
    cmd.op = Operation::kAdd;
  } else if (op == "delete") {
    cmd.op = Operation::kDelete;
  } else if (op == "export") {
    cmd.op = Operation::kExport;
  } else if (op == "import") {
    cmd.op = Operation::kImport;
  } else if (SwitchOf(args[0]) == "?" && args.size() == 1) {
    cmd.help = true;
    return ParseResult::kOk;
  } else {
    word = args[0];
    return ParseResult::kUnknownOperation;
  }
  if (args.size() == 2 && SwitchOf(args[1]) == "?") {
    cmd.help = true;
    return ParseResult::kOk;
  }

  // The plain arguments first: KEY, then FILE for export; FILE alone for import.
  std::size_t next = 1;
  const std::size_t plain = cmd.op == Operation::kExport ? 2 : 1;
  // A file name may begin with '/' on POSIX: only the operation's own switches are taken for
  // switches there.
  for (std::size_t k = 0; k < plain; ++k, ++next) {
    if (next >= args.size()) return ParseResult::kBadSyntax;
    const std::string sw = SwitchOf(args[next]);
    // Both forms are looked up so that /v in the key's place is refused, while an export file such
    // as /tmp/kw.reg passes, since tmp/kw.reg names no switch.
    if (sw == "?" || Takes(cmd.op, sw) || Takes(cmd.op, sw + "=")) return ParseResult::kBadSyntax;
    if (cmd.op == Operation::kImport || k == 1) {
      cmd.file = args[next];
    } else {
      cmd.key = args[next];
    }
  }

  bool seenV = false, seenVe = false, seenVa = false, seenS = false, seenF = false;
  while (next < args.size()) {
    std::string sw = SwitchOf(args[next]);
    const bool withArgument = Takes(cmd.op, sw + "=");
    if (!withArgument && !Takes(cmd.op, sw)) return ParseResult::kBadSyntax;
    if (withArgument && next + 1 >= args.size()) return ParseResult::kBadSyntax;
    // The next argument is taken whatever it looks like: for add, /d /f makes "/f" the data and
    // does not set force.
    const std::string* argument = withArgument ? &args[next + 1] : nullptr;
    next += withArgument ? 2 : 1;
    // Returns false from the second time on. /v and /ve need flags of their own because both write
    // valueName, which could not tell afterwards which of them was given.
    auto once = [](bool& seen) {
      if (seen) return false;
      seen = true;
      return true;
    };
    if (sw == "v") {
      if (!once(seenV)) return ParseResult::kBadSyntax;
      cmd.valueName = *argument;
    } else if (sw == "ve") {
      if (!once(seenVe)) return ParseResult::kBadSyntax;
      cmd.valueName = std::string();
    } else if (sw == "va") {
      if (!once(seenVa)) return ParseResult::kBadSyntax;
      cmd.allValues = true;
    } else if (sw == "s" && cmd.op == Operation::kQuery) {
      if (!once(seenS)) return ParseResult::kBadSyntax;
      cmd.recurse = true;
    } else if (sw == "s") {
      if (cmd.separator || !IsOneCharacter(*argument)) return ParseResult::kBadSyntax;
      cmd.separator = *argument;
    } else if (sw == "t") {
      if (cmd.type) return ParseResult::kBadSyntax;
      cmd.type = *argument;
    } else if (sw == "d") {
      if (cmd.data) return ParseResult::kBadSyntax;
      cmd.data = *argument;
    } else if (sw == "f") {
      if (!once(seenF)) return ParseResult::kBadSyntax;
      cmd.force = true;
    } else if (sw == "y") {
      cmd.overwrite = true;  // reg takes /y more than once
    }
  }
  // /v, /ve and /va exclude each other; checking after the loop makes their order irrelevant.
  if (static_cast<int>(seenV) + static_cast<int>(seenVe) + static_cast<int>(seenVa) > 1) {
    return ParseResult::kBadSyntax;
  }
  return ParseResult::kOk;
}

}  // namespace kwregtool
