// Test helper, Windows side: the registry through RegOpenKeyExW, RegEnumValueW, RegEnumKeyExW,
// RegCreateKeyExW, RegSetValueExW, RegDeleteTreeW and RegSetKeySecurity.
#include "tests/platform/ui/win32/SearchScopesKeys.h"

#include <windows.h>

#include <sddl.h>

#include <utility>

namespace kwtest {

namespace {

// Reads, writes, locks and restores registry keys for the tests. ReadValues and SubKeys turn a
// UTF-8 path into UTF-16 with Wide, open a Key with the one right they need and pass its handle to
// ValuesOf or SubKeysOf. Value data travels as raw bytes, so no type is interpreted on the way.
// SearchScopesKept uses the same two helpers to copy a whole tree into memory before it deletes
// the key.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return std::wstring();
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
  return out;
}

// The first call only asks for the length and the second fills the buffer. An empty string returns
// early because the conversion fails on a length of zero.
std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// An open key of HKEY_CURRENT_USER, closed with the object.
class Key {
 public:
  Key(const std::wstring& path, REGSAM rights) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, rights, &handle_) != ERROR_SUCCESS)
      handle_ = nullptr;
  }
  ~Key() {
    if (handle_ != nullptr) RegCloseKey(handle_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
};

std::vector<std::pair<std::wstring, SystemValue>> ValuesOf(HKEY key) {
  std::vector<std::pair<std::wstring, SystemValue>> values;
  DWORD count = 0, longestName = 0, longestData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                       &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
    return values;
  }
  for (DWORD i = 0; i < count; ++i) {
    // longestName leaves out the terminating zero, so the buffer gets one unit more. nameSize and
    // dataSize go in as capacities and come back as used lengths, so they are set afresh for each
    // value.
    std::wstring name(longestName + 1, L'\0');
    std::string data(longestData, '\0');
    DWORD nameSize = longestName + 1, dataSize = longestData, type = 0;
    if (RegEnumValueW(key, i, name.data(), &nameSize, nullptr, &type,
                      reinterpret_cast<BYTE*>(data.data()), &dataSize) != ERROR_SUCCESS) {
      continue;
    }
    name.resize(nameSize);
    data.resize(dataSize);
    values.push_back({name, SystemValue{type, data}});
  }
  return values;
}

std::vector<std::wstring> SubKeysOf(HKEY key) {
  std::vector<std::wstring> names;
  // The index rises until the call fails, which ends the list after the last subkey. A registry
  // key name has at most 255 characters, so 256 units hold it with its zero.
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD size = 256;
    if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, size);
  }
  return names;
}

bool SetDacl(const std::string& key, const wchar_t* sddl) {
  // The owner of a key is granted WRITE_DAC whatever its access list says. That lets ReadOnlyKey's
  // destructor open a key its constructor left with read access only.
  Key handle(Wide(key), WRITE_DAC);
  if (handle.get() == nullptr) return false;
  PSECURITY_DESCRIPTOR sd = nullptr;
  const bool done =
      ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &sd, nullptr) &&
      RegSetKeySecurity(handle.get(), DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
  LocalFree(sd);
  return done;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const SystemValue& value) {
  static const char kHex[] = "0123456789abcdef";
  out << "type " << value.type << ":";
  for (char c : value.data) {
    // Through unsigned char, or a byte such as 0xAC would be negative and b >> 4 would index
    // before kHex.
    const auto b = static_cast<unsigned char>(c);
    out << ' ' << kHex[b >> 4] << kHex[b & 0x0F];
  }
  return out;
}

SystemValue StringValue(const std::string& utf8) {
  const std::wstring wide = Wide(utf8);
  // The terminating zero counts as data: "D" gives (1 + 1) * 2 = 4 bytes, 44 00 00 00.
  return SystemValue{kRegSz, std::string(reinterpret_cast<const char*>(wide.c_str()),
                                         (wide.size() + 1) * sizeof(wchar_t))};
}

