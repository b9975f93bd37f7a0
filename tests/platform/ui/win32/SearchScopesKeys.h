// Test helper for the program's window tests on Windows: the real registry below
// HKEY_CURRENT_USER as the system holds it, read through the system's own calls (not TRegistry,
// which the program writes with); the search-scopes key kept as a test found it; and a key made
// read-only by its security descriptor. Plain C++ types only: the window tests include no
// Windows header (the window layer's headers and <windows.h> do not mix).
//
//   kwtest::SearchScopesKept kept;    // the key emptied for the test, restored at the end
//   ... click ...
//   auto values = kwtest::ReadValues(std::string(kwtest::kSearchScopes) + "\\{GUID}");
//
// Key paths are below HKEY_CURRENT_USER, in UTF-8, without a leading '\'. Errors: a key that
// cannot be opened reads as std::nullopt or an empty list; nothing raises.
// Thread safety: none needed; the window tests run on one thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kwtest {

inline constexpr char kSearchScopes[] = "SOFTWARE\\Microsoft\\Internet Explorer\\SearchScopes";

// The system's value types the program writes.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegDword = 4;

// A value as the registry stores it: its type and its bytes (REG_SZ: UTF-16LE with the
// terminating zero unit, REG_DWORD: four bytes, low byte first).
struct SystemValue {
  std::uint32_t type = 0;
  std::string data;
  bool operator==(const SystemValue&) const = default;
};
using SystemValues = std::map<std::string, SystemValue>;  // by value name, UTF-8

// "type 1: 44 00 61 00 ..." in test failures.
std::ostream& operator<<(std::ostream& out, const SystemValue& value);

// The value a string and a 32-bit number are stored as.
SystemValue StringValue(const std::string& utf8);
SystemValue DwordValue(std::uint32_t number);

// Every value of the key; std::nullopt when the key does not open.
std::optional<SystemValues> ReadValues(const std::string& key);
// The names of the key's subkeys, in the system's order; empty when it does not open.
std::vector<std::string> SubKeys(const std::string& key);
bool KeyExists(const std::string& key);
// Makes the key (and the missing keys of its path); true when it is there afterwards.
bool MakeKey(const std::string& key);
// Deletes the key with everything below it; true when it is gone afterwards.
bool DeleteKey(const std::string& key);

// Keeps HKCU\SOFTWARE\Microsoft\Internet Explorer\SearchScopes as it is when made, then deletes
// it, so that a test starts without search scopes. The destructor puts back what was there: the
// whole tree (every key, every value with its type and bytes), or, when a key of its path was
// missing, deletes that key again.
class SearchScopesKept {
 public:
  SearchScopesKept();
  ~SearchScopesKept();
  SearchScopesKept(const SearchScopesKept&) = delete;
  SearchScopesKept& operator=(const SearchScopesKept&) = delete;

 private:
  struct Tree;
  std::unique_ptr<Tree> saved_;  // null: the key was missing
  std::string missing_;          // the first key of the path that was missing
};

// Makes the key read-only for everyone by its security descriptor for the life of the object
// (RegSetKeySecurity), then gives full access back, so that it can be changed and deleted.
class ReadOnlyKey {
 public:
  explicit ReadOnlyKey(const std::string& key);
  ~ReadOnlyKey();
  ReadOnlyKey(const ReadOnlyKey&) = delete;
  ReadOnlyKey& operator=(const ReadOnlyKey&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string key_;
  bool ok_ = false;
};

}  // namespace kwtest
