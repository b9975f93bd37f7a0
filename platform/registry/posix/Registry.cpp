// POSIX: TRegistry over the registry store: path rules, access rights, the changes one object
// gathers, the view of the store they give it, their commit, and the conversions between the
// ANSI code page and the store's UTF-8. The files themselves are the store's (RegistryStore).
#include "platform/registry/Registry.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/Diagnostics.h"
#include "platform/registry/RegistryData.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryObject.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringList.h"

struct HKEY__ {
  kwreg::RegRoot root;
};

namespace {
HKEY__ currentUserKey{kwreg::RegRoot::kCurrentUser};
HKEY__ localMachineKey{kwreg::RegRoot::kLocalMachine};
}  // namespace

const HKEY HKEY_CURRENT_USER = &currentUserKey;
const HKEY HKEY_LOCAL_MACHINE = &localMachineKey;

using kwreg::FoldName;
using kwreg::HasZero;
using kwreg::RaiseBadType;
using kwreg::RaiseGetFailed;
using kwreg::RaiseSetFailed;
using kwreg::RegChange;
using kwreg::RegHive;
using kwreg::RegKey;
using kwreg::RegRoot;
using kwreg::RegValue;
using kwreg::UpToZero;

namespace kwreg {

// The subkeys of every key of one hive, found once and kept while the hive is unchanged.
struct KeyIndex {
  std::shared_ptr<const RegHive> hive;  // held, so that its address names it
  std::unordered_map<const RegKey*, std::vector<const RegKey*>> children;
};

struct RegistryState {
  HKEY root = HKEY_CURRENT_USER;
  std::uint32_t access = KEY_ALL_ACCESS;
  bool open = false;
  bool openDeleted = false;        // the open key was deleted by this object since it was opened
  std::string path;                // the open key from the root, UTF-8, case as stored
  std::vector<RegChange> pending;  // gathered since the last commit, in the order made
  bool valuesPending = false;      // pending holds a value written or deleted, or a key deleted
  bool storeChecked = false;       // this batch found the file sound and its folder writable
  RegStoreView storeView;          // what this batch has read of the store's file
  // The store as this object sees it: base, the root's content when last looked at, with the
  // pending changes applied. Made at the first look after a change; kept up to date by later
  // changes while the file stays as it was.
  std::shared_ptr<const RegHive> base;
  std::shared_ptr<RegHive> view;
  KeyIndex index;
};

}  // namespace kwreg

