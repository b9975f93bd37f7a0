// Windows: the system's registry calls behind win32/RegistrySystem.h. Includes <windows.h> and
// no header of the code-page layer.
#include <windows.h>

#include <cstring>

#include "platform/registry/win32/RegistrySystem.h"

namespace kwreg::win32 {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

// A zero-terminated copy of a name for the system (the views handed in need not end in zero).
std::wstring Wide(std::u16string_view text) {
  std::wstring wide(text.size(), L'\0');
  if (!text.empty()) std::memcpy(wide.data(), text.data(), text.size() * sizeof(char16_t));
  return wide;
}

std::u16string FromWide(const wchar_t* text, std::size_t size) {
  std::u16string out(size, u'\0');
  if (size > 0) std::memcpy(out.data(), text, size * sizeof(char16_t));
  return out;
}

bool IsTextType(std::uint32_t type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The names of a key's subkeys or values, listed by enumerate(index, buffer, &length) in the
// system's order. The longest name comes from RegQueryInfoKeyW; a name grown since is listed
// with a larger buffer.
template <class Enumerate>
long ListNames(HKEY key, bool subkeys, std::vector<std::u16string>& names, Enumerate enumerate) {
  names.clear();
  DWORD longestKey = 0, longestValue = 0;
  LONG error = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, &longestKey, nullptr,
                                nullptr, &longestValue, nullptr, nullptr, nullptr);
  if (error != ERROR_SUCCESS) return error;
  std::wstring buffer(static_cast<std::size_t>(subkeys ? longestKey : longestValue) + 1, L'\0');
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    error = enumerate(index, buffer.data(), &length);
    if (error == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (error == ERROR_MORE_DATA) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != ERROR_SUCCESS) return error;
    names.push_back(FromWide(buffer.data(), length));
    ++index;
  }
}

}  // namespace

SystemKey& SystemKey::operator=(SystemKey&& other) noexcept {
  if (this != &other) {
    Reset();
    key_ = other.key_;
    other.key_ = nullptr;
  }
  return *this;
}

void SystemKey::Reset() {
  if (key_ != nullptr) RegCloseKey(key_);
  key_ = nullptr;
}

void SystemKey::Adopt(HKEY key) {
  Reset();
  key_ = key;
}

long OpenKey(HKEY parent, std::u16string_view path, std::uint32_t access, SystemKey& out) {
  HKEY key = nullptr;
  const LONG error = RegOpenKeyExW(parent, Wide(path).c_str(), 0, access, &key);
  if (error == ERROR_SUCCESS) out.Adopt(key);
  return error;
}

long CreateKey(HKEY parent, std::u16string_view path, std::uint32_t access, SystemKey& out) {
  HKEY key = nullptr;
  const LONG error = RegCreateKeyExW(parent, Wide(path).c_str(), 0, nullptr,
                                     REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
  if (error == ERROR_SUCCESS) out.Adopt(key);
  return error;
}

long DeleteTree(HKEY parent, std::u16string_view path) {
  return RegDeleteTreeW(parent, Wide(path).c_str());
}

long SetValue(HKEY key, std::u16string_view name, std::uint32_t type, std::string_view data) {
  // The system looks at the unit after the data of a text (and at the one before the last unit
  // of an odd size) and adds a terminator when it finds a zero there. The data goes in a block
  // with non-zero bytes around it, so that what is stored is exactly data.
  const std::size_t before = IsTextType(type) ? 2 : 0;
  const std::size_t after = IsTextType(type) ? 3 : 0;
  std::string block(before + data.size() + after, '\xFF');
  if (!data.empty()) std::memcpy(block.data() + before, data.data(), data.size());
  return RegSetValueExW(key, Wide(name).c_str(), 0, type,
                        reinterpret_cast<const BYTE*>(block.data() + before),
                        static_cast<DWORD>(data.size()));
}

long QueryValue(HKEY key, std::u16string_view name, std::uint32_t& type, std::uint32_t& size,
                std::string* data) {
  const std::wstring wideName = Wide(name);
  for (;;) {
    DWORD valueType = 0;
    DWORD bytes = 0;
    LONG error = RegQueryValueExW(key, wideName.c_str(), nullptr, &valueType, nullptr, &bytes);
    if (error != ERROR_SUCCESS) return error;
    if (data != nullptr) {
      data->assign(bytes, '\0');
      error = RegQueryValueExW(key, wideName.c_str(), nullptr, &valueType,
                               reinterpret_cast<BYTE*>(data->data()), &bytes);
      if (error == ERROR_MORE_DATA) continue;  // the value grew in between
      if (error != ERROR_SUCCESS) return error;
      data->resize(bytes);
    }
    type = valueType;
    size = bytes;
    return ERROR_SUCCESS;
  }
}

long DeleteValue(HKEY key, std::u16string_view name) {
  return RegDeleteValueW(key, Wide(name).c_str());
}

long SubkeyNames(HKEY key, std::vector<std::u16string>& names) {
  return ListNames(key, true, names, [&](DWORD index, wchar_t* buffer, DWORD* length) {
    return RegEnumKeyExW(key, index, buffer, length, nullptr, nullptr, nullptr, nullptr);
  });
}

long ValueNames(HKEY key, std::vector<std::u16string>& names) {
  return ListNames(key, false, names, [&](DWORD index, wchar_t* buffer, DWORD* length) {
    return RegEnumValueW(key, index, buffer, length, nullptr, nullptr, nullptr, nullptr);
  });
}

long SubkeyCount(HKEY key, std::uint32_t& count) {
  DWORD subkeys = 0;
  const LONG error = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
  if (error == ERROR_SUCCESS) count = subkeys;
  return error;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  return CompareStringOrdinal(Wide(a).c_str(), static_cast<int>(a.size()), Wide(b).c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace kwreg::win32
