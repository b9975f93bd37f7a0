// Windows: an import applied to the registry through the system's calls, one operation after
// another in the file's order, as the registry editor applies it (the registry has no all-or-
// nothing across keys). Names and paths go to the system as UTF-16, so nothing of them depends
// on the ANSI code page.
#include <string>
#include <vector>

#include "platform/registry/RegistryData.h"
#include "platform/registry/win32/RegistrySystem.h"
#include "platform/text/Utf.h"
#include "tools/kwreg/Import.h"

namespace kwregtool {

namespace {

namespace sys = kwreg::win32;

// Applies one operation; the system's error number (sys::kSuccess when it worked). A value or key
// to delete that is not there is no error.
long Apply(HKEY root, const kwreg::RegOperation& op) {
  const std::u16string path = kwtext::Utf8ToUtf16(op.path);
  sys::SystemKey key;
  switch (op.kind) {
    case kwreg::RegOperation::Kind::kCreateKey: return sys::CreateKey(root, path, KEY_WRITE, key);
    case kwreg::RegOperation::Kind::kSetValue: {
      const long err = sys::CreateKey(root, path, KEY_WRITE, key);
      if (err != sys::kSuccess) return err;
      return sys::SetValue(key.Get(), kwtext::Utf8ToUtf16(op.value.name), op.value.type,
                           kwreg::RawDataOf(op.value));
    }
    case kwreg::RegOperation::Kind::kDeleteValue: {
      long err = sys::OpenKey(root, path, KEY_SET_VALUE, key);
      if (err == sys::kSuccess)
        err = sys::DeleteValue(key.Get(), kwtext::Utf8ToUtf16(op.value.name));
      return err == sys::kNotFound ? sys::kSuccess : err;
    }
    case kwreg::RegOperation::Kind::kDeleteKey: {
      const long err = sys::DeleteTree(root, path);
      return err == sys::kNotFound ? sys::kSuccess : err;
    }
  }
  return sys::kSuccess;
}

}  // namespace

bool ApplyImport(const std::vector<RootImport>& roots, std::string& why) {
  bool changed = false;
  for (const RootImport& r : roots) {
    for (const kwreg::RegOperation& op : r.operations) {
      const long err = Apply(r.root, op);
      if (err != sys::kSuccess) {
        why = "The registry refused line " + std::to_string(op.line) + " (error " +
              std::to_string(err) + (err == sys::kAccessDenied ? ": access is denied" : "") + ").";
        if (changed) why += " The lines before it were imported.";
        return false;
      }
      changed = true;
    }
  }
  return true;
}

}  // namespace kwregtool
