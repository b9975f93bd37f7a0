// TRegistry over the registry store: path rules, access rights, the gathered changes of one
// object and their commit, and the conversions between the ANSI code page and the store's UTF-8.
// Common code; the files are the store's business (RegistryStore).
#include "platform/registry/Registry.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Diagnostics.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/CodePage.h"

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
using kwreg::RegChange;
using kwreg::RegHive;
using kwreg::RegRoot;
using kwreg::RegValue;

namespace kwreg {

struct RegistryState {
  HKEY root = HKEY_CURRENT_USER;
  std::uint32_t access = KEY_ALL_ACCESS;
  bool open = false;
  std::string path;                // the open key from the root, UTF-8, case as stored
  std::vector<RegChange> pending;  // gathered since the last commit, in the order made
  bool valuesPending = false;      // pending holds a value written or deleted
  bool storeChecked = false;       // this batch found the file sound and its folder writable
  RegStoreView storeView;          // what this batch has read of the store
};

}  // namespace kwreg

namespace {

// The root's content for this batch: the store is read and parsed at most once while its file
// is unchanged.
std::shared_ptr<const RegHive> Load(kwreg::RegistryState& s, RegRoot root) {
  return kwreg::LoadHive(root, s.storeView);
}

std::optional<RegRoot> RootOf(HKEY key) {
  if (key == HKEY_CURRENT_USER) return RegRoot::kCurrentUser;
  if (key == HKEY_LOCAL_MACHINE) return RegRoot::kLocalMachine;
  return std::nullopt;
}

bool HasZero(const std::string& s) { return s.find('\0') != std::string::npos; }

std::string UpToZero(const std::string& s) { return s.substr(0, s.find('\0')); }

[[noreturn]] void RaiseSetFailed(const std::string& name) {
  throw ERegistryException("Failed to set data for '" + UpToZero(name) + "'");
}

[[noreturn]] void RaiseGetFailed(const std::string& name) {
  throw ERegistryException("Failed to get data for '" + UpToZero(name) + "'");
}

[[noreturn]] void RaiseBadType(const std::string& name) {
  throw ERegistryException("Invalid data type for '" + UpToZero(name) + "'");
}

// The path that key names (in the ANSI code page) for the object's state, in UTF-8; false when
// it is malformed.
bool ResolvePath(const kwreg::RegistryState& s, const std::string& key, std::string& target) {
  if (HasZero(key)) return false;
  std::string k = AnsiToUtf8(key);
  bool absolute = !k.empty() && k.front() == '\\';
  if (absolute) k.erase(0, 1);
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

// True when folded (a folded path) is the path of change or lies above it.
bool Covers(const std::string& folded, const RegChange& change) {
  std::string fp = FoldName(change.path);
  if (fp.size() < folded.size() || fp.compare(0, folded.size(), folded) != 0) return false;
  return fp.size() == folded.size() || folded.empty() || fp[folded.size()] == '\\';
}

bool KeyExistsNow(const RegHive& hive, const kwreg::RegistryState& s, const std::string& target) {
  if (target.empty() || hive.FindKey(target) != nullptr) return true;
  std::string folded = FoldName(target);
  for (const RegChange& change : s.pending) {
    if (Covers(folded, change)) return true;
  }
  return false;
}

// target with every step that exists (in the store or among the gathered changes) in the case
// it was created with. Folding keeps lengths, so each prefix can be overwritten in place. The
// store's keys are walked once, step by step; the gathered changes are asked only for the steps
// below the last key the store has.
std::string CanonicalPath(const RegHive& hive, const kwreg::RegistryState& s,
                          const std::string& target) {
  std::string out = target;
  std::size_t end = 0;  // out[0, end) is in the store's case
  const kwreg::RegKey* key = &hive.Root();
  while (end < target.size()) {
    const std::size_t start = end == 0 ? 0 : end + 1;
    std::size_t stop = target.find('\\', start);
    if (stop == std::string::npos) stop = target.size();
    const kwreg::RegKey* child =
        hive.Child(*key, std::string_view(target).substr(start, stop - start));
    if (child == nullptr) break;
    out.replace(start, stop - start, child->Name());
    key = child;
    end = stop;
  }
  if (end == target.size() || s.pending.empty()) return out;
  std::string folded = FoldName(target);
  for (std::size_t stop = end + 1; stop <= target.size(); ++stop) {
    if (stop < target.size() && target[stop] != '\\') continue;
    std::string foldedPrefix = folded.substr(0, stop);
    for (const RegChange& change : s.pending) {
      if (Covers(foldedPrefix, change)) {
        out.replace(0, stop, change.path.substr(0, stop));
        break;
      }
    }
  }
  return out;
}

// The value as this object sees it: its own latest change of it, else the store's.
const RegValue* LookupValue(const RegHive& hive, const kwreg::RegistryState& s,
                            const std::string& name) {
  std::string fp = FoldName(s.path);
  std::string fn = FoldName(name);
  for (auto it = s.pending.rbegin(); it != s.pending.rend(); ++it) {
    if (it->kind == RegChange::Kind::kCreateKey) continue;
    if (FoldName(it->path) == fp && FoldName(it->value.name) == fn) {
      return it->kind == RegChange::Kind::kSetValue ? &it->value : nullptr;
    }
  }
  const kwreg::RegKey* key = hive.FindKey(s.path);
  return key != nullptr ? key->Find(name) : nullptr;
}

// Gathers a value change. A write that follows a write of the same value replaces it in place,
// so an object that writes one value many times does not grow.
void Record(kwreg::RegistryState& s, RegChange change) {
  std::string fp = FoldName(change.path);
  std::string fn = FoldName(change.value.name);
  for (auto it = s.pending.rbegin(); it != s.pending.rend(); ++it) {
    if (it->kind == RegChange::Kind::kCreateKey) continue;
    if (FoldName(it->path) != fp || FoldName(it->value.name) != fn) continue;
    if (it->kind == RegChange::Kind::kSetValue && change.kind == RegChange::Kind::kSetValue) {
      it->value.type = change.value.type;
      it->value.form = change.value.form;
      it->value.data = std::move(change.value.data);
      s.valuesPending = true;
      return;
    }
    break;
  }
  s.pending.push_back(std::move(change));
  s.valuesPending = true;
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
  return "Failed to create key '" +
         (batch.empty() ? std::string() : Utf8ToAnsi(batch.front().path)) + "'";
}

void CommitGathered(kwreg::RegistryState& s) {
  s.storeChecked = false;
  if (s.pending.empty()) return;
  std::vector<RegChange> batch = std::move(s.pending);
  s.pending.clear();
  s.valuesPending = false;
  std::optional<RegRoot> root = RootOf(s.root);
  if (!root || !kwreg::CommitChanges(*root, batch, s.storeView)) {
    throw ERegistryException(FailureMessage(batch));
  }
}

// The check made at the first change of a batch: the root's file can be read and parsed, and
// its folder exists and takes writes. Later changes of the batch rely on it; the commit reads
// the file again under the lock and refuses a file spoiled in between.
bool CheckStore(kwreg::RegistryState& s, RegRoot root, bool fileJustRead) {
  if (s.storeChecked) return true;
  s.storeChecked = (fileJustRead || Load(s, root) != nullptr) && kwreg::PrepareStoreFolder(root);
  return s.storeChecked;
}

// Checks everything that can be known before a value is written; raises when it cannot be.
void RequireWritable(kwreg::RegistryState& s, const std::string& name) {
  if (!s.open || (s.access & KEY_SET_VALUE) == 0 || HasZero(name)) RaiseSetFailed(name);
  std::optional<RegRoot> root = RootOf(s.root);
  if (!root || !CheckStore(s, *root, false)) RaiseSetFailed(name);
}

void AppendUtf8(std::string& out, std::uint32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// The text of a string value held in hex form: UTF-16 little-endian up to its first zero
// character; a lone surrogate becomes U+FFFD and an odd last byte is ignored.
std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  const std::size_t n = bytes.size() / 2;
  auto unit = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8);
  };
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t u = unit(i);
    if (u == 0) break;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    AppendUtf8(out, u);
  }
  return out;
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
  kwreg::RegistryState& s = *state_;
  s.open = false;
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
  kwreg::RegistryState& s = *state_;
  std::optional<RegRoot> root = RootOf(s.root);
  std::string target;
  if (!root || !ResolvePath(s, key, target)) return false;
  if (s.valuesPending) CommitGathered(s);
  std::shared_ptr<const RegHive> hive = Load(s, *root);
  if (!hive) return false;
  std::string path = CanonicalPath(*hive, s, target);
  if (!KeyExistsNow(*hive, s, target)) {
    if (!canCreate || (s.access & KEY_CREATE_SUB_KEY) == 0) return false;
    // The file parses (LoadHive above); whether its folder takes writes is asked by the first
    // value written below the new key, which raises the registry error when it does not, or by
    // the commit. So a store that refuses writes shows as a refused write, not as a missing key.
    s.pending.push_back(RegChange{RegChange::Kind::kCreateKey, path, RegValue{}});
  }
  s.path = std::move(path);
  s.open = true;
  return true;
}

