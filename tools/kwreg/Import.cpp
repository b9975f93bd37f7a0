// kwreg import: reads a registry file in any form the registry editor reads, refuses it whole,
// naming the line, where the editor would not take a line, and applies it root by root. Common
// code; the writing is ApplyImport's (Import.h).
#include "tools/kwreg/Import.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "tools/kwreg/Commands.h"

namespace kwregtool {

namespace {

// The whole file; false, with why, when it cannot be opened or read.
bool ReadWholeFile(const std::string& name, std::string& bytes, std::string& why) {
  TFileHandle file(FileOpen(name, fmOpenRead | fmShareDenyNone));
  if (!file) {
    why = std::strerror(errno);
    return false;
  }
  bytes.clear();
  char block[65536];
  for (;;) {
    const std::int32_t got = FileRead(file.Get(), block, sizeof block);
    if (got < 0) {
      why = std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    bytes.append(block, static_cast<std::size_t>(got));
  }
}

struct Reading {
  RootImport import;
  std::map<int, std::string> refused;  // line -> why, for the lines this root's reading kept
  std::set<int> keyLines;              // the lines of the key lines it took
};

bool IsKeyOfAnotherRoot(const std::string& what) {
  return what.rfind("a key outside ", 0) == 0;  // the reader's words for such a key line
}

// The first line of the file that is refused, and why (line 0 when none is). A line one root's
// reading kept is refused unless it is a key line that the other root's reading took (the lines
// under such a key are the other root's too, and are not named). Of two readings' reasons for one
// line, the one that is not "a key of another root" is given; when both are, the key belongs to
// neither root. A deletion of a root key is refused too.
int FirstRefusedLine(const std::vector<Reading>& readings, std::string& why) {
  int first = 0;
  for (std::size_t k = 0; k < readings.size(); ++k) {
    const Reading& other = readings[1 - k];
    for (const auto& [line, what] : readings[k].refused) {
      if (other.keyLines.count(line) != 0) continue;
      if (first != 0 && first <= line) break;
      first = line;
      const auto also = other.refused.find(line);
      if (also == other.refused.end() || !IsKeyOfAnotherRoot(what)) {
        why = what;
      } else if (!IsKeyOfAnotherRoot(also->second)) {
        why = also->second;
      } else {
        why = "a key outside HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, the roots kwreg has";
      }
      break;
    }
  }
  for (const Reading& r : readings) {
    for (const kwreg::RegOperation& op : r.import.operations) {
      if (op.kind == kwreg::RegOperation::Kind::kDeleteKey && op.path.empty() &&
          (first == 0 || op.line < first)) {
        first = op.line;
        why = "the deletion of a root key, which the registry editor refuses";
      }
    }
  }
  return first;
}

}  // namespace

int RunImport(const CommandLine& cmd) {
  std::string bytes, why;
  if (!ReadWholeFile(cmd.file, bytes, why)) {
    return Fail("Error opening the file " + cmd.file + ": " + why + ".");
  }
  std::vector<Reading> readings(2);
  readings[0].import = RootImport{HKEY_CURRENT_USER, "HKEY_CURRENT_USER", {}};
  readings[1].import = RootImport{HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", {}};
  for (Reading& r : readings) {
    kwreg::RegHive hive;
    kwreg::RegParseError error;
    kwreg::RegReadReport report;
    report.wantOperations = true;
    if (!kwreg::RegHive::Parse(bytes, r.import.rootName, hive, error, &report)) {
      return Fail(cmd.file + ":" + std::to_string(error.line) + ": " + error.what +
                  ". Nothing was imported.");
    }
    for (const kwreg::RegLineNote& note : report.skipped) r.refused[note.line] = note.what;
    for (kwreg::RegOperation& op : report.operations) {
      if (op.kind == kwreg::RegOperation::Kind::kCreateKey ||
          op.kind == kwreg::RegOperation::Kind::kDeleteKey) {
        r.keyLines.insert(op.line);
      }
      r.import.operations.push_back(std::move(op));
    }
  }

  const int refused = FirstRefusedLine(readings, why);
  if (refused != 0) {
    return Fail(cmd.file + ":" + std::to_string(refused) + ": " + why + ". Nothing was imported.");
  }

  std::vector<RootImport> roots;
  for (Reading& r : readings) {
    if (!r.import.operations.empty()) roots.push_back(std::move(r.import));
  }
  if (!ApplyImport(roots, why)) return Fail(why);
  return Done();
}

}  // namespace kwregtool
