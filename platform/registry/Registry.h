// The registry as the program sees it: the root handles HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE, the registry object TRegistry and its error ERegistryException. On POSIX
// it works over the store of platform/registry/RegistryStore.h (docs/registry-store.md says how
// and why); on Windows over the system's registry (docs/windows.md). The contract below is the
// same on both; where a system does something of its own, the member says so.
//
//   TRegistry reg;                                  // full access, root HKEY_CURRENT_USER
//   if (reg.OpenKey("SOFTWARE\\Kw\\Scopes", true)) {  // creates the keys that are missing
//     reg.WriteString("DisplayName", "daum");
//     reg.WriteInteger("SortIndex", 3);
//     reg.CloseKey();                               // the two values are now stored
//   }
//   TStringList names;
//   reg.OpenKey("\\SOFTWARE\\Kw", false);
//   reg.GetKeyNames(names);                         // "Scopes"
//   reg.DeleteKey("Scopes");                        // with everything below it
//
// Keys hold named values and further keys; a path is key names joined by '\', at most 512 of
// them, each at most 255 characters. Names compare without regard to case and keep the case they
// were created with; "" names a key's default value. Texts are in the ANSI code page (GetACP)
// here; the store holds them as UTF-8, the Windows registry as UTF-16, both converted through
// platform/text/CodePage.h. A value name holding a zero byte names no value. Value data "as
// the platform stores it" (ReadRawData, WriteRawData, ReadBinaryData, GetDataSize) is the
// platform's own form: texts (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) UTF-16 little-endian with
// their terminating zero characters, numbers little-endian (REG_DWORD 4 bytes, REG_QWORD 8).
//
// When changes are stored: on POSIX they are gathered per object and committed together, all or
// nothing, at CloseKey, SetRootKey, Commit, destruction, and at OpenKey when values were changed
// or keys deleted since the last commit; until then only this object sees them. On Windows each
// change is made in the registry at once, as the platform's object makes it (Commit does nothing).
// Errors: a write that cannot be stored raises ERegistryException ("Failed to set data for
// '<name>'"), at the write, or on POSIX at the commit when the store's refusal shows only there;
// each refusal by the store or the system also sends a "kwreg: " line (naming the file, or the
// key and the system's error number) to kwbase::Diagnose. The destructor never raises.
// Everything else reports by its result, as each member says; where a member speaks of a store
// that "cannot be read", on Windows that is a registry that refuses the read.
// Thread safety: a TRegistry is thread-compatible; distinct objects may be used on distinct
// threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Exception.h"
#include "platform/base/SystemTypes.h"

class TStrings;

namespace kwreg {
struct RegistryState;
}  // namespace kwreg

// A key handle: the type <windows.h> declares (a pointer to the incomplete HKEY__). Only the two
// roots below are handed out.
struct HKEY__;
typedef HKEY__* HKEY;

// The roots. On Windows they are the system's predefined handles, the same values as the macros
// of <windows.h>; declared only where those macros are absent (so where <windows.h> came first,
// its macros stand for them).
#ifndef HKEY_CURRENT_USER
extern const HKEY HKEY_CURRENT_USER;   // the current user's settings
extern const HKEY HKEY_LOCAL_MACHINE;  // the machine-wide settings
#endif

// Access rights, as the platform numbers them. KEY_SET_VALUE allows writing and deleting
// values, KEY_CREATE_SUB_KEY allows OpenKey to create keys; reading is always allowed (on
// Windows the object asks the system for reading and for the rights it holds, and for reading
// alone where the system grants no more: see OpenKey). Declared only where <windows.h> has not
// declared them already (its values are the same).
#ifndef KEY_QUERY_VALUE
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr DWORD KEY_NOTIFY = 0x0010;
constexpr DWORD KEY_CREATE_LINK = 0x0020;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_EXECUTE = 0x20019;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
#endif