namespace {

using State = kwreg::RegistryState;

std::optional<RegRoot> RootOf(HKEY key) {
  if (key == HKEY_CURRENT_USER) return RegRoot::kCurrentUser;
  if (key == HKEY_LOCAL_MACHINE) return RegRoot::kLocalMachine;
  return std::nullopt;
}

// True when folded (a folded path) is the folded path of key or lies above it.
bool IsAtOrAbove(const std::string& folded, const std::string& key) {
  std::string fk = FoldName(key);
  if (!fk.starts_with(folded)) return false;
  return fk.size() == folded.size() || folded.empty() || fk[folded.size()] == '\\';
}

// The path that key names (in the ANSI code page) for the object's state, in UTF-8; false when
// it is malformed, or relative to an open key that this object deleted.
bool ResolvePath(const State& s, const std::string& key, std::string& target) {
  if (HasZero(key)) return false;
  std::string k = AnsiToUtf8(key);
  bool absolute = !k.empty() && k.front() == '\\';
  if (absolute) k.erase(0, 1);
  if (!absolute && s.open && s.openDeleted) return false;
  if (k.size() > 1 && k.back() == '\\') k.pop_back();
  const std::string& base = (absolute || !s.open) ? std::string() : s.path;
  if (k.empty()) {
    target = base;
    return true;
  }
  if (!kwreg::IsValidKeyPath(k)) return false;
  target = base.empty() ? k : base + "\\" + k;
  return kwreg::IsValidKeyPath(target);  // together still within the bounds
}

// The root's content for this batch: the store's file is read and parsed at most once while it
// is unchanged. Null when it cannot be read or parsed, or its folder fails the store's checks.
std::shared_ptr<const RegHive> Load(State& s, RegRoot root) {
  return kwreg::LoadHive(root, s.storeView);
}

// The store as the object sees it (see RegistryState); null as for Load.
std::shared_ptr<const RegHive> View(State& s, RegRoot root) {
  std::shared_ptr<const RegHive> hive = Load(s, root);
  if (!hive) return nullptr;
  if (s.pending.empty()) {
    s.view.reset();
    s.base.reset();
    return hive;
  }
  if (!s.view || s.base != hive) {
    auto view = std::make_shared<RegHive>(*hive);
    for (const RegChange& change : s.pending) kwreg::ApplyChange(*view, change);
    s.view = std::move(view);
    s.base = std::move(hive);
    s.index = kwreg::KeyIndex{};
  }
  return s.view;
}

// The key at target in hive ("": the root key) or null; path receives target with every step
// that exists in the case it was created with, and found (when given) the length of the part of
// target that names a key of hive (0 when only the root key does).
const RegKey* WalkPath(const RegHive& hive, const std::string& target, std::string& path,
                       std::size_t* found = nullptr) {
  path = target;
  if (found != nullptr) *found = 0;
  const RegKey* key = &hive.Root();
  std::size_t start = 0;
  while (start < target.size()) {
    std::size_t stop = target.find('\\', start);
    if (stop == std::string::npos) stop = target.size();
    const RegKey* child = hive.Child(*key, std::string_view(target).substr(start, stop - start));
    if (child == nullptr) return nullptr;
    path.replace(start, stop - start, child->Name());  // folding keeps lengths
    if (found != nullptr) *found = stop;
    key = child;
    start = stop + 1;
  }
  return key;
}

// How much of the folded path target lies at or above the folded path key: the length of the
// longest part of target, ending at a step's end, that is key's path or lies above it.
std::size_t SharedSteps(const std::string& target, const std::string& key) {
  const std::size_t n = std::min(target.size(), key.size());
  std::size_t same = 0;
  while (same < n && target[same] == key[same]) ++same;
  auto endsStep = [](const std::string& path, std::size_t at) {
    return at == path.size() || path[at] == '\\';
  };
  if (endsStep(target, same) && endsStep(key, same)) return same;
  while (same > 0 && target[same - 1] != '\\') --same;
  return same == 0 ? 0 : same - 1;
}

enum class KeyFound { kYes, kNo, kUnreadable };

// Whether the key at target exists as the object sees it; path receives target with every step
// that exists in the case it was created with. While the batch holds key creations only (as at
// every OpenKey, which commits the rest first) no view is made, since a view copies the whole
// hive: the store's hive is walked, then the keys created are asked for the steps below the last
// key the store has. kUnreadable when the store cannot be read (see Load).
KeyFound FindKey(State& s, RegRoot root, const std::string& target, std::string& path) {
  const bool onlyCreated = std::all_of(
      s.pending.begin(), s.pending.end(),
      [](const RegChange& change) { return change.kind == RegChange::Kind::kCreateKey; });
  if (!onlyCreated) {
    std::shared_ptr<const RegHive> view = View(s, root);
    if (!view) return KeyFound::kUnreadable;
    return WalkPath(*view, target, path) != nullptr ? KeyFound::kYes : KeyFound::kNo;
  }
  std::shared_ptr<const RegHive> hive = Load(s, root);
  if (!hive) return KeyFound::kUnreadable;
  std::size_t found = 0;
  if (WalkPath(*hive, target, path, &found) != nullptr) return KeyFound::kYes;
  if (s.pending.empty()) return KeyFound::kNo;
  // The created key that holds most of the steps the store lacks; its path has them in the case
  // they were created with (folding keeps lengths).
  const std::string folded = FoldName(target);
  std::size_t longest = found;
  const RegChange* from = nullptr;
  for (const RegChange& change : s.pending) {
    const std::size_t shared = SharedSteps(folded, FoldName(change.path));
    if (shared > longest) {
      longest = shared;
      from = &change;
    }
  }
  if (from != nullptr) path.replace(found, longest - found, from->path, found, longest - found);
  return longest == target.size() ? KeyFound::kYes : KeyFound::kNo;
}

const RegKey* OpenKeyIn(const RegHive& hive, const State& s) {
  std::string ignored;
  return s.open ? WalkPath(hive, s.path, ignored) : nullptr;
}

// The open key as the object sees it (hold keeps its hive), or null when none is open or the
// store cannot be read.
const RegKey* OpenKeyNow(State& s, std::shared_ptr<const RegHive>& hold) {
  std::optional<RegRoot> root = RootOf(s.root);
  if (!s.open || !root) return nullptr;
  hold = View(s, *root);
  return hold ? OpenKeyIn(*hold, s) : nullptr;
}

// The subkeys of key, in the hive's order. The parent of each key is found once per hive: keys
// come depth first, so it is the nearest key on the way down that has it as a child.
const std::vector<const RegKey*>& SubkeysOf(State& s, const std::shared_ptr<const RegHive>& hive,
                                            const RegKey& key) {
  if (s.index.hive != hive) {
    s.index = kwreg::KeyIndex{hive, {}};
    std::vector<const RegKey*> way;
    for (const RegKey* k : hive->Keys()) {
      if (k == &hive->Root()) {
        way.assign(1, k);
        continue;
      }
      while (way.size() > 1 && hive->Child(*way.back(), k->Name()) != k) way.pop_back();
      s.index.children[way.back()].push_back(k);
      way.push_back(k);
    }
  }
  static const std::vector<const RegKey*> none;
  auto it = s.index.children.find(&key);
  return it == s.index.children.end() ? none : it->second;
}

// Replaces the items of strings with names (UTF-8), in the ANSI code page, in one batch.
void ReplaceItems(TStrings& strings, const std::vector<std::string>& names) {
  InUpdateBatch(strings, [&] {
    strings.Clear();
    for (const std::string& name : names) strings.Add(Utf8ToAnsi(name));
  });
}

// The value of the open key as the object sees it, or null.
const RegValue* LookupValue(const RegHive& hive, const State& s, const std::string& name) {
  const RegKey* key = OpenKeyIn(hive, s);
  return key != nullptr ? key->Find(name) : nullptr;
}

// Adds a change to the batch and to the view made from it. A write that follows a write of the
// same value replaces it in place, so an object that writes one value many times does not grow.
void Gather(State& s, RegChange change, bool isValueChange) {
  s.index = kwreg::KeyIndex{};
  if (s.view) kwreg::ApplyChange(*s.view, change);
  if (isValueChange) s.valuesPending = true;
  if (change.kind == RegChange::Kind::kSetValue) {
    std::string fp = FoldName(change.path);
    std::string fn = FoldName(change.value.name);
    for (auto it = s.pending.rbegin(); it != s.pending.rend(); ++it) {
      if (it->kind == RegChange::Kind::kCreateKey) continue;
      if (it->kind == RegChange::Kind::kDeleteKey) break;
      if (FoldName(it->path) != fp || FoldName(it->value.name) != fn) continue;
      if (it->kind == RegChange::Kind::kSetValue) {
        it->value.type = change.value.type;
        it->value.form = change.value.form;
        it->value.data = std::move(change.value.data);
        return;
      }
      break;
    }
  }
  s.pending.push_back(std::move(change));
}

std::string FailureMessage(const std::vector<RegChange>& batch) {
  for (const RegChange& change : batch) {
    if (change.kind == RegChange::Kind::kSetValue) {
      return "Failed to set data for '" + Utf8ToAnsi(change.value.name) + "'";
    }
    if (change.kind == RegChange::Kind::kDeleteValue) {
      return "Failed to delete value '" + Utf8ToAnsi(change.value.name) + "'";
    }
  }
  for (const RegChange& change : batch) {
    if (change.kind == RegChange::Kind::kDeleteKey) {
      return "Failed to delete key '" + Utf8ToAnsi(change.path) + "'";
    }
  }
  return "Failed to create key '" +
         (batch.empty() ? std::string() : Utf8ToAnsi(batch.front().path)) + "'";
}

void CommitGathered(State& s) {
  s.storeChecked = false;
  if (s.pending.empty()) return;
  std::vector<RegChange> batch = std::move(s.pending);
  s.pending.clear();
  s.valuesPending = false;
  s.view.reset();
  s.base.reset();
  s.index = kwreg::KeyIndex{};
  std::optional<RegRoot> root = RootOf(s.root);
  if (!root || !kwreg::CommitChanges(*root, batch, s.storeView)) {
    throw ERegistryException(FailureMessage(batch));
  }
}

// The check made at the first change of a batch: the root's file can be read and parsed, and
// its folder exists and takes writes. Later changes of the batch rely on it; the commit reads
// the file again under the lock and refuses a file spoiled in between.
bool CheckStore(State& s, RegRoot root, bool fileJustRead) {
  if (s.storeChecked) return true;
  s.storeChecked = (fileJustRead || Load(s, root) != nullptr) && kwreg::PrepareStoreFolder(root);
  return s.storeChecked;
}

// Checks everything that can be known before a value is written; raises when it cannot be.
void RequireWritable(State& s, const std::string& name) {
  if (!s.open || s.openDeleted || (s.access & KEY_SET_VALUE) == 0 || HasZero(name)) {
    RaiseSetFailed(name);
  }
  std::optional<RegRoot> root = RootOf(s.root);
  if (!root || !CheckStore(s, *root, false)) RaiseSetFailed(name);
}

// The value of the open key that a read member names, as the object sees it: null when it does
// not exist or no key is open; raises "Failed to get data" when the store cannot be read.
const RegValue* ValueToRead(State& s, const std::string& name,
                            std::shared_ptr<const RegHive>& hold) {
  std::optional<RegRoot> root = RootOf(s.root);
  if (!s.open || !root || HasZero(name)) return nullptr;
  hold = View(s, *root);
  if (!hold) RaiseGetFailed(name);
  return LookupValue(*hold, s, AnsiToUtf8(name));
}

}  // namespace

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(std::uint32_t access) : state_(std::make_unique<kwreg::RegistryState>()) {
  state_->access = access;
}

