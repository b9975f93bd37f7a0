// RegHive: the in-memory keys and values of one root, name folding, and the registry editor's
// text form (writing and parsing). Portable: no system calls here.
#include "platform/registry/RegistryHive.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace kwreg {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 1 to maxDigits hex digits as the whole of s.
bool ParseHexNumber(std::string_view s, std::size_t maxDigits, std::uint32_t& out) {
  if (s.empty() || s.size() > maxDigits) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  out = v;
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// Appends s with \\ \" \r \n escaped. strcspn finds the next special byte quickly; it also stops
// at a zero byte, which is copied as it is.
void AppendEscaped(std::string& out, const std::string& s) {
  const char* p = s.c_str();
  const char* end = p + s.size();
  while (p < end) {
    std::size_t plain = std::strcspn(p, "\\\"\r\n");
    out.append(p, plain);
    p += plain;
    if (p >= end) return;
    char c = *p++;
    if (c == '\0') {
      out += c;
      continue;
    }
    out += '\\';
    out += c == '\r' ? 'r' : c == '\n' ? 'n' : c;
  }
}

// Reads a quoted text whose opening quote is at line[start]; on success next is the index after
// the closing quote.
bool ParseQuoted(std::string_view line, std::size_t start, std::string& out, std::size_t& next,
                 std::string& what) {
  out.clear();
  for (std::size_t i = start + 1; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      next = i + 1;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 >= line.size()) break;
    char e = line[++i];
    switch (e) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default: what = std::string("unknown escape \\") + e + " in quoted text"; return false;
    }
  }
  what = "unterminated quoted text";
  return false;
}

// Reads the comma-separated hex bytes of a value.
bool ParseHexBytes(std::string_view body, std::string& out, std::string& what) {
  out.clear();
  body = TrimBlanks(body);
  if (body.empty()) return true;
  std::size_t pos = 0;
  while (pos <= body.size()) {
    std::size_t comma = body.find(',', pos);
    std::string_view token =
        TrimBlanks(body.substr(pos, comma == std::string_view::npos ? body.npos : comma - pos));
    bool last = comma == std::string_view::npos;
    if (token.empty()) {
      if (last && pos > 0) return true;  // a trailing comma
      what = "empty byte in hex data";
      return false;
    }
    std::uint32_t v = 0;
    if (!ParseHexNumber(token, 2, v)) {
      what = "bad byte \"" + std::string(token) + "\" in hex data";
      return false;
    }
    out += static_cast<char>(v);
    if (last) return true;
    pos = comma + 1;
  }
  return true;
}

void AppendHexValue(std::string& out, const RegValue& v, std::size_t lineStart) {
  char buf[32];
  if (v.type == kRegBinary) {
    out += "hex:";
  } else {
    std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
    out += buf;
  }
  std::size_t col = out.size() - lineStart;
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < v.data.size(); ++i) {
    auto b = static_cast<unsigned char>(v.data[i]);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
    col += 2;
    if (i + 1 < v.data.size()) {
      out += ',';
      ++col;
      if (col > 76) {  // at most 80 columns with the backslash, as the registry editor wraps
        out += "\\\n  ";
        col = 2;
      }
    }
  }
}

// The text form of a key's values, one line each.
std::string ValuesText(const RegKey& key) {
  std::string out;
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const RegValue& v : key.Values()) {
    std::size_t lineStart = out.size();
    if (v.name.empty()) {
      out += '@';
    } else {
      out += '"';
      AppendEscaped(out, v.name);
      out += '"';
    }
    out += '=';
    if (v.form == RegForm::kText) {
      out += '"';
      AppendEscaped(out, v.data);
      out += '"';
    } else if (v.form == RegForm::kDword && v.data.size() == 4) {
      std::uint32_t n = 0;
      for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]);
      out += "dword:";
      for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(n >> shift) & 15];
    } else {
      AppendHexValue(out, v, lineStart);
    }
    out += '\n';
  }
  return out;
}

// The steps of a path, one at a time.
class Steps {
 public:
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

// The characters of a UTF-8 name as UTF-16 units: every byte that begins a character counts
// one, a four-byte character two.
std::size_t Utf16Length(std::string_view name) {
  std::size_t n = 0;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) != 0x80) ++n;
    if (c >= 0xF0) ++n;
  }
  return n;
}

}  // namespace

RegValue RegValue::Text(std::string name, std::string text) {
  return RegValue{std::move(name), kRegSz, RegForm::kText, std::move(text)};
}

