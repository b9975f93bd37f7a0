// Windows: the system's registry calls behind plain C++ types, so that TRegistry's Windows half
// (win32/Registry.cpp, which converts texts through platform/text/CodePage.h and its GetACP) and
// <windows.h>, which declares the system's functions of those names, never meet in one file.
// Names and paths are UTF-16 (no zero characters in them); value data is the system's bytes.
//
//   kwreg::win32::SystemKey key;
//   if (kwreg::win32::OpenKey(HKEY_CURRENT_USER, u"Software", KEY_READ, key) == kSuccess) ...
//
// Errors: every call returns the system's error number (kSuccess, 0, when it worked); nothing
// raises except std::bad_alloc. Thread-safe (the system's calls are); a SystemKey is
// thread-compatible.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Registry.h"

namespace kwreg::win32 {

// The system's error numbers that TRegistry tells apart.
constexpr long kSuccess = 0;
constexpr long kNotFound = 2;       // ERROR_FILE_NOT_FOUND: no such key or value
constexpr long kAccessDenied = 5;   // ERROR_ACCESS_DENIED
constexpr long kKeyDeleted = 1018;  // ERROR_KEY_DELETED: the key was deleted while open

// An open key of the system, closed (RegCloseKey) when the object goes or is reset. Never holds
// a predefined root: those are not opened, so never closed.
class SystemKey {
 public:
  SystemKey() = default;
  ~SystemKey() { Reset(); }
  SystemKey(SystemKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }
  SystemKey& operator=(SystemKey&& other) noexcept;
  SystemKey(const SystemKey&) = delete;
  SystemKey& operator=(const SystemKey&) = delete;

  HKEY Get() const { return key_; }
  bool IsOpen() const { return key_ != nullptr; }
  void Reset();
  // Takes over an open key of the system (the calls below use it).
  void Adopt(HKEY key);

 private:
  HKEY key_ = nullptr;
};

// RegOpenKeyExW: path below parent ("" opens parent itself anew) with the access rights asked.
long OpenKey(HKEY parent, std::u16string_view path, std::uint32_t access, SystemKey& out);
// RegCreateKeyExW: path below parent, created where missing with every missing key above it
// (non-volatile, the default security).
long CreateKey(HKEY parent, std::u16string_view path, std::uint32_t access, SystemKey& out);
// RegDeleteTreeW: path below parent with every key and value below it.
long DeleteTree(HKEY parent, std::u16string_view path);

// RegSetValueExW, data byte for byte: a text type whose data lacks its terminator is stored
// without one (the system would add a terminator it finds in memory after the data).
long SetValue(HKEY key, std::u16string_view name, std::uint32_t type, std::string_view data);
// RegQueryValueExW: the type and size of a value, and its data when data is not null.
long QueryValue(HKEY key, std::u16string_view name, std::uint32_t& type, std::uint32_t& size,
                std::string* data);
// RegDeleteValueW.
long DeleteValue(HKEY key, std::u16string_view name);

// The names of the key's subkeys (RegEnumKeyExW) and values (RegEnumValueW), in the system's
// order.
long SubkeyNames(HKEY key, std::vector<std::u16string>& names);
long ValueNames(HKEY key, std::vector<std::u16string>& names);
// The number of the key's subkeys (RegQueryInfoKeyW).
long SubkeyCount(HKEY key, std::uint32_t& count);

// True when a and b name the same key or value: equal without regard to case, as the registry
// compares names (CompareStringOrdinal, ignoring case).
bool SameName(std::u16string_view a, std::u16string_view b);

}  // namespace kwreg::win32