TRegistry::~TRegistry() {
  try {
    CommitGathered(*state_);
  } catch (const std::exception& e) {
    kwbase::Diagnose(std::string("kwreg: ") + e.what() +
                     " (changes dropped when the registry object was destroyed)");
  } catch (...) {
    kwbase::Diagnose("kwreg: changes dropped when the registry object was destroyed");
  }
}

std::uint32_t TRegistry::Access() const { return state_->access; }

HKEY TRegistry::RootKey() const { return state_->root; }

void TRegistry::SetRootKey(HKEY root) {
  State& s = *state_;
  s.open = false;
  s.openDeleted = false;
  s.path.clear();
  try {
    CommitGathered(s);
  } catch (...) {
    s.root = root;
    throw;
  }
  s.root = root;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  State& s = *state_;
  std::optional<RegRoot> root = RootOf(s.root);
  std::string target;
  if (!root || !ResolvePath(s, key, target)) return false;
  if (s.valuesPending) CommitGathered(s);
  std::string path;
  const KeyFound found = FindKey(s, *root, target, path);
  if (found == KeyFound::kUnreadable) return false;
  if (found == KeyFound::kNo) {
    if (!canCreate || (s.access & KEY_CREATE_SUB_KEY) == 0) return false;
    // The file parses (FindKey above); whether its folder takes writes is asked by the first value
    // written below the new key, which raises the registry error when it does not, or by the
    // commit. So a store that refuses writes shows as a refused write, not as a missing key.
    Gather(s, RegChange{RegChange::Kind::kCreateKey, path, RegValue{}}, false);
  }
  s.path = std::move(path);
  s.open = true;
  s.openDeleted = false;
  return true;
}