RegValue RegValue::Dword(std::string name, std::uint32_t value) {
  std::string data(4, '\0');
  for (int i = 0; i < 4; ++i)
    data[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return RegValue{std::move(name), kRegDword, RegForm::kDword, std::move(data)};
}

RegValue RegValue::Hex(std::string name, std::uint32_t type, std::string bytes) {
  return RegValue{std::move(name), type, RegForm::kHex, std::move(bytes)};
}

const RegValue* RegKey::Find(std::string_view name) const {
  auto it = byName_.find(FoldName(name));
  return it == byName_.end() ? nullptr : &values_[it->second];
}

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
      if (d <= 0x9F) {
        out[i + 1] = static_cast<char>(d + 0x20);
      } else {
        out[i] = static_cast<char>(0xCF);
        out[i + 1] = static_cast<char>(d - 0x20);
      }
    } else if (c == 0xD0 && d <= 0xAF) {  // U+0400..U+042F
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
    ++i;
  }
  return out;
}

const char* KeyPathFault(std::string_view path) {
  if (path.empty()) return "an empty path";
  std::size_t depth = 1;
  std::size_t stepStart = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\') {
      if (i == stepStart) return "an empty step";
      if (Utf16Length(path.substr(stepStart, i - stepStart)) > kMaxKeyNameLength) {
        return "a key name longer than 255 characters";
      }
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

RegHive::RegHive() { keys_.emplace_back(); }

const RegKey* RegHive::Child(const RegKey& parent, std::string_view name) const {
  auto it = parent.children_.find(FoldName(name));
  return it == parent.children_.end() ? nullptr : &keys_[it->second];
}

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

RegKey& RegHive::EnsureKey(std::string_view path) {
  std::size_t place = 0;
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
    keys_.emplace_back();
    keys_.back().name_ = std::string(step);
    keys_.back().parent_ = place;
    keys_[place].children_.emplace(std::move(folded), child);
    place = child;
  }
  return keys_[place];
}

void RegHive::SetValue(std::string_view path, RegValue value) {
  RegKey& key = EnsureKey(path);
  key.textValid_ = false;
  std::string folded = FoldName(value.name);
  auto it = key.byName_.find(folded);
  if (it != key.byName_.end()) {
    RegValue& old = key.values_[it->second];
    old.type = value.type;
    old.form = value.form;
    old.data = std::move(value.data);
    return;
  }
  key.byName_.emplace(std::move(folded), key.values_.size());
  key.values_.push_back(std::move(value));
}

bool RegHive::DeleteValue(std::string_view path, std::string_view name) {
  const std::size_t place = Find(path);
  if (place == std::string::npos) return false;
  RegKey& key = keys_[place];
  auto it = key.byName_.find(FoldName(name));
  if (it == key.byName_.end()) return false;
  std::size_t where = it->second;
  key.textValid_ = false;
  key.values_.erase(key.values_.begin() + static_cast<std::ptrdiff_t>(where));
  key.byName_.erase(it);
  for (auto& entry : key.byName_) {
    if (entry.second > where) --entry.second;
  }
  return true;
}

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
    const std::size_t child = (next++)->second;
    visit(child, stack.size());
    stack.emplace_back(child, keys_[child].children_.begin());
  }
}

std::vector<const RegKey*> RegHive::Keys() const {
  std::vector<const RegKey*> out;
  out.reserve(keys_.size());
  DepthFirst([&](std::size_t place, std::size_t) { out.push_back(&keys_[place]); });
  return out;
}

std::string RegHive::Serialize(std::string_view rootName) {
  // First the size: every key line holds its whole path, so the path lengths are summed as the
  // walk goes down.
  std::size_t size = kHeader.size() + 2;
  std::vector<std::size_t> pathLength;  // by depth
  DepthFirst([&](std::size_t place, std::size_t depth) {
    RegKey& key = keys_[place];
    if (!key.textValid_) {
      key.text_ = ValuesText(key);
      key.textValid_ = true;
    }
    pathLength.resize(depth + 1);
    pathLength[depth] = depth == 0 ? 0 : pathLength[depth - 1] + 1 + key.name_.size();
    size += 1 + rootName.size() + pathLength[depth] + 2 + key.text_.size() + 1;
  });
  std::string out;
  out.reserve(size);
  out += kHeader;
  out += "\n\n";
  std::string path;  // "\\" and the steps down to the key being written
  pathLength.clear();
  DepthFirst([&](std::size_t place, std::size_t depth) {
    const RegKey& key = keys_[place];
    pathLength.resize(depth + 1);
    if (depth > 0) {
      path.resize(pathLength[depth - 1]);
      path += '\\';
      path += key.name_;
    }
    pathLength[depth] = path.size();
    out += '[';
    out += rootName;
    out += path;
    out += "]\n";
    out += key.text_;
    out += '\n';
  });
  return out;
}

