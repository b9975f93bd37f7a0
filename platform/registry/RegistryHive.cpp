// RegHive: the in-memory keys and values of one root, with the lines kept from its file, name
// folding, and the store's text form (Serialize; the reader is RegistryReader.cpp). Portable: no
// system calls here.
#include "platform/registry/RegistryHive.h"

#include <algorithm>
#include <utility>

#include "platform/registry/RegistryTextForm.h"

namespace kwreg {

namespace {

// Keys with more values than this are searched through an index of folded names.
constexpr std::size_t kIndexFrom = 8;

// Compares sizes and exact bytes first, so the two folded copies are made only for names of equal
// length that differ in some byte.
bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;  // folding keeps lengths
  return a == b || FoldName(a) == FoldName(b);
}

// The text form of a key's values and the lines kept among them.
std::string ValuesText(const RegKey& key) {
  std::string out;
  const std::vector<RegValue>& values = key.Values();
  const std::vector<RegKeptLine>& kept = key.KeptLines();
  std::size_t k = 0;
  // Writes the kept lines whose after is at most the given count of preceding values. The cursor k
  // only moves forward and stops at the first larger after, so kept lines must be in ascending
  // order of after.
  auto keptUpTo = [&](std::size_t after) {
    for (; k < kept.size() && kept[k].after <= after; ++k) {
      out += kept[k].text;
      out += '\n';
      // The empty line separates a kept line that may continue from whatever is written next.
      if (textform::KeptLineMayContinue(kept[k].text)) out += '\n';
    }
  };
  for (std::size_t i = 0; i < values.size(); ++i) {
    keptUpTo(i);
    textform::AppendValueLines(out, values[i]);
  }
  keptUpTo(values.size() + kept.size());
  return out;
}

// The steps of a path, one at a time.
class Steps {
 public:
  // An empty path has no steps, which is how "" comes to mean the starting key itself. "A\\B"
  // gives "A" and then "B"; a trailing backslash gives a last, empty step.
  explicit Steps(std::string_view path) : rest_(path), done_(path.empty()) {}
  bool Next(std::string_view& step) {
    if (done_) return false;
    const std::size_t cut = rest_.find('\\');
    step = rest_.substr(0, cut);
    if (cut == std::string_view::npos) {
      done_ = true;
    } else {
      rest_.remove_prefix(cut + 1);
    }
    return true;
  }

 private:
  std::string_view rest_;
  bool done_;
};

}  // namespace

RegValue RegValue::Text(std::string name, std::string text) {
  return RegValue{std::move(name), kRegSz, RegForm::kText, std::move(text)};
}

