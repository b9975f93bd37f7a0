// RegHive: the keys and values of one registry root held in memory, with the lines of its store
// file that the reader keeps as they stand, and the store's text form (written by Serialize, read
// by Parse in RegistryReader.cpp; docs/registry-store.md gives the grammar table).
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
// The text form Serialize writes (UTF-8 without a byte-order mark, LF line ends):
//   Windows Registry Editor Version 5.00
//   <blank line>
//   [HKEY_CURRENT_USER\SOFTWARE\Kw]          one line per key, full path from the root
//   @="default value"                        @ is the key's default value (the name "")
//   "Name"="text"                            \\ \" \r \n are escaped in names and texts
//   "Count"=dword:0000000c                   REG_DWORD, 8 lower-case hex digits
//   "Blob"=hex:01,02                         REG_BINARY
//   "Path"=hex(2):25,00,00,00                every other type (and any value read in hex form)
//   <blank line>                             ends each key
// Long hex data is wrapped as the registry editor wraps it: a backslash ends the line and the
// data goes on after two blanks, a line being cut once it reaches 77 characters (UTF-16 units).
// Kept lines (see RegKey) are written in their places among these lines.
//
// Errors: Parse reports a file it cannot read at all with the line and leaves the output hive
// unspecified; nothing here raises except std::bad_alloc.
// Thread safety: a hive is thread-compatible. Its const members may be called from several
// threads at once while no thread changes it (Serialize too changes it: it keeps texts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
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

// A line of a store file that the reader did not take as a key or a value (a line the registry
// editor skips, a deletion line, a comment), kept as it stands (without its line end) so that a
// rewrite loses nothing a person wrote. after is the number of the key's values that come before
// it.
struct RegKeptLine {
  std::string text;
  std::size_t after = 0;

  friend bool operator==(const RegKeptLine&, const RegKeptLine&) = default;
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
  // How many subkeys the key has.
  std::size_t ChildCount() const { return children_.size(); }
  // Lines kept among the key's values, in file order (RegKeptLine::after says where).
  const std::vector<RegKeptLine>& KeptLines() const { return kept_; }
  // Lines kept after the key's values that belong to no key: a key line the reader does not take
  // (another root, a path past the bounds), a key deletion line, and the lines under such a line
  // up to the next key line. Written after the key's values, before its subkeys.
  const std::vector<std::string>& KeptBlock() const { return block_; }

 private:
  friend class RegHive;
  std::size_t IndexOf(std::string_view name) const;  // place in values_, or npos
  void IndexValues();  // makes byName_ again (left empty for a small key)

  std::string name_;
  std::size_t parent_ = 0;                       // place in the hive (the root: its own)
  std::map<std::string, std::size_t> children_;  // folded name -> place in the hive
  std::vector<RegValue> values_;
  // Folded name -> place in values_, kept once the key has many values (small keys are searched
  // one by one).
  std::unordered_map<std::string, std::size_t> byName_;
  std::vector<RegKeptLine> kept_;
  std::vector<std::string> block_;
  // Marks the key changed: its text is made again, and its section of the parsed file no longer
  // stands for it.
  void Touch() {
    textValid_ = false;
    sourceBegin_ = std::string::npos;
  }

  // The text form of the key's values and kept lines, kept until the key changes.
  std::string text_;
  bool textValid_ = false;
  bool removed_ = false;  // deleted with DeleteKey: no longer reachable
  // Where the parsed file holds this key's whole section (key line, values, blank line) exactly as
  // Serialize writes it: [sourceBegin_, sourceEnd_) of the hive's source; npos when it does not.
  std::size_t sourceBegin_ = std::string::npos;
  std::size_t sourceEnd_ = 0;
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

// How the bytes of a file were read.
enum class RegEncoding {
  kUtf8,          // UTF-8 without a byte-order mark (the store's own form)
  kUtf8Bom,       // UTF-8 after its byte-order mark
  kUtf16Le,       // UTF-16LE after its byte-order mark (the registry editor's export form)
  kAnsi,          // a "REGEDIT4" file: the ANSI code page, converted
  kAnsiFallback,  // a version 5 file that is not valid UTF-8: read in the ANSI code page
};

// A line the reader kept as it stands because it is no key, value or comment it takes.
struct RegLineNote {
  int line = 0;      // 1-based
  std::string what;  // why, as the warning says it
};

// One thing a line of the file asks for, in file order: what an import applies. Key lines that
// are taken give kCreateKey, value lines kSetValue, "name"=- kDeleteValue (value.name is the
// name), [-KEY] kDeleteKey.
struct RegOperation {
  enum class Kind { kCreateKey, kSetValue, kDeleteValue, kDeleteKey };
  Kind kind = Kind::kCreateKey;
  std::string path;  // the key, from the root
  RegValue value;
  int line = 0;
};

// What Parse tells beside the hive.
struct RegReadReport {
  RegEncoding encoding = RegEncoding::kUtf8;
  bool regedit4 = false;             // the header was "REGEDIT4"
  std::vector<RegLineNote> skipped;  // every kept line that is no comment or deletion line
  // Filled only when wantOperations is set: every operation, in file order.
  bool wantOperations = false;
  std::vector<RegOperation> operations;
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
  // Removes the value of that name under path; false when there was none. Kept lines after it
  // move up to the value before it.
  bool DeleteValue(std::string_view path, std::string_view name);
  // Removes the key at path with every key below it; false when there is none. The root key ("")
  // is not removed: its values and subkeys are. The lines the removed keys kept go to the end of
  // the parent's (so a rewrite still holds them).
  bool DeleteKey(std::string_view path);
  // The lines kept before the first key line.
  const std::vector<std::string>& KeptPreamble() const { return preamble_; }

