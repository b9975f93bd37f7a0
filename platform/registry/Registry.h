// The registry as the program sees it: the root handles HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE, the registry object TRegistry and its error ERegistryException.
//
// Keys hold named values and further keys; a path is key names joined by '\'. Key and value
// names compare without regard to case and keep the case they were created with. The value
// named "" is the key's default value. Texts are in the ANSI code page (GetACP) at this
// interface and held as Unicode (UTF-8) in the store (AnsiToUtf8 on the way in, Utf8ToAnsi on
// the way out; unchanged when the code page is 65001). A value name holding a zero byte names
// no value: reads
// find nothing (ReadString "", ValueExists and DeleteValue false, ReadInteger raises) and
// writes raise.
//
//   TRegistry reg;                                  // full access, root HKEY_CURRENT_USER
//   if (reg.OpenKey("SOFTWARE\\Kw\\Scopes", true)) {  // creates the keys that are missing
//     reg.WriteString("DisplayName", "daum");
//     reg.WriteInteger("SortIndex", 3);
//     reg.CloseKey();                               // the two values are now on the disk
//   }
//
// Changes are gathered and committed together. A TRegistry collects the keys it creates and
// the values it writes and deletes, and commits them in one crash-safe replacement of the
// root's store file: at CloseKey, at SetRootKey, at Commit, at destruction, and at OpenKey when
// values were written or deleted since the last commit (so each key's values are committed
// when the object moves on from it; keys created on the way down a path wait for the values
// written below them). Until then the changes are seen by this object only; a process killed
// before the commit leaves the store as it was. A commit re-reads the file under the store's
// lock and applies the changes to what it holds now, so the changes of other processes and
// objects are kept. Each commit is all or nothing.
//
// Errors. A write that cannot be stored raises ERegistryException with the message
// "Failed to set data for '<name>'":
//   - WriteString and WriteInteger raise at once when no key is open, when the object was made
//     without KEY_SET_VALUE or when the name holds a zero byte; and, at the first write or
//     deletion of a batch, when the root's file cannot be read or parsed or its folder cannot
//     be made or takes no writes. (OpenKey refuses to create a key only when the file cannot be
//     read or parsed; a folder that takes no writes is found by the first value written below
//     the new key, or by the commit, so it shows as a refused write.) The value is not recorded;
//     what the object wrote before stays gathered and is committed later as usual. (A file spoiled
//     after that first check is found by the commit, which reads it again under the lock.)
//   - CloseKey, Commit, SetRootKey and OpenKey raise when the commit itself fails; the message
//     names the first value of the failed batch ("Failed to delete value '<name>'" when that
//     is a deletion, "Failed to create key '<path>'" when the batch only creates keys). The
//     batch is dropped: none of it is in the store, and the object goes on with an empty one.
//   - The destructor raises nothing: a failed commit there is written to standard error.
// ReadInteger raises "Failed to get data for '<name>'" for a missing value and
// "Invalid data type for '<name>'" for a value that is no 32-bit integer; ReadString raises the
// latter for a value that is no text, and the former when the store cannot be read. Every
// other failure is a result: false or "". A store file that cannot be read or parsed is left
// as it is; each refused call writes a line naming the file (and line) to standard error.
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
  // with the current key unchanged, when the path is malformed or holds a zero byte, or the
  // root's file cannot be read or parsed, or (for a creation) its folder takes no writes. May
  // raise as CloseKey does when values written since the last commit are committed first.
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