SystemValue DwordValue(std::uint32_t number) {
  std::string bytes(4, '\0');
  // Low byte first: 0x0102 becomes 02 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
  return SystemValue{kRegDword, bytes};
}

std::optional<SystemValues> ReadValues(const std::string& key) {
  Key handle(Wide(key), KEY_QUERY_VALUE);
  if (handle.get() == nullptr) return std::nullopt;
  SystemValues values;
  for (auto& [name, value] : ValuesOf(handle.get())) values[Utf8(name)] = value;
  return values;
}

std::vector<std::string> SubKeys(const std::string& key) {
  Key handle(Wide(key), KEY_ENUMERATE_SUB_KEYS);
  std::vector<std::string> names;
  if (handle.get() == nullptr) return names;
  for (const std::wstring& name : SubKeysOf(handle.get())) names.push_back(Utf8(name));
  return names;
}

bool KeyExists(const std::string& key) { return Key(Wide(key), KEY_QUERY_VALUE).get() != nullptr; }

bool MakeKey(const std::string& key) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, nullptr, 0, KEY_READ, nullptr,
                      &handle, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(handle);
  return true;
}

bool DeleteKey(const std::string& key) {
  RegDeleteTreeW(HKEY_CURRENT_USER, Wide(key).c_str());
  return !KeyExists(key);
}

// A key's values and subkeys, all the way down.
struct SearchScopesKept::Tree {
  std::vector<std::pair<std::wstring, SystemValue>> values;
  std::vector<std::pair<std::wstring, Tree>> keys;

  static Tree Read(const std::wstring& path) {
    Tree tree;
    Key handle(path, KEY_READ);
    if (handle.get() == nullptr) return tree;
    tree.values = ValuesOf(handle.get());
    for (const std::wstring& name : SubKeysOf(handle.get()))
      tree.keys.push_back({name, Read(path + L"\\" + name)});
    return tree;
  }
  void Write(const std::wstring& path) const {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS) {
      return;
    }
    for (const auto& [name, value] : values) {
      RegSetValueExW(handle, name.c_str(), 0, value.type,
                     reinterpret_cast<const BYTE*>(value.data.data()),
                     static_cast<DWORD>(value.data.size()));
    }
    // Closed before the recursion, so Write holds one key open at a time. Keys without values come
    // back too, because RegCreateKeyExW has already made them.
    RegCloseKey(handle);
    for (const auto& [name, tree] : keys) tree.Write(path + L"\\" + name);
  }
};

SearchScopesKept::SearchScopesKept() {
  // The path's keys one by one: the first missing one is what the test may create.
  std::string path;
  for (const char* step : {"SOFTWARE", "Microsoft", "Internet Explorer", "SearchScopes"}) {
    path += (path.empty() ? "" : "\\") + std::string(step);
    // With Internet Explorer missing, missing_ becomes SOFTWARE\Microsoft\Internet Explorer, and
    // the destructor removes everything from there down.
    if (!KeyExists(path)) {
      missing_ = path;
      break;
    }
  }
  // Copied before the delete below, and only when the whole path exists; otherwise saved_ stays
  // null and nothing is written back.
  if (missing_.empty()) saved_ = std::make_unique<Tree>(Tree::Read(Wide(kSearchScopes)));
  DeleteKey(kSearchScopes);
}

SearchScopesKept::~SearchScopesKept() {
  // Deleting comes first because Write only adds and overwrites: values or subkeys the test made
  // would otherwise stay beside the restored ones.
  DeleteKey(missing_.empty() ? std::string(kSearchScopes) : missing_);
  if (saved_) saved_->Write(Wide(kSearchScopes));
}

ReadOnlyKey::ReadOnlyKey(const std::string& key) : key_(key) {
  // P shuts out inherited entries, so the one entry here, read access (KR) for Everyone (WD), is
  // all that applies.
  ok_ = SetDacl(key_, L"D:P(A;;KR;;;WD)");
}

ReadOnlyKey::~ReadOnlyKey() { SetDacl(key_, L"D:P(A;;KA;;;WD)"); }

}  // namespace kwtest