RegValue RegValue::Dword(std::string name, std::uint32_t value) {
  // Bytes go in lowest first whatever the machine's own order: 0x12345678 is stored as 78 56 34
  // 12.
  std::string data(4, '\0');
  for (int i = 0; i < 4; ++i)
    data[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return RegValue{std::move(name), kRegDword, RegForm::kDword, std::move(data)};
}

RegValue RegValue::Hex(std::string name, std::uint32_t type, std::string bytes) {
  return RegValue{std::move(name), type, RegForm::kHex, std::move(bytes)};
}

std::size_t RegKey::IndexOf(std::string_view name) const {
  // An empty index means a linear scan, which is right for any number of values; a filled index
  // must therefore cover every value of the key.
  if (byName_.empty()) {
    for (std::size_t i = 0; i < values_.size(); ++i) {
      if (SameFolded(values_[i].name, name)) return i;
    }
    return std::string::npos;
  }
  auto it = byName_.find(FoldName(name));
  return it == byName_.end() ? std::string::npos : it->second;
}

// Rebuilds the index from nothing, or leaves it empty at eight values or fewer so that IndexOf
// scans again. If two names fold alike, emplace keeps the first, the same one the scan would find.
void RegKey::IndexValues() {
  byName_.clear();
  if (values_.size() <= kIndexFrom) return;
  for (std::size_t i = 0; i < values_.size(); ++i) byName_.emplace(FoldName(values_[i].name), i);
}

const RegValue* RegKey::Find(std::string_view name) const {
  const std::size_t i = IndexOf(name);
  return i == std::string::npos ? nullptr : &values_[i];
}

// Lowers ASCII, Latin-1, basic Greek and basic Cyrillic capitals in place and leaves other bytes
// alone, so malformed UTF-8 passes through. Each replacement has the length of the original, which
// SameFolded relies on, and folding a folded name changes nothing.
std::string FoldName(std::string_view name) {
  std::string out(name);
  const std::size_t n = out.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
      continue;
    }
    if (i + 1 >= n) break;
    auto d = static_cast<unsigned char>(out[i + 1]);
    if (d < 0x80 || d > 0xBF) continue;         // not followed by a continuation byte
    if (c == 0xC3 && d <= 0x9E && d != 0x97) {  // U+00C0..U+00DE but U+00D7
      out[i + 1] = static_cast<char>(d + 0x20);
    } else if (c == 0xCE && d >= 0x91 && d <= 0xA9 && d != 0xA2) {  // U+0391..U+03A9
      // The small letters straddle two lead bytes: U+0391 (CE 91) becomes CE B1, but U+03A0 (CE
      // A0) becomes U+03C0, which is CF 80.
      if (d <= 0x9F) {
        out[i + 1] = static_cast<char>(d + 0x20);
      } else {
        out[i] = static_cast<char>(0xCF);
        out[i + 1] = static_cast<char>(d - 0x20);
      }
    } else if (c == 0xD0 && d <= 0xAF) {  // U+0400..U+042F
      // Three ranges with different offsets: U+0400 (D0 80) becomes D1 90, U+0410 (D0 90) becomes
      // D0 B0, and U+0420 (D0 A0) becomes D1 80.
      if (d <= 0x8F) {
        out[i] = static_cast<char>(0xD1);
        out[i + 1] = static_cast<char>(d + 0x10);
      } else if (d <= 0x9F) {
        out[i + 1] = static_cast<char>(d + 0x20);
      } else {
        out[i] = static_cast<char>(0xD1);
        out[i + 1] = static_cast<char>(d - 0x20);
      }
    } else {
      continue;
    }
    // Steps over the continuation byte just handled, so it is not examined as the start of a
    // character.
    ++i;
  }
  return out;
}

// Returns null for a valid path, else a literal naming the first fault met from left to right. The
// caller does not free it.
const char* KeyPathFault(std::string_view path) {
  if (path.empty()) return "an empty path";
  std::size_t depth = 1;
  std::size_t stepStart = 0;
  // Runs one past the end so that the last step is checked like the others; "A\\" thus ends in an
  // empty step and is refused.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      if (i == stepStart) return "an empty step";
      if (textform::Utf16Length(path.substr(stepStart, i - stepStart)) > kMaxKeyNameLength) {
        return "a key name longer than 255 characters";
      }
      // Depth starts at 1 and grows with each separator, so it equals the number of steps begun so
      // far.
      if (i < path.size() && ++depth > kMaxKeyDepth) return "deeper than 512 levels";
      stepStart = i + 1;
      continue;
    }
    const auto c = static_cast<unsigned char>(path[i]);
    if (c < 0x20 || c == 0x7F) return "a control byte";
  }
  return nullptr;
}

bool IsValidKeyPath(std::string_view path) { return KeyPathFault(path) == nullptr; }

// The root is place 0 and has no name. Lookups start there, so it must exist before any other call
// and is never removed.
RegHive::RegHive() { keys_.emplace_back(); }

const RegKey* RegHive::Child(const RegKey& parent, std::string_view name) const {
  auto it = parent.children_.find(FoldName(name));
  return it == parent.children_.end() ? nullptr : &keys_[it->second];
}