// Value types, as the platform numbers them (the same condition).
#ifndef REG_SZ
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_RESOURCE_LIST = 8;
constexpr DWORD REG_FULL_RESOURCE_DESCRIPTOR = 9;
constexpr DWORD REG_RESOURCE_REQUIREMENTS_LIST = 10;
constexpr DWORD REG_QWORD = 11;
#endif

// A value's kind as the registry object names it: REG_SZ is rdString, REG_EXPAND_SZ
// rdExpandString, REG_DWORD rdInteger, REG_BINARY rdBinary, every other type (REG_MULTI_SZ,
// REG_QWORD, REG_NONE...) rdUnknown.
enum TRegDataType : std::uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
  TRegDataType RegData = rdUnknown;
  std::int32_t DataSize = 0;  // bytes, as the platform stores the data (see above)
  std::uint32_t RawType = 0;  // the type itself (REG_MULTI_SZ, REG_QWORD, ...)
};

// The registry object's error.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TRegistry {
 public:
  TRegistry();                               // KEY_ALL_ACCESS, root HKEY_CURRENT_USER
  explicit TRegistry(std::uint32_t access);  // root HKEY_CURRENT_USER
  ~TRegistry();                              // commits (POSIX), closes an open key; never raises
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  std::uint32_t Access() const;
  HKEY RootKey() const;
  // Closes an open key (committing on POSIX, so it may raise as CloseKey does), then sets the
  // root. A handle that is neither root is kept, and every later OpenKey fails.
  void SetRootKey(HKEY root);

  // Opens key and makes it the current key; true on success. A path that begins with '\' is
  // taken from the root, any other from the current key (from the root when none is open). One
  // trailing '\' is ignored. "" reopens the current key, or opens the root key itself when
  // none is open. Each step of the path must be non-empty and free of control bytes; bytes above
  // 127 are text in the ANSI code page. A missing key is created, with every missing key above
  // it, when canCreate is true and the object has KEY_CREATE_SUB_KEY; false otherwise. False,
  // with the current key unchanged, when the path is malformed, too deep or holds a zero byte;
  // on POSIX when the root's file cannot be read or parsed or its folder fails the store's checks,
  // and on Windows when the system refuses to open (or create) the key even for reading. On
  // Windows a key the user may read but not change opens for reading: writes below it then raise.
  // On POSIX it may raise as CloseKey does when values written since the last commit are committed
  // first.
  bool OpenKey(const std::string& key, bool canCreate);
  // Commits what was gathered (POSIX; raising on failure, see above) and closes the current key;
  // nothing when none is open and nothing was gathered.
  void CloseKey();
  // Commits what was gathered without closing the key (POSIX; nothing on Windows).
  void Commit();

  // Writes a text value (REG_SZ) under the current key, replacing a value of that name of any
  // type. The text is taken up to its first zero byte, as the platform stores it; bytes above
  // 127 are text in the ANSI code page. name "" is the default value. Raises when no key is
  // open, the object lacks KEY_SET_VALUE, the name holds a zero byte, or the store or the system
  // refuses the write (a key the user may not change, a key deleted meanwhile).
  void WriteString(const std::string& name, const std::string& value);
  // Writes a text value of type REG_EXPAND_SZ (a text holding %NAME% references, which are kept
  // as they stand: nothing expands them), otherwise as WriteString.
  void WriteExpandString(const std::string& name, const std::string& value);
  // Writes a 32-bit integer value (REG_DWORD), replacing a value of that name of any type.
  void WriteInteger(const std::string& name, std::int32_t value);
  // Writes bufSize bytes from buffer as a REG_BINARY value (bufSize 0: no bytes; buffer may
  // then be null). Raises as WriteString does, and also for a negative bufSize or a null buffer
  // with bytes.
  void WriteBinaryData(const std::string& name, const void* buffer, std::int32_t bufSize);
  // Writes a value of any type with data as the platform stores it (see above), byte for byte:
  // no terminator is added and none is required. Raises as WriteString does.
  void WriteRawData(const std::string& name, std::uint32_t type, const std::string& data);
  // Deletes a value of the current key; true when it existed and is gathered for deletion (POSIX)
  // or deleted (Windows). False when it does not exist, no key is open, the object lacks
  // KEY_SET_VALUE, or the store cannot be read or parsed or the system refuses the deletion.
  bool DeleteValue(const std::string& name);
  // Deletes key with every key and value below it; the same path rules as OpenKey, except that
  // "" and "\\" name no key here (not the open key, nor the root key). True when the key existed
  // and is gathered for deletion (POSIX) or deleted (Windows, RegDeleteTreeW); false when it does
  // not exist, the path is malformed, or the store cannot be read or parsed. As on the platform,
  // the object's access rights do not matter; on Windows the system's rights on the keys do, and a
  // key it refuses to delete, or to delete whole, gives false with what could be deleted gone.
  // When the open key is the one deleted or lies below it, it stays open as a deleted key: writes
  // to it raise, reads find nothing, and a relative OpenKey fails until a key is opened from the
  // root or the key is closed.
  bool DeleteKey(const std::string& key);

  // The text of a REG_SZ or REG_EXPAND_SZ value in the ANSI code page (characters it lacks
  // become "?"), up to its first zero character. "" when the value does not exist or no key is
  // open. Raises ERegistryException ("Invalid data type for '<name>'") for a value of another
  // type, and ("Failed to get data for '<name>'") when the store cannot be read or parsed.
  std::string ReadString(const std::string& name);
  // A REG_DWORD value. Raises when it does not exist, no key is open or it has another type.
  std::int32_t ReadInteger(const std::string& name);
  // Copies the data of a REG_BINARY value, or of a value of a type rdUnknown stands for
  // (REG_MULTI_SZ, REG_QWORD, REG_NONE...), as the platform stores it into buffer and returns
  // its size in bytes. 0 when the value does not exist or no key is open. Raises "Invalid data
  // type for '<name>'" for a value of another type, and also, as the platform's object does,
  // when the data is larger than bufSize.
  std::int32_t ReadBinaryData(const std::string& name, void* buffer, std::int32_t bufSize);
  // The type and the data as the platform stores them (see above) of any value; false (type and
  // data left as they were) when it does not exist or no key is open. Raises "Failed to get data
  // for '<name>'" when the store cannot be read or parsed.
  bool ReadRawData(const std::string& name, std::uint32_t& type, std::string& data);

  // The kind, size and type of a value; false, with info reset to rdUnknown, 0 and 0, when it
  // does not exist, no key is open or the store cannot be read.
  bool GetDataInfo(const std::string& name, TRegDataInfo& info);
  // GetDataInfo's kind, rdUnknown when it gives false.
  TRegDataType GetDataType(const std::string& name);
  // GetDataInfo's size, -1 when it gives false.
  std::int32_t GetDataSize(const std::string& name);

  // Replaces the items of strings with the names of the current key's subkeys (in the ANSI code
  // page, case as created), in the order the registry lists them: by name without regard to
  // case. Only clears strings when no key is open or the store cannot be read.
  void GetKeyNames(TStrings& strings);
  // Replaces the items of strings with the names of the current key's values, in the order the
  // registry lists them: on POSIX the order they were first created; on Windows the system's,
  // which promises none (Windows as a rule lists them as created, Wine by name). The default value,
  // when set, is the name "". Only clears strings when no key is open or the store cannot be read.
  void GetValueNames(TStrings& strings);
  // True when the current key has subkeys; false when it has none or no key is open.
  bool HasSubKeys();

  // True when the current key has a value of that name; false when no key is open or the store
  // cannot be read.
  bool ValueExists(const std::string& name);
  // True when the key exists; the same path rules as OpenKey. Does not open it.
  bool KeyExists(const std::string& key);
  // The path of the open key from the root, without the root and without a leading '\', each
  // step in the case it was created with ("" for the root key and when none is open). On Windows
  // the case is asked of the system at each call (a step no longer there keeps the case it was
  // opened with).
  std::string CurrentPath() const;

 private:
  std::unique_ptr<kwreg::RegistryState> state_;
};
