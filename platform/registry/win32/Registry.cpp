// Windows: TRegistry over the system's registry: path rules and access rights as the contract
// states them, names and texts converted between the ANSI code page and UTF-16 through the
// code-page layer, each change made in the registry at once. The system is reached only through
// win32/RegistrySystem.h (this file does not include <windows.h>: the layer's GetACP and kin
// would meet the system's).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Diagnostics.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"  // the bounds of a path (kMaxKeyDepth...)
#include "platform/registry/RegistryObject.h"
#include "platform/registry/win32/RegistrySystem.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringList.h"

namespace sys = kwreg::win32;

// The system's predefined handles: (HKEY)(ULONG_PTR)(LONG)0x80000001 and 0x80000002, as
// <windows.h> defines them.
const HKEY HKEY_CURRENT_USER =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(static_cast<std::int32_t>(0x80000001u)));
const HKEY HKEY_LOCAL_MACHINE =
    reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(static_cast<std::int32_t>(0x80000002u)));

using kwreg::HasZero;
using kwreg::RaiseBadType;
using kwreg::RaiseGetFailed;
using kwreg::RaiseSetFailed;

namespace kwreg {

struct RegistryState {
  HKEY root = HKEY_CURRENT_USER;
  std::uint32_t access = KEY_ALL_ACCESS;
  bool open = false;
  std::u16string path;  // the open key from the root, as it was opened
  sys::SystemKey key;   // the open key's handle
};

}  // namespace kwreg

namespace {

using State = kwreg::RegistryState;

using kwreg::kMaxKeyDepth;
using kwreg::kMaxKeyNameLength;  // UTF-16 units, as the system counts them

bool IsRoot(HKEY key) { return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE; }

// The rights asked of the system for a key: reading always, and what the object holds of the
// rights its members use.
std::uint32_t RightsToAsk(const State& s) {
  return KEY_READ | (s.access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY));
}

// True when path is 1 to kMaxKeyDepth steps joined by single '\', each step non-empty, at most
// kMaxKeyNameLength units and free of control characters (below 0x20) and of 0x7F.
bool IsValidKeyPath(std::u16string_view path) {
  std::size_t steps = 1, length = 0;
  for (char16_t c : path) {
    if (c == u'\\') {
      if (length == 0 || ++steps > kMaxKeyDepth) return false;
      length = 0;
    } else if (c < 0x20 || c == 0x7F || ++length > kMaxKeyNameLength) {
      return false;
    }
  }
  return length > 0;
}

// ANSI text (without zero bytes) as UTF-16; false when the code page has no converter.
bool ToWide(const std::string& ansi, std::u16string& wide) {
  wide = AnsiToUtf16(ansi);
  return !wide.empty() || ansi.empty();
}

std::string ToAnsi(std::u16string_view wide) {
  if (wide.empty()) return std::string();
  const int count = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_ACP, 0, wide.data(), count, out.data(), size, nullptr, nullptr);
  return out;
}

// Where a path given to a member leads: the key it is taken from (the root or the open key),
// the path below that key, and the whole path from the root.
struct Place {
  HKEY from = nullptr;
  std::u16string below;
  std::u16string whole;
};

// The place key names for the object's state; false when it is malformed or too deep, holds a
// zero byte, or the root is neither root.
bool Resolve(const State& s, const std::string& key, Place& place) {
  std::u16string k;
  if (!IsRoot(s.root) || HasZero(key) || !ToWide(key, k)) return false;
  const bool absolute = !k.empty() && k.front() == u'\\';
  if (absolute) k.erase(0, 1);
  if (k.size() > 1 && k.back() == u'\\') k.pop_back();
  const bool fromOpen = !absolute && s.open;
  place.from = fromOpen ? s.key.Get() : s.root;
  place.below = k;
  const std::u16string& base = fromOpen ? s.path : std::u16string();
  if (k.empty()) {
    place.whole = base;
    return true;
  }
  if (!IsValidKeyPath(k)) return false;
  place.whole = base.empty() ? k : base + u'\\' + k;
  return IsValidKeyPath(place.whole);  // together still within the bounds
}

// Opens the key at place with the rights the object holds, or for reading alone where the
// system grants no more.
long OpenForObject(const State& s, const Place& place, sys::SystemKey& out) {
  long error = sys::OpenKey(place.from, place.below, RightsToAsk(s), out);
  if (error == sys::kAccessDenied && RightsToAsk(s) != KEY_READ) {
    error = sys::OpenKey(place.from, place.below, KEY_READ, out);
  }
  return error;
}