void TRegistry::CloseKey() {
  kwreg::RegistryState& s = *state_;
  s.open = false;
  s.path.clear();
  CommitGathered(s);
}

void TRegistry::Commit() { CommitGathered(*state_); }

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  kwreg::RegistryState& s = *state_;
  RequireWritable(s, name);
  Record(s, RegChange{RegChange::Kind::kSetValue, s.path,
                      RegValue::Text(AnsiToUtf8(name), AnsiToUtf8(UpToZero(value)))});
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  kwreg::RegistryState& s = *state_;
  RequireWritable(s, name);
  Record(s, RegChange{RegChange::Kind::kSetValue, s.path,
                      RegValue::Dword(AnsiToUtf8(name), static_cast<std::uint32_t>(value))});
}

bool TRegistry::DeleteValue(const std::string& name) {
  kwreg::RegistryState& s = *state_;
  if (!s.open || (s.access & KEY_SET_VALUE) == 0 || HasZero(name)) return false;
  std::optional<RegRoot> root = RootOf(s.root);
  if (!root) return false;
  std::shared_ptr<const RegHive> hive = Load(s, *root);
  if (!hive) return false;
  std::string utf8 = AnsiToUtf8(name);
  if (LookupValue(*hive, s, utf8) == nullptr || !CheckStore(s, *root, true)) return false;
  RegValue gone;
  gone.name = std::move(utf8);
  Record(s, RegChange{RegChange::Kind::kDeleteValue, s.path, std::move(gone)});
  return true;
}

