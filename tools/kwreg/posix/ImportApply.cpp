// POSIX: an import applied to the store, each root's operations in one crash-safe commit.
#include <optional>
#include <vector>

#include "platform/registry/RegistryStore.h"
#include "tools/kwreg/Import.h"

namespace kwregtool {

namespace {

// Every root other than HKEY_LOCAL_MACHINE maps to the current user's store, so a further root
// needs its own case here.
kwreg::RegRoot StoreRoot(HKEY root) {
  return root == HKEY_LOCAL_MACHINE ? kwreg::RegRoot::kLocalMachine : kwreg::RegRoot::kCurrentUser;
}

kwreg::RegChange::Kind ChangeKind(kwreg::RegOperation::Kind kind) {
  switch (kind) {
    case kwreg::RegOperation::Kind::kCreateKey: return kwreg::RegChange::Kind::kCreateKey;
    case kwreg::RegOperation::Kind::kSetValue: return kwreg::RegChange::Kind::kSetValue;
    case kwreg::RegOperation::Kind::kDeleteValue: return kwreg::RegChange::Kind::kDeleteValue;
    case kwreg::RegOperation::Kind::kDeleteKey: return kwreg::RegChange::Kind::kDeleteKey;
  }
  // Reached only when kind holds a value outside the four cases above; the switch has no default,
  // so compilers that check enum switches can point out a newly added kind.
  return kwreg::RegChange::Kind::kCreateKey;
}

}  // namespace

// Leaves why untouched on success; an empty list of roots succeeds without a commit.
bool ApplyImport(const std::vector<RootImport>& roots, std::string& why) {
  // Every root's store can be read and its folder takes writes, before any is changed.
  for (const RootImport& r : roots) {
    const kwreg::RegRoot root = StoreRoot(r.root);
    if (!kwreg::LoadHive(root) || !kwreg::PrepareStoreFolder(root)) {
      why = "The store of " + r.rootName + " cannot be changed. Nothing was imported.";
      return false;
    }
  }
  std::string done;
  for (const RootImport& r : roots) {
    std::vector<kwreg::RegChange> changes;
    changes.reserve(r.operations.size());
    for (const kwreg::RegOperation& op : r.operations) {
      // Keeps the order of the operations but not their line numbers, so a failure below can name
      // only the root.
      changes.push_back(kwreg::RegChange{ChangeKind(op.kind), op.path, op.value});
    }
    // Roots commit one by one: if the second fails, the first stays imported, and why says so
    // through done.
    if (!kwreg::CommitChanges(StoreRoot(r.root), changes)) {
      why = "The changes of " + r.rootName + " could not be written; nothing of them was.";
      if (!done.empty()) why += " Those of " + done + " were imported.";
      return false;
    }
    done = r.rootName;
  }
  return true;
}

}  // namespace kwregtool