// Returns a place, an index into keys_, or npos as soon as a step has no child. The empty path
// gives 0, the root.
std::size_t RegHive::Find(std::string_view path) const {
  std::size_t place = 0;
  std::string_view step;
  Steps steps(path);
  while (steps.Next(step)) {
    const RegKey& key = keys_[place];
    auto it = key.children_.find(FoldName(step));
    if (it == key.children_.end()) return std::string::npos;
    place = it->second;
  }
  return place;
}

const RegKey* RegHive::FindKey(std::string_view path) const {
  const std::size_t place = Find(path);
  return place == std::string::npos ? nullptr : &keys_[place];
}

// Climbs the parent places and then joins the names in reverse, so the path has the stored
// spelling and the root gives "". The climb ends only at this hive's own root, so key must belong
// to this hive.
std::string RegHive::PathOf(const RegKey& key) const {
  std::vector<const RegKey*> chain;
  for (const RegKey* k = &key; k != &keys_.front(); k = &keys_[k->parent_]) chain.push_back(k);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '\\';
    path += (*it)->name_;
  }
  return path;
}

// Walks path from place and makes each missing key on the way. An existing key keeps its first
// spelling: after "Soft", asking for "SOFT" finds the same key. The path is not checked here.
std::size_t RegHive::EnsureBelow(std::size_t place, std::string_view path) {
  std::string_view step;
  Steps steps(path);
  while (steps.Next(step)) {
    std::string folded = FoldName(step);
    auto it = keys_[place].children_.find(folded);
    if (it != keys_[place].children_.end()) {
      place = it->second;
      continue;
    }
    const std::size_t child = keys_.size();
    // A new key changes the depth-first order, so the cached one has to be rebuilt.
    orderValid_ = false;
    keys_.emplace_back();
    keys_.back().name_ = std::string(step);
    keys_.back().parent_ = place;
    keys_[place].children_.emplace_hint(it, std::move(folded), child);
    place = child;
  }
  return place;
}

RegKey& RegHive::EnsureKey(std::string_view path) { return keys_[EnsureBelow(0, path)]; }

void RegHive::SetValue(std::string_view path, RegValue value) {
  SetValueAt(EnsureBelow(0, path), std::move(value));
}

void RegHive::SetValueAt(std::size_t place, RegValue value) {
  RegKey& key = keys_[place];
  key.Touch();
  const std::size_t i = key.IndexOf(value.name);
  // Overwriting keeps the value's position and its stored name spelling, so neither the index nor
  // the places of kept lines need a change.
  if (i != std::string::npos) {
    RegValue& old = key.values_[i];
    old.type = value.type;
    old.form = value.form;
    old.data = std::move(value.data);
    return;
  }
  if (key.values_.capacity() == 0) key.values_.reserve(4);
  key.values_.push_back(std::move(value));
  // Keeps the index in step with the append. The ninth value is the first to exceed kIndexFrom and
  // builds the index for all nine; later ones add only their own entry.
  if (!key.byName_.empty()) {
    key.byName_.emplace(FoldName(key.values_.back().name), key.values_.size() - 1);
  } else if (key.values_.size() > kIndexFrom) {
    key.IndexValues();
  }
}

bool RegHive::DeleteValue(std::string_view path, std::string_view name) {
  const std::size_t place = Find(path);
  if (place == std::string::npos) return false;
  RegKey& key = keys_[place];
  const std::size_t where = key.IndexOf(name);
  if (where == std::string::npos) return false;
  key.Touch();
  key.values_.erase(key.values_.begin() + static_cast<std::ptrdiff_t>(where));
  // Values behind the erased one moved down by one, so their indexed positions are stale and the
  // whole index is rebuilt.
  key.IndexValues();
  for (RegKeptLine& line : key.kept_) {
    // A kept line counts the values before it. After value 1 is deleted, a line with after 2 drops
    // to 1, while one with after 1 stood before that value and stays.
    if (line.after > where) --line.after;
  }
  return true;
}

