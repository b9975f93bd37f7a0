// kwreg export: a key with every key and value below it, read through TRegistry, written as the
// registry editor's own export form. Common code.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "platform/files/ReplaceFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryData.h"
#include "platform/registry/RegistryExport.h"
#include "platform/text/CodePage.h"
#include "tools/kwreg/Commands.h"
#include "tools/kwreg/Console.h"
#include "tools/kwreg/KeyWalk.h"

namespace kwregtool {

int RunExport(const CommandLine& cmd, const KeyName& key) {
  TRegistry reg(KEY_READ);
  reg.SetRootKey(key.root);
  const KeyPlace start{RegistryPath(key), key.shown, false};
  if (!reg.OpenKey(start.path, false)) return FailNotFound();
  const std::string top = AnsiToUtf8(reg.CurrentPath());  // in the case it was created with

  // The key and everything below it, as TRegistry sees them, in a hive of their own.
  kwreg::RegHive hive;
  int missed = 0;
  missed += WalkKeys(reg, start, true, [&](const KeyPlace&, std::vector<std::string>& subkeys) {
    const std::string path = AnsiToUtf8(reg.CurrentPath());
    hive.EnsureKey(path);
    for (const std::string& name : ValueNames(reg)) {
      std::uint32_t type = 0;
      std::string data;
      if (!reg.ReadRawData(name, type, data)) {
        ++missed;
        continue;
      }
      hive.SetValue(path, kwreg::ValueFromRaw(AnsiToUtf8(name), type, std::move(data)));
    }
    subkeys = SubkeyNames(reg);
  });
  if (missed > 0) return Fail(UnreadableNamesMessage(missed));  // nothing written
  std::string bytes;
  if (!kwreg::ExportRegFile(hive, key.rootName, top, bytes)) return FailNotFound();

  if (!cmd.overwrite && FileExists(cmd.file)) {
    switch (Ask("File " + cmd.file + " already exists. Overwrite ")) {
      case Answer::kYes: break;
      case Answer::kNo: return Cancelled();
      case Answer::kNoTerminal: return FailNoTerminal("/y");
    }
  }
  kwfs::ReplaceOptions options;
  options.newFilePermissions = 0666;  // as the umask allows: a file to carry elsewhere
  std::string why;
  if (kwfs::ReplaceFile(cmd.file, bytes, options, &why)) return Fail(why + ".");
  return Done();
}

}  // namespace kwregtool