std::string TRegistry::ReadString(const std::string& name) {
  kwreg::RegistryState& s = *state_;
  std::optional<RegRoot> root = RootOf(s.root);
  if (!s.open || !root || HasZero(name)) return std::string();
  std::shared_ptr<const RegHive> hive = Load(s, *root);
  if (!hive) RaiseGetFailed(name);
  const RegValue* v = LookupValue(*hive, s, AnsiToUtf8(name));
  if (v == nullptr) return std::string();
  if (v->type != kwreg::kRegSz && v->type != kwreg::kRegExpandSz) RaiseBadType(name);
  return Utf8ToAnsi(v->form == kwreg::RegForm::kText ? v->data : Utf16LeToUtf8(v->data));
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
  kwreg::RegistryState& s = *state_;
  std::optional<RegRoot> root = RootOf(s.root);
  if (!s.open || !root || HasZero(name)) RaiseGetFailed(name);
  std::shared_ptr<const RegHive> hive = Load(s, *root);
  if (!hive) RaiseGetFailed(name);
  const RegValue* v = LookupValue(*hive, s, AnsiToUtf8(name));
  if (v == nullptr) RaiseGetFailed(name);
  if (v->type != kwreg::kRegDword || v->data.size() != 4) RaiseBadType(name);
  std::uint32_t n = 0;
  for (int i = 3; i >= 0; --i)
    n = (n << 8) | static_cast<unsigned char>(v->data[static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(n);
}

bool TRegistry::ValueExists(const std::string& name) {
  kwreg::RegistryState& s = *state_;
  std::optional<RegRoot> root = RootOf(s.root);
  if (!s.open || !root || HasZero(name)) return false;
  std::shared_ptr<const RegHive> hive = Load(s, *root);
  return hive && LookupValue(*hive, s, AnsiToUtf8(name)) != nullptr;
}

bool TRegistry::KeyExists(const std::string& key) {
  kwreg::RegistryState& s = *state_;
  std::optional<RegRoot> root = RootOf(s.root);
  std::string target;
  if (!root || !ResolvePath(s, key, target)) return false;
  std::shared_ptr<const RegHive> hive = Load(s, *root);
  return hive && KeyExistsNow(*hive, s, target);
}

std::string TRegistry::CurrentPath() const {
  return state_->open ? Utf8ToAnsi(state_->path) : std::string();
}
