// The registry editor's own export form of a key and the keys below it: what `kwreg export`
// writes, so that Windows' and Wine's editors import it as it stands.
//
//   std::string bytes;
//   if (kwreg::ExportRegFile(hive, "HKEY_CURRENT_USER", "SOFTWARE\\Kw", bytes)) { ...write... }
//
// The form: UTF-16LE with its byte-order mark, CR LF line ends, the header "Windows Registry
// Editor Version 5.00" and a blank line, then each key (depth first, each level in folded order)
// as its line with the root and the whole path, its values in their order, and a blank line.
// Texts (REG_SZ values held as text) are written "quoted" with \\ \" \r \n escaped, REG_DWORD
// values as dword:xxxxxxxx, every other value as hex: (REG_BINARY) or hex(N): bytes, wrapped as
// the editor wraps them (RegistryTextForm.h). Lines the store keeps as they stand are not
// written: they are no part of the registry. Bytes of names and texts that are not UTF-8 become
// U+FFFD.
//
// Errors: false when the hive has no key at path; nothing raises except std::bad_alloc. Thread
// safety: thread-safe for distinct hives; a hive may be exported by several threads at once while
// none changes it.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/RegistryHive.h"

namespace kwreg {

// The export form of the key at path ("" for the root key) and every key below it, each key line
// beginning with rootName, into out (replaced).
bool ExportRegFile(const RegHive& hive, std::string_view rootName, std::string_view path,
                   std::string& out);

}  // namespace kwreg