void TRegistry::CloseKey() {
  State& s = *state_;
  s.open = false;
  s.openDeleted = false;
  s.path.clear();
  CommitGathered(s);
}

void TRegistry::Commit() { CommitGathered(*state_); }

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  State& s = *state_;
  RequireWritable(s, name);
  Gather(s,
         RegChange{RegChange::Kind::kSetValue, s.path,
                   RegValue::Text(AnsiToUtf8(name), AnsiToUtf8(UpToZero(value)))},
         true);
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  State& s = *state_;
  RequireWritable(s, name);
  Gather(s,
         RegChange{RegChange::Kind::kSetValue, s.path,
                   RegValue::Dword(AnsiToUtf8(name), static_cast<std::uint32_t>(value))},
         true);
}

void TRegistry::WriteRawData(const std::string& name, std::uint32_t type, const std::string& data) {
  State& s = *state_;
  RequireWritable(s, name);
  Gather(s,
         RegChange{RegChange::Kind::kSetValue, s.path,
                   kwreg::ValueFromRaw(AnsiToUtf8(name), type, data)},
         true);
}

bool TRegistry::DeleteValue(const std::string& name) {
  State& s = *state_;
  if (!s.open || (s.access & KEY_SET_VALUE) == 0 || HasZero(name)) return false;
  std::optional<RegRoot> root = RootOf(s.root);
  if (!root) return false;
  std::shared_ptr<const RegHive> hive = View(s, *root);
  if (!hive) return false;
  std::string utf8 = AnsiToUtf8(name);
  if (LookupValue(*hive, s, utf8) == nullptr || !CheckStore(s, *root, true)) return false;
  RegValue gone;
  gone.name = std::move(utf8);
  Gather(s, RegChange{RegChange::Kind::kDeleteValue, s.path, std::move(gone)}, true);
  return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
  State& s = *state_;
  std::optional<RegRoot> root = RootOf(s.root);
  std::string target;
  // "" and "\\" name no key to delete: an empty name does not take the open key with it.
  if (key.empty() || key == "\\") return false;
  if (!root || !ResolvePath(s, key, target) || target.empty()) return false;
  std::shared_ptr<const RegHive> hive = View(s, *root);
  if (!hive) return false;
  std::string path;
  if (WalkPath(*hive, target, path) == nullptr || !CheckStore(s, *root, true)) return false;
  if (s.open && IsAtOrAbove(FoldName(path), s.path)) s.openDeleted = true;
  Gather(s, RegChange{RegChange::Kind::kDeleteKey, std::move(path), RegValue{}}, true);
  return true;
}