// Empties the key at top and all keys below it. The caller must already have taken top out of its
// parent's children_, or later walks would still reach the emptied slot.
void RegHive::RemoveSubtree(std::size_t top) {
  // Every key below top, found without recursion; their kept lines go to top's parent.
  RegKey& parent = keys_[keys_[top].parent_];
  std::vector<std::size_t> pending{top};
  while (!pending.empty()) {
    const std::size_t place = pending.back();
    pending.pop_back();
    RegKey& key = keys_[place];
    // The children must be queued before the key is reset below, since that discards the map.
    for (const auto& entry : key.children_) pending.push_back(entry.second);
    for (RegKeptLine& line : key.kept_) {
      // Placed behind all the parent's values, which keeps the parent's kept lines in ascending
      // order of after.
      parent.kept_.push_back(RegKeptLine{std::move(line.text), parent.values_.size()});
    }
    for (std::string& line : key.block_) parent.block_.push_back(std::move(line));
    // The slot is emptied but not erased from keys_, because erasing it would shift the places
    // that other keys hold as parents and children.
    key = RegKey();
    key.removed_ = true;
    ++removed_;
  }
  parent.Touch();
  orderValid_ = false;
}

bool RegHive::DeleteKey(std::string_view path) {
  const std::size_t place = Find(path);
  if (place == std::string::npos) return false;
  RegKey& key = keys_[place];
  if (place == 0) {
    // The root stays: its values and subkeys go, and what the subkeys kept comes up to it.
    std::map<std::string, std::size_t> children = std::move(key.children_);
    // A moved-from map has no guaranteed content, so it is cleared explicitly.
    key.children_.clear();
    for (const auto& entry : children) RemoveSubtree(entry.second);
    key.values_.clear();
    key.byName_.clear();
    // No values remain for a kept line to follow, including the lines that just came up from the
    // subkeys.
    for (RegKeptLine& line : key.kept_) line.after = 0;
    key.Touch();
    return true;
  }
  RegKey& parent = keys_[key.parent_];
  // Must precede RemoveSubtree, which resets the key and with it the name needed for this lookup.
  parent.children_.erase(FoldName(key.name_));
  RemoveSubtree(place);
  return true;
}

// Visits each key before its children, and siblings in the byte order of their folded names. It
// keeps its own stack, so deep trees use no call recursion. The visitor must not change children_,
// as the stack holds iterators into those maps.
template <class Visit>
void RegHive::DepthFirst(Visit visit) const {
  using Next = std::map<std::string, std::size_t>::const_iterator;
  std::vector<std::pair<std::size_t, Next>> stack;
  visit(std::size_t{0}, std::size_t{0});
  stack.emplace_back(0, keys_.front().children_.begin());
  while (!stack.empty()) {
    auto& [place, next] = stack.back();
    if (next == keys_[place].children_.end()) {
      stack.pop_back();
      continue;
    }
    // Advanced before the push below, which may move the stack's elements and leave place and next
    // dangling.
    const std::size_t child = (next++)->second;
    // The stack holds the child's ancestors at this point, so its size is the child's depth: 1
    // directly under the root.
    visit(child, stack.size());
    stack.emplace_back(child, keys_[child].children_.begin());
  }
}

const std::vector<std::pair<std::size_t, std::size_t>>& RegHive::Order() {
  if (!orderValid_) {
    order_.clear();
    order_.reserve(keys_.size() - removed_);
    DepthFirst([&](std::size_t place, std::size_t depth) { order_.emplace_back(place, depth); });
    orderValid_ = true;
  }
  return order_;
}