std::string RootName(HKEY root) {
  return root == HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// Says on the diagnostic channel what the system refused, then raises "Failed to set data".
[[noreturn]] void RaiseRefusedWrite(const State& s, const std::string& name, long error) {
  std::string key = RootName(s.root);
  if (!s.path.empty()) key += "\\" + ToAnsi(s.path);
  kwbase::Diagnose("kwreg: " + key + ": the system refused to set '" + kwreg::UpToZero(name) +
                   "' (error " + std::to_string(error) + ")");
  RaiseSetFailed(name);
}

// Checks what can be known before a value is written, and gives the value's name in UTF-16;
// raises when the write cannot be made.
std::u16string NameToWrite(const State& s, const std::string& name) {
  std::u16string wide;
  if (!s.open || (s.access & KEY_SET_VALUE) == 0 || HasZero(name) || !ToWide(name, wide)) {
    RaiseSetFailed(name);
  }
  return wide;
}

void Write(State& s, const std::string& name, std::uint32_t type, const std::string& data) {
  const std::u16string wide = NameToWrite(s, name);
  const long error = sys::SetValue(s.key.Get(), wide, type, data);
  if (error != sys::kSuccess) RaiseRefusedWrite(s, name, error);
}

enum class Lookup {
  kFound,
  kMissing,  // no such value, no key open, or the open key was deleted
  kRefused,  // the system refuses the read
};

// Asks for a value of the open key: its type and size, and its data when data is not null.
Lookup Query(const State& s, const std::string& name, std::uint32_t& type, std::uint32_t& size,
             std::string* data) {
  std::u16string wide;
  if (!s.open || HasZero(name) || !ToWide(name, wide)) return Lookup::kMissing;
  const long error = sys::QueryValue(s.key.Get(), wide, type, size, data);
  if (error == sys::kSuccess) return Lookup::kFound;
  if (error == sys::kNotFound || error == sys::kKeyDeleted) return Lookup::kMissing;
  return Lookup::kRefused;
}

// The type and data of a value of the open key for a read member: false when it is missing;
// raises "Failed to get data" when the system refuses the read.
bool Read(const State& s, const std::string& name, std::uint32_t& type, std::string& data) {
  std::uint32_t size = 0;
  const Lookup found = Query(s, name, type, size, &data);
  if (found == Lookup::kRefused) RaiseGetFailed(name);
  return found == Lookup::kFound;
}

// Replaces the items of strings with names, in the ANSI code page, in one batch.
void ReplaceItems(TStrings& strings, const std::vector<std::u16string>& names) {
  InUpdateBatch(strings, [&] {
    strings.Clear();
    for (const std::u16string& name : names) strings.Add(ToAnsi(name));
  });
}

// The text of UTF-16LE data up to its first zero character (an odd last byte is no character).
std::u16string TextOf(const std::string& data) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                                (static_cast<unsigned char>(data[i + 1]) << 8));
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

// The subkey of parent whose name matches step, in the case the system keeps; step itself when
// the system lists none.
std::u16string StoredName(HKEY parent, const std::u16string& step) {
  std::vector<std::u16string> names;
  if (sys::SubkeyNames(parent, names) == sys::kSuccess) {
    for (const std::u16string& name : names) {
      if (sys::SameName(name, step)) return name;
    }
  }
  return step;
}

}  // namespace

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

TRegistry::TRegistry(std::uint32_t access) : state_(std::make_unique<kwreg::RegistryState>()) {
  state_->access = access;
}

TRegistry::~TRegistry() = default;  // the handle closes itself

std::uint32_t TRegistry::Access() const { return state_->access; }

HKEY TRegistry::RootKey() const { return state_->root; }

void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  state_->root = root;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  State& s = *state_;
  Place place;
  if (!Resolve(s, key, place)) return false;
  sys::SystemKey opened;
  long error = OpenForObject(s, place, opened);
  if (error == sys::kNotFound && canCreate && (s.access & KEY_CREATE_SUB_KEY) != 0) {
    error = sys::CreateKey(place.from, place.below, RightsToAsk(s), opened);
  }
  if (error != sys::kSuccess) return false;
  s.key = std::move(opened);
  s.path = std::move(place.whole);
  s.open = true;
  return true;
}

void TRegistry::CloseKey() {
  State& s = *state_;
  s.key.Reset();
  s.path.clear();
  s.open = false;
}

void TRegistry::Commit() {}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  Write(*state_, name, REG_SZ, kwreg::TextData(value));
}

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  Write(*state_, name, REG_DWORD, kwreg::DwordData(static_cast<std::uint32_t>(value)));
}

