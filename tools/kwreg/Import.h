// Inside kwreg: applying what an import asks for, root by root. The reading and the checks are
// common (Import.cpp); the writing is each system's. Not for use outside tools/kwreg.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"

namespace kwregtool {

// What a file asks of one root, in file order: keys to create, values to set and delete, keys to
// delete with everything below them (never the root key itself). Paths and names are UTF-8.
struct RootImport {
  HKEY root = nullptr;
  std::string rootName;  // "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE"
  std::vector<kwreg::RegOperation> operations;
};

// Applies each root's operations; false, with why (one or more sentences), when they cannot be
// applied. posix/: into the store, each root's operations in one crash-safe commit, all or
// nothing; every root's store is checked before the first is changed, so on failure no root was
// changed unless why names the one that was. win32/: into the registry, one operation after the
// other in file order, as the registry editor applies them (the registry has no all-or-nothing);
// on failure why names the line the system refused and says whether lines before it were applied.
bool ApplyImport(const std::vector<RootImport>& roots, std::string& why);

}  // namespace kwregtool