std::vector<const RegKey*> RegHive::Keys() const {
  std::vector<const RegKey*> out;
  out.reserve(keys_.size());
  // A const call cannot fill the order cache, so it uses a valid one and otherwise walks the tree
  // for itself.
  if (orderValid_) {
    for (const auto& [place, depth] : order_) out.push_back(&keys_[place]);
  } else {
    DepthFirst([&](std::size_t place, std::size_t) { out.push_back(&keys_[place]); });
  }
  return out;
}

std::string RegHive::Serialize(std::string_view rootName) {
  // A key whose section of the parsed file stands for it is copied from there; every other key
  // has its text made (and kept until it changes). First the size: every key line holds its whole
  // path, so the path lengths are summed as the walk goes down.
  const bool fromSource = source_ != nullptr && rootName == sourceRoot_;
  const std::vector<std::pair<std::size_t, std::size_t>>& order = Order();
  std::size_t size = textform::kHeader.size() + 2;
  for (const std::string& line : preamble_) size += line.size() + 2;
  std::vector<std::size_t> pathLength;  // by depth
  bool anyFromSource = false;
  for (const auto& [place, depth] : order) {
    RegKey& key = keys_[place];
    // Cuts off what deeper keys left behind, so the entry at depth - 1 is the parent's. For A with
    // child B the lengths are 0, 2 and 4, the last for "\\A\\B".
    pathLength.resize(depth + 1);
    pathLength[depth] = depth == 0 ? 0 : pathLength[depth - 1] + 1 + key.name_.size();
    if (fromSource && key.sourceBegin_ != std::string::npos) {
      size += key.sourceEnd_ - key.sourceBegin_;
      anyFromSource = true;
      continue;
    }
    if (!key.textValid_) {
      key.text_ = ValuesText(key);
      key.textValid_ = true;
    }
    size += 1 + rootName.size() + pathLength[depth] + 2 + key.text_.size() + 1;
    // Two per line covers its line end and the one empty line after the block. With several lines
    // this overestimates, which only reserves a little too much.
    for (const std::string& line : key.block_) size += line.size() + 2;
  }
  std::string out;
  out.reserve(size + 1);
  out += textform::kHeader;
  out += "\n\n";
  for (const std::string& line : preamble_) {
    out += line;
    out += '\n';
  }
  if (!preamble_.empty()) out += '\n';
  std::string path;  // "\\" and the steps down to the key being written
  // Sections that follow each other in the source are copied in one piece.
  std::size_t runBegin = 0;
  std::size_t runEnd = 0;
  auto flush = [&] {
    out.append(*source_, runBegin, runEnd - runBegin);
    runBegin = runEnd = 0;
  };
  for (const auto& [place, depth] : order) {
    const RegKey& key = keys_[place];
    pathLength.resize(depth + 1);
    if (depth > 0) {
      // Shortens path to the parent's before adding this step, so going from "\\A\\B" to its
      // sibling C yields "\\A\\C".
      path.resize(pathLength[depth - 1]);
      path += '\\';
      path += key.name_;
    }
    pathLength[depth] = path.size();
    if (fromSource && key.sourceBegin_ != std::string::npos) {
      // A run grows only while the next section begins exactly where the last ended: 40 to 90 and
      // 90 to 130 are copied once as 40 to 130. A runEnd of 0 means no run is open.
      if (runEnd != key.sourceBegin_ || runEnd == 0) {
        if (runEnd != 0) flush();
        runBegin = key.sourceBegin_;
      }
      runEnd = key.sourceEnd_;
      continue;
    }
    // The pending run belongs to earlier keys, so it has to be written before this key's own text.
    if (runEnd != 0) flush();
    out += '[';
    out += rootName;
    out += path;
    out += "]\n";
    out += key.text_;
    out += '\n';
    for (const std::string& line : key.block_) {
      out += line;
      out += '\n';
    }
    if (!key.block_.empty()) out += '\n';
  }
  // The walk may end inside a run, which no later key would write out.
  if (runEnd != 0) flush();
  if (!anyFromSource) source_.reset();  // no key stands in it any more
  return out;
}

}  // namespace kwreg