  std::size_t KeyCount() const { return keys_.size() - removed_; }
  // Every key, depth first, each level in folded order. Valid until the hive changes.
  std::vector<const RegKey*> Keys() const;

  // The text form with rootName ("HKEY_CURRENT_USER") before every path. Every key is written,
  // empty ones and the root key included, with the lines it keeps. A key whose section of the
  // parsed text is exactly this form (and has not changed since) is copied from there; each other
  // key's text is kept for the next call until the key changes. So this is not const, and one
  // hive is not serialized by two threads at once. Linear in the size of what it writes.
  std::string Serialize(std::string_view rootName);

  // Reads a file of one root (rootName, compared without case) into out: what the registry
  // editor's import reads, in every encoding it reads (UTF-16LE with its byte-order mark, UTF-8
  // with or without one, "REGEDIT4" files in the ANSI code page; CR, LF or CR LF line ends). A
  // line the editor skips (a bad line, an unterminated text, a key of another root, the lines
  // under it...) does not stop the reading: it is kept in out as it stands, in its place, and
  // named in report->skipped; comment lines and deletion lines are kept too. Keys given more than
  // once are merged; keys whose parents are not listed are created. The grammar, line by line,
  // is the table in docs/registry-store.md. Bytes above 127 are text of the file's encoding,
  // converted to UTF-8; hex data of REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ in a REGEDIT4 file is
  // converted from the ANSI code page to UTF-16LE, as the editor does. Linear in the size of text.
  // False, with error set, only for a file the editor does not read at all: no header (or
  // another one), UTF-16 text without its byte-order mark or big-endian.
  static bool Parse(std::string_view text, std::string_view rootName, RegHive& out,
                    RegParseError& error, RegReadReport* report = nullptr);
  // The same for text the caller keeps anyway: the hive shares it instead of copying what it
  // keeps of it.
  static bool Parse(const std::shared_ptr<const std::string>& text, std::string_view rootName,
                    RegHive& out, RegParseError& error, RegReadReport* report = nullptr);

 private:
  // Calls visit(place, depth) for every key, depth first, each level in folded order, without
  // recursion.
  template <class Visit>
  void DepthFirst(Visit visit) const;
  // The place of the key at path, or npos.
  std::size_t Find(std::string_view path) const;

  static bool Parse(std::string_view text, const std::shared_ptr<const std::string>& owner,
                    std::string_view rootName, RegHive& out, RegParseError& error,
                    RegReadReport* report);
  // EnsureKey below the key at place, for a path relative to it.
  std::size_t EnsureBelow(std::size_t place, std::string_view path);
  void SetValueAt(std::size_t place, RegValue value);
  void RemoveSubtree(std::size_t place);

  // The keys depth first, each level in folded order, with their depths; made again after a key
  // is added or removed.
  const std::vector<std::pair<std::size_t, std::size_t>>& Order();

  std::deque<RegKey> keys_;  // the root first; a key never moves (DeleteKey only marks it)
  std::size_t removed_ = 0;  // keys marked removed
  std::vector<std::string> preamble_;
  std::vector<std::pair<std::size_t, std::size_t>> order_;  // (place, depth)
  bool orderValid_ = false;
  // The text Parse read, while some key's section in it stands for the key (sourceBegin_), and
  // the root name its key lines hold.
  std::shared_ptr<const std::string> source_;
  std::string sourceRoot_;
};

}  // namespace kwreg