bool RegHive::Parse(std::string_view text, std::string_view rootName, RegHive& out,
                    RegParseError& error) {
  out = RegHive();
  std::size_t pos = 0;
  int lineNo = 0;
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  };
  auto fail = [&](std::string what) {
    error.line = lineNo;
    error.what = std::move(what);
    return false;
  };

  // UTF-16 text (the registry editor's own export form), with or without its byte-order mark:
  // every other byte of its ASCII text is zero.
  const bool utf16 = text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" ||
                     (text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0'));
  if (utf16) {
    lineNo = 1;
    return fail("UTF-16 text: convert it to UTF-8, for example with iconv -f UTF-16 -t UTF-8");
  }
  std::size_t zero = text.find('\0');
  if (zero != std::string_view::npos) {
    lineNo = 1;
    for (std::size_t i = 0; i < zero; ++i) lineNo += text[i] == '\n';
    return fail("zero byte in the file");
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;
  std::string_view line;
  if (!nextLine(line)) {
    lineNo = 1;
    return fail("missing header \"" + std::string(kHeader) + "\"");
  }
  if (TrimBlanks(line) == "REGEDIT4") {
    return fail(
        "REGEDIT4 text (the older form, in the ANSI code page): convert it to UTF-8 and make its "
        "first line \"" +
        std::string(kHeader) + "\"");
  }
  if (TrimBlanks(line) != kHeader) {
    return fail("missing header \"" + std::string(kHeader) + "\"");
  }

  std::string current;
  bool haveKey = false;
  std::string name, data, what;
  while (nextLine(line)) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() == ';') continue;

    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 2) return fail("key line without closing ]");
      std::string_view inner = line.substr(1, line.size() - 2);
      if (!inner.empty() && inner.front() == '-') {
        return fail("key deletion lines are not allowed in a store file");
      }
      if (!StartsWithNoCase(inner, rootName) ||
          (inner.size() > rootName.size() && inner[rootName.size()] != '\\')) {
        return fail("key outside " + std::string(rootName));
      }
      std::string_view rest = inner.substr(rootName.size());
      if (!rest.empty()) {
        rest.remove_prefix(1);
        if (const char* fault = KeyPathFault(rest)) {
          return fail(std::string("bad key path: ") + fault);
        }
      }
      current = std::string(rest);
      out.EnsureKey(current);
      haveKey = true;
      continue;
    }

    if (line.front() != '"' && line.front() != '@') {
      return fail("not a key, a value or a comment");
    }
    std::size_t at = 0;
    if (line.front() == '@') {
      name.clear();
      at = 1;
    } else if (!ParseQuoted(line, 0, name, at, what)) {
      return fail(what);
    }
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size() || line[at] != '=') return fail("expected = after the value name");
    ++at;
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::string_view rhs = line.substr(at);
    if (!haveKey) return fail("value before any key");

    if (!rhs.empty() && rhs.front() == '"') {
      std::size_t next = 0;
      if (!ParseQuoted(rhs, 0, data, next, what)) return fail(what);
      if (!TrimBlanks(rhs.substr(next)).empty()) return fail("text after the quoted value");
      out.SetValue(current, RegValue::Text(name, data));
    } else if (!rhs.empty() && rhs.front() == '-') {
      return fail("value deletions are not allowed in a store file");
    } else if (StartsWithNoCase(rhs, "dword:")) {
      std::uint32_t v = 0;
      if (!ParseHexNumber(rhs.substr(6), 8, v)) return fail("bad dword data");
      out.SetValue(current, RegValue::Dword(name, v));
    } else if (StartsWithNoCase(rhs, "hex")) {
      std::string_view rest = rhs.substr(3);
      std::uint32_t type = kRegBinary;
      if (!rest.empty() && rest.front() == '(') {
        std::size_t close = rest.find(')');
        if (close == std::string_view::npos ||
            !ParseHexNumber(rest.substr(1, close - 1), 8, type)) {
          return fail("bad type in hex(N)");
        }
        rest.remove_prefix(close + 1);
      }
      if (rest.empty() || rest.front() != ':') return fail("expected : after hex");
      rest.remove_prefix(1);
      std::string body;
      for (;;) {
        rest = TrimBlanks(rest);
        bool more = !rest.empty() && rest.back() == '\\';
        if (more) rest.remove_suffix(1);
        body += rest;
        if (!more) break;
        if (!nextLine(rest)) return fail("hex data continues past the end of the file");
      }
      if (!ParseHexBytes(body, data, what)) return fail(what);
      out.SetValue(current, RegValue::Hex(name, type, data));
    } else {
      return fail("unknown value data");
    }
  }
  return true;
}

}  // namespace kwreg