void TRegistry::WriteRawData(const std::string& name, std::uint32_t type, const std::string& data) {
  Write(*state_, name, type, data);
}

bool TRegistry::DeleteValue(const std::string& name) {
  State& s = *state_;
  std::u16string wide;
  if (!s.open || (s.access & KEY_SET_VALUE) == 0 || HasZero(name) || !ToWide(name, wide)) {
    return false;
  }
  return sys::DeleteValue(s.key.Get(), wide) == sys::kSuccess;
}

bool TRegistry::DeleteKey(const std::string& key) {
  // "" and "\\" name no key to delete: an empty name does not take the open key with it.
  if (key.empty() || key == "\\") return false;
  Place place;
  if (!Resolve(*state_, key, place) || place.below.empty()) return false;
  return sys::DeleteTree(place.from, place.below) == sys::kSuccess;
}

std::string TRegistry::ReadString(const std::string& name) {
  std::uint32_t type = 0;
  std::string data;
  if (!Read(*state_, name, type, data)) return std::string();
  if (type != REG_SZ && type != REG_EXPAND_SZ) RaiseBadType(name);
  return ToAnsi(TextOf(data));
}

std::int32_t TRegistry::ReadInteger(const std::string& name) {
  std::uint32_t type = 0;
  std::string data;
  if (!Read(*state_, name, type, data)) RaiseGetFailed(name);
  if (type != REG_DWORD || data.size() != 4) RaiseBadType(name);
  return static_cast<std::int32_t>(kwreg::DwordOf(data));
}

bool TRegistry::ReadRawData(const std::string& name, std::uint32_t& type, std::string& data) {
  std::uint32_t foundType = 0;
  std::string found;
  if (!Read(*state_, name, foundType, found)) return false;
  type = foundType;
  data = std::move(found);
  return true;
}

bool TRegistry::GetDataInfo(const std::string& name, TRegDataInfo& info) {
  info = TRegDataInfo{};
  std::uint32_t type = 0, size = 0;
  if (Query(*state_, name, type, size, nullptr) != Lookup::kFound) return false;
  info.RegData = kwreg::DataTypeOf(type);
  info.DataSize = static_cast<std::int32_t>(size);
  info.RawType = type;
  return true;
}

void TRegistry::GetKeyNames(TStrings& strings) {
  const State& s = *state_;
  std::vector<std::u16string> names;
  if (s.open && sys::SubkeyNames(s.key.Get(), names) != sys::kSuccess) names.clear();
  ReplaceItems(strings, names);
}

void TRegistry::GetValueNames(TStrings& strings) {
  const State& s = *state_;
  std::vector<std::u16string> names;
  if (s.open && sys::ValueNames(s.key.Get(), names) != sys::kSuccess) names.clear();
  ReplaceItems(strings, names);
}

bool TRegistry::HasSubKeys() {
  const State& s = *state_;
  std::uint32_t count = 0;
  return s.open && sys::SubkeyCount(s.key.Get(), count) == sys::kSuccess && count > 0;
}

bool TRegistry::ValueExists(const std::string& name) {
  TRegDataInfo info;
  return GetDataInfo(name, info);
}

bool TRegistry::KeyExists(const std::string& key) {
  Place place;
  if (!Resolve(*state_, key, place)) return false;
  sys::SystemKey opened;
  const long error = sys::OpenKey(place.from, place.below, KEY_QUERY_VALUE, opened);
  return error == sys::kSuccess || error == sys::kAccessDenied;  // there, but not for us
}

std::string TRegistry::CurrentPath() const {
  const State& s = *state_;
  if (!s.open) return std::string();
  // Each step in the case the system keeps, found among the subkeys of the step before it.
  std::u16string path;
  sys::SystemKey parent;
  HKEY from = s.root;
  std::size_t start = 0;
  while (start < s.path.size()) {
    std::size_t stop = s.path.find(u'\\', start);
    if (stop == std::u16string::npos) stop = s.path.size();
    std::u16string step = s.path.substr(start, stop - start);
    if (from != nullptr) {
      step = StoredName(from, step);
      sys::SystemKey next;
      from = sys::OpenKey(from, step, KEY_ENUMERATE_SUB_KEYS, next) == sys::kSuccess ? next.Get()
                                                                                     : nullptr;
      parent = std::move(next);
    }
    path += (path.empty() ? u"" : u"\\") + step;
    start = stop + 1;
  }
  return ToAnsi(path);
}
