// RegHive: the keys and values of one registry root held in memory, and the registry editor's
// text form that the store files use (parse and write).
//
// A hive holds the keys of one root as a tree: each key keeps its own name and its children, so
// what a key costs does not grow with its depth. A path names a key from the root: "" is the
// root key itself, "SOFTWARE\Microsoft" a key two steps down. Paths and names are UTF-8. Key
// and value names compare without regard to case (FoldName) and keep the case they were created
// with. Keys are kept, and written, depth first with the steps of each level in folded byte
// order; the values of a key keep the order in which they were first created. Paths are bounded
// as the platform bounds them: at most 512 steps, each at most 255 characters. Nothing here
// recurses per step.
//
//   kwreg::RegHive hive;
//   hive.SetValue("SOFTWARE\\Kw", kwreg::RegValue::Text("Name", "\xEA\xB0\x80"));   // "가"
//   std::string file = hive.Serialize("HKEY_CURRENT_USER");
//   kwreg::RegHive back;
//   kwreg::RegParseError error;
//   bool ok = kwreg::RegHive::Parse(file, "HKEY_CURRENT_USER", back, error);   // true
//
// The text form:
//   Windows Registry Editor Version 5.00
//   <blank line>
//   [HKEY_CURRENT_USER\SOFTWARE\Kw]          one line per key, full path from the root
//   @="default value"                        @ is the key's default value (the name "")
//   "Name"="text"                            \\ \" \r \n are escaped in names and texts
//   "Count"=dword:0000000c                   REG_DWORD, 8 lower-case hex digits
//   "Blob"=hex:01,02                         REG_BINARY
//   "Path"=hex(2):25,00,00,00                every other type (and any value read in hex form)
//   <blank line>                             ends each key
// Long hex data is wrapped with a backslash at the end of the line and continues on the next
// line after two blanks, as the registry editor writes it.
//
// Errors: Parse reports the first fault with its line and leaves the output hive unspecified;
// nothing here raises except std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kwreg {

// Value types, numbered as the registry numbers them.
constexpr std::uint32_t kRegNone = 0;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;
constexpr std::uint32_t kRegMultiSz = 7;
constexpr std::uint32_t kRegQword = 11;

// How a value is written in the text form.
enum class RegForm {
  kText,   // "text": a REG_SZ held as UTF-8 text
  kDword,  // dword:xxxxxxxx: a REG_DWORD held as 4 bytes, little-endian
  kHex,    // hex: or hex(N): the raw bytes of a value of any type, kept byte for byte
};

struct RegValue {
  std::string name;  // UTF-8, case as created; "" is the default value
  std::uint32_t type = kRegNone;
  RegForm form = RegForm::kHex;
  std::string data;  // kText: the text; kDword: 4 bytes little-endian; kHex: the bytes

  static RegValue Text(std::string name, std::string text);
  static RegValue Dword(std::string name, std::uint32_t value);
  static RegValue Hex(std::string name, std::uint32_t type, std::string bytes);

  friend bool operator==(const RegValue&, const RegValue&) = default;
};

// The bounds of a key path: steps, and characters (UTF-16 units, as the platform counts them)
// in one step.
constexpr std::size_t kMaxKeyDepth = 512;
constexpr std::size_t kMaxKeyNameLength = 255;

class RegKey {
 public:
  // The key's own name (the last step of its path), case as created; "" for the root key.
  const std::string& Name() const { return name_; }
  // The values in the order they were first created.
  const std::vector<RegValue>& Values() const { return values_; }
  // The value whose name matches without regard to case, or null.
  const RegValue* Find(std::string_view name) const;

 private:
  friend class RegHive;
  std::string name_;
  std::size_t parent_ = 0;                       // place in the hive (the root: its own)
  std::map<std::string, std::size_t> children_;  // folded name -> place in the hive
  std::vector<RegValue> values_;
  std::unordered_map<std::string, std::size_t> byName_;  // folded name -> place in values_
  // The text form of the key's values, kept until the key changes.
  std::string text_;
  bool textValid_ = false;
};

// The form in which names are compared: ASCII letters, and the upper-case letters of Latin-1,
// basic Greek and basic Cyrillic written in UTF-8, become lower case; every other byte, bytes of
// malformed UTF-8 included, stays as it is. The result has the same length as the input, and
// '\' stays where it was.
std::string FoldName(std::string_view name);

// True when path is one to kMaxKeyDepth steps joined by single '\', each step non-empty, at
// most kMaxKeyNameLength characters and free of control bytes (below 0x20, so also of zero
// bytes) and of 0x7F. "" is not a valid path here.
bool IsValidKeyPath(std::string_view path);
// What makes path invalid ("an empty step", "a control byte", "a key name longer than 255
// characters", "deeper than 512 levels"), or null when it is valid.
const char* KeyPathFault(std::string_view path);

struct RegParseError {
  int line = 0;      // 1-based line of the fault
  std::string what;  // what is wrong there
};

class RegHive {
 public:
  RegHive();  // holds the root key only

  const RegKey& Root() const { return keys_.front(); }
  // The key at path (compared without case), or null. "" is the root key.
  const RegKey* FindKey(std::string_view path) const;
  // The child of parent called name (compared without case), or null.
  const RegKey* Child(const RegKey& parent, std::string_view name) const;
  // The path of a key of this hive from the root, each step in the case it was created with.
  std::string PathOf(const RegKey& key) const;
  // The key at path, created where missing together with every missing key above it; steps that
  // exist keep their case, new ones take the case of path. path must be "" or valid.
  RegKey& EnsureKey(std::string_view path);
  // Sets the value under path (creating the key where missing). A value of the same name
  // (without case) keeps its name, its case and its place; its type, form and data are replaced.
  void SetValue(std::string_view path, RegValue value);
  // Removes the value of that name under path; false when there was none.
  bool DeleteValue(std::string_view path, std::string_view name);

  std::size_t KeyCount() const { return keys_.size(); }
  // Every key, depth first, each level in folded order. Valid until the hive changes.
  std::vector<const RegKey*> Keys() const;

  // The text form with rootName ("HKEY_CURRENT_USER") before every path. Every key is written,
  // empty ones and the root key included. Each key's text is kept for the next call until the
  // key changes (so this is not const, and one hive is not serialized by two threads at once).
  std::string Serialize(std::string_view rootName);

  // Reads the text form of one root into out. Accepted beyond what Serialize writes: a UTF-8
  // byte-order mark, CR LF line ends, blank and ';' comment lines (not kept), blanks before a
  // line and around '=', 1 to 8 digits after dword:, one-digit hex bytes and a trailing comma,
  // keys given more than once (merged) and keys whose parents are not listed (created).
  // Rejected: a missing or different header (UTF-16 text and REGEDIT4 files are named as such),
  // a key of another root, a key path that is not valid (IsValidKeyPath), key deletion lines
  // ("[-...") and value deletions ("name"=-), a value before any key, an unterminated or badly
  // escaped quoted text, unknown escapes, malformed data, text after the data, zero bytes.
  static bool Parse(std::string_view text, std::string_view rootName, RegHive& out,
                    RegParseError& error);

 private:
  // Calls visit(place, depth) for every key, depth first, each level in folded order, without
  // recursion.
  template <class Visit>
  void DepthFirst(Visit visit) const;
  // The place of the key at path, or npos.
  std::size_t Find(std::string_view path) const;

  std::deque<RegKey> keys_;  // the root first; a key never moves, never goes
};

}  // namespace kwreg