std::string TRegistry::ReadString(const std::string& name) {
  std::shared_ptr<const RegHive> hold;
  const RegValue* v = ValueToRead(*state_, name, hold);
  if (v == nullptr) return std::string();
  if (v->type != kwreg::kRegSz && v->type != kwreg::kRegExpandSz) RaiseBadType(name);
  if (v->form == kwreg::RegForm::kText) return Utf8ToAnsi(v->data);
  return Utf8ToAnsi(UpToZero(kwreg::Utf8FromUtf16Le(v->data)));
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
  std::shared_ptr<const RegHive> hold;
  const RegValue* v = ValueToRead(*state_, name, hold);
  if (v == nullptr) RaiseGetFailed(name);
  if (v->type != kwreg::kRegDword || v->data.size() != 4) RaiseBadType(name);
  std::uint32_t n = 0;
  for (int i = 3; i >= 0; --i)
    n = (n << 8) | static_cast<unsigned char>(v->data[static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(n);
}

bool TRegistry::ReadRawData(const std::string& name, std::uint32_t& type, std::string& data) {
  std::shared_ptr<const RegHive> hold;
  const RegValue* v = ValueToRead(*state_, name, hold);
  if (v == nullptr) return false;
  type = v->type;
  data = kwreg::RawDataOf(*v);
  return true;
}

bool TRegistry::GetDataInfo(const std::string& name, TRegDataInfo& info) {
  info = TRegDataInfo{};
  State& s = *state_;
  std::optional<RegRoot> root = RootOf(s.root);
  if (!s.open || !root || HasZero(name)) return false;
  std::shared_ptr<const RegHive> hive = View(s, *root);
  const RegValue* v = hive ? LookupValue(*hive, s, AnsiToUtf8(name)) : nullptr;
  if (v == nullptr) return false;
  info.RegData = kwreg::DataTypeOf(v->type);
  info.DataSize = static_cast<std::int32_t>(kwreg::RawSizeOf(*v));
  info.RawType = v->type;
  return true;
}

void TRegistry::GetKeyNames(TStrings& strings) {
  State& s = *state_;
  std::shared_ptr<const RegHive> hive;
  std::vector<std::string> names;
  if (const RegKey* key = OpenKeyNow(s, hive)) {
    for (const RegKey* sub : SubkeysOf(s, hive, *key)) names.push_back(sub->Name());
  }
  ReplaceItems(strings, names);
}

void TRegistry::GetValueNames(TStrings& strings) {
  State& s = *state_;
  std::shared_ptr<const RegHive> hive;
  std::vector<std::string> names;
  if (const RegKey* key = OpenKeyNow(s, hive)) {
    for (const RegValue& v : key->Values()) names.push_back(v.name);
  }
  ReplaceItems(strings, names);
}

bool TRegistry::HasSubKeys() {
  State& s = *state_;
  std::shared_ptr<const RegHive> hive;
  const RegKey* key = OpenKeyNow(s, hive);
  return key != nullptr && !SubkeysOf(s, hive, *key).empty();
}

bool TRegistry::ValueExists(const std::string& name) {
  State& s = *state_;
  std::optional<RegRoot> root = RootOf(s.root);
  if (!s.open || !root || HasZero(name)) return false;
  std::shared_ptr<const RegHive> hive = View(s, *root);
  return hive && LookupValue(*hive, s, AnsiToUtf8(name)) != nullptr;
}

bool TRegistry::KeyExists(const std::string& key) {
  State& s = *state_;
  std::optional<RegRoot> root = RootOf(s.root);
  std::string target;
  if (!root || !ResolvePath(s, key, target)) return false;
  std::string ignored;
  return FindKey(s, *root, target, ignored) == KeyFound::kYes;
}

std::string TRegistry::CurrentPath() const {
  return state_->open ? Utf8ToAnsi(state_->path) : std::string();
}
