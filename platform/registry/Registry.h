// The registry as the program sees it: the root handles HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE, the registry object TRegistry and its error ERegistryException, over the
// store of platform/registry/RegistryStore.h (docs/registry-store.md says how and why).
//
//   TRegistry reg;                                  // full access, root HKEY_CURRENT_USER
//   if (reg.OpenKey("SOFTWARE\\Kw\\Scopes", true)) {  // creates the keys that are missing
//     reg.WriteString("DisplayName", "daum");
//     reg.WriteInteger("SortIndex", 3);
//     reg.CloseKey();                               // the two values are now on the disk
//   }
//
// Keys hold named values and further keys; a path is key names joined by '\', at most 512 of
// them, each at most 255 characters. Names compare without regard to case and keep the case they
// were created with; "" names a key's default value. Texts are in the ANSI code page (GetACP)
// here and UTF-8 in the store. A value name holding a zero byte names no value.
//
// Changes are gathered per object and committed together, all or nothing: at CloseKey,
// SetRootKey, Commit, destruction, and at OpenKey when values were changed since the last commit.
// Errors: a write that cannot be stored raises ERegistryException ("Failed to set data for
// '<name>'"), at the write when the store can be seen to refuse it, else at the commit; each
// refusal also sends a "kwreg: " line naming the file to kwbase::Diagnose. The destructor never
// raises. Everything else reports by its result, as each member says.
// Thread safety: a TRegistry is thread-compatible; distinct objects may be used on distinct
// threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Exception.h"

namespace kwreg {
struct RegistryState;
}  // namespace kwreg

struct HKEY__;
using HKEY = HKEY__*;  // a root key handle; the registry has no other kind here

extern const HKEY HKEY_CURRENT_USER;   // the current user's settings
extern const HKEY HKEY_LOCAL_MACHINE;  // the machine-wide settings

// Access rights, as the platform numbers them. KEY_SET_VALUE allows writing and deleting
// values, KEY_CREATE_SUB_KEY allows OpenKey to create keys; reading is always allowed.
constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr std::uint32_t KEY_NOTIFY = 0x0010;
constexpr std::uint32_t KEY_CREATE_LINK = 0x0020;
constexpr std::uint32_t KEY_READ = 0x20019;
constexpr std::uint32_t KEY_WRITE = 0x20006;
constexpr std::uint32_t KEY_EXECUTE = 0x20019;
constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// The registry object's error.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry {
 public:
  TRegistry();                               // KEY_ALL_ACCESS, root HKEY_CURRENT_USER
  explicit TRegistry(std::uint32_t access);  // root HKEY_CURRENT_USER
  ~TRegistry();                              // commits, closes an open key; never raises
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  std::uint32_t Access() const;
  HKEY RootKey() const;
  // Closes an open key (committing, so it may raise as CloseKey does), then sets the root. A
  // handle that is neither root is kept, and every later OpenKey fails.
  void SetRootKey(HKEY root);

  // Opens key and makes it the current key; true on success. A path that begins with '\' is
  // taken from the root, any other from the current key (from the root when none is open). One
  // trailing '\' is ignored. "" reopens the current key, or opens the root key itself when
  // none is open. Each step of the path must be non-empty and free of control bytes; bytes above
  // 127 are text in the ANSI code page. A missing key is created, with every missing key above
  // it, when canCreate is true and the object has KEY_CREATE_SUB_KEY; false otherwise. False,
  // with the current key unchanged, when the path is malformed, too deep or holds a zero byte, or
  // the root's file cannot be read or parsed or its folder fails the store's checks. May raise as
  // CloseKey does when values written since the last commit are committed first.
  bool OpenKey(const std::string& key, bool canCreate);
  // Commits what was gathered (raising on failure, see above) and closes the current key;
  // nothing when none is open and nothing was gathered.
  void CloseKey();
  // Commits what was gathered without closing the key.
  void Commit();

  // Writes a text value (REG_SZ) under the current key, replacing a value of that name of any
  // type. The text is taken up to its first zero byte, as the platform stores it; bytes above
  // 127 are text in the ANSI code page. name "" is the default value.
  void WriteString(const std::string& name, const std::string& value);
  // Writes a 32-bit integer value (REG_DWORD), replacing a value of that name of any type.
  void WriteInteger(const std::string& name, std::int32_t value);
  // Deletes a value of the current key; true when it existed and is gathered for deletion.
  // False when it does not exist, no key is open, the object lacks KEY_SET_VALUE or the store
  // cannot be read or parsed.
  bool DeleteValue(const std::string& name);

  // The text of a REG_SZ or REG_EXPAND_SZ value in the ANSI code page (characters it lacks
  // become "?"), up to its first zero character. "" when the value does not exist or no key is
  // open.
  std::string ReadString(const std::string& name);
  // A REG_DWORD value. Raises when it does not exist, no key is open or it has another type.
  std::int32_t ReadInteger(const std::string& name);
  // True when the current key has a value of that name; false when no key is open or the store
  // cannot be read.
  bool ValueExists(const std::string& name);
  // True when the key exists; the same path rules as OpenKey. Does not open it.
  bool KeyExists(const std::string& key);
  // The path of the open key from the root, without the root and without a leading '\', each
  // step in the case it was created with ("" for the root key and when none is open).
  std::string CurrentPath() const;

 private:
  std::unique_ptr<kwreg::RegistryState> state_;
};
